#pragma once
// The fatal-error message box: a native box with one OK button when a window
// system is there, standard error otherwise.
#include <functional>
#include <string>

namespace platform {

class MessageBox {
public:
    using Handler = std::function<void(const std::string& caption, const std::string& text)>;

    // Shows the message and returns when the user has closed it.
    static void showError(const std::string& caption, const std::string& text);
    // Replaces how messages are shown (tests); an empty handler restores the default.
    static void setHandler(Handler handler);
};

}  // namespace platform
