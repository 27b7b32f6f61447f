#pragma once
// Opening a web page in the system's default browser (SDL_OpenURL: the
// desktop's URL handler started directly, never through a shell). Only
// http and https addresses are opened; anything else is refused and traced.
// Tests replace the opener with a recorder.
#include <functional>
#include <string>
#include <string_view>

namespace platform::net {

class URLOpener {
public:
    // Opens the address; false when it is refused or the desktop cannot open it.
    using Opener = std::function<bool(const std::string& url)>;

    // Checks the address, then hands it to the current opener. False (traced)
    // for a refused address or a failed opening.
    static bool navigateToURL(const std::string& url);
    // Whether the address is one that navigateToURL opens: "http://" or
    // "https://" (any case) followed by a host, no spaces or control characters.
    static bool isWebAddress(std::string_view url);
    // Percent-encodes every byte but letters, digits and - _ . ! ~ * ' ( ),
    // as a query value needs (upper-case hex).
    static std::string encodeURIComponent(std::string_view text);

    // Replaces the opener (tests); returns the previous one. An empty opener
    // puts back the desktop's.
    static Opener setOpener(Opener opener);
};

}  // namespace platform::net
