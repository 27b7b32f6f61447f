#pragma once
// The mouse cursor over the running application's window.
namespace platform::ui {

class Mouse {
public:
    static void show();
    static void hide();
};

}  // namespace platform::ui
