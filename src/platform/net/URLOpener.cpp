/*
 * Checks that an address is a web address before passing it to a replaceable opener, by default
 * SDL's desktop handler, and percent-encodes text for use in addresses. A refused address never
 * reaches the opener. The opener is one process-wide setting, kept until it is replaced again.
 */
#include "platform/net/URLOpener.h"

#include <SDL.h>

#include "platform/Trace.h"

namespace platform::net {

namespace {

bool openWithDesktop(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    trace("Cannot open \"" + url + "\" in the browser: " + SDL_GetError());
    return false;
}

URLOpener::Opener& current() {
    static URLOpener::Opener opener = openWithDesktop;
    return opener;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool URLOpener::isWebAddress(std::string_view url) {
    std::size_t rest;
    if (startsWithNoCase(url, "https://"))
        rest = 8;
    else if (startsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    // A host must follow the scheme.
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
    // The cast keeps bytes from 0x80 up, as in UTF-8 text, from comparing as negative where char
    // is signed and being refused.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    return true;
}

bool URLOpener::navigateToURL(const std::string& url) {
    if (!isWebAddress(url)) {
        trace("Refused to open \"" + url + "\": only http and https web addresses are opened");
        return false;
    }
    return current()(url);
}

std::string URLOpener::encodeURIComponent(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that c >> 4 stays a valid index from 0 to 15: a space (0x20) gives "%20", the
    // bytes C3 A9 give "%C3%A9".
    for (unsigned char c : text) {
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' || c == '(' || c == ')';
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

URLOpener::Opener URLOpener::setOpener(Opener opener) {
    Opener previous = current();
    current() = opener ? std::move(opener) : Opener(openWithDesktop);
    return previous;
}

}  // namespace platform::net
