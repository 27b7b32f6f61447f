/*
 * Turns name=value text into an ordered list of pairs and back. Reading splits first and unescapes
 * each side afterwards, so an escaped "&" or "=" stays part of its name or value; duplicate names
 * are kept as separate pairs.
 */
#include "platform/net/URLVariables.h"

#include "platform/net/URLError.h"
#include "platform/net/URLOpener.h"

namespace platform::net {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent escapes decoded; a "%" not followed by two hex digits stays as it is.
std::string unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        int high, low;
        // The index test needs two characters after the "%": "%41" becomes "A" (4 * 16 + 1 = 65),
        // while "%4" is copied unchanged. A "+" is also copied, not turned into a space.
        if (s[i] == '%' && i + 2 < s.size() && (high = hexValue(s[i + 1])) >= 0 && (low = hexValue(s[i + 2])) >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

URLVariables URLVariables::decode(std::string_view text) {
    URLVariables variables;
    std::size_t start = 0;
    // Ends when start passes the size: the last piece sets it to size + 1.
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(start, end - start);
        if (!piece.empty()) {
            // The first equals sign splits the piece, so "a=b=c" gives "a" and "b=c".
            std::size_t equals = piece.find('=');
            if (equals == std::string_view::npos)
                throw URLError("the variables \"" + std::string(text) +
                               "\" are not name=value pairs joined by ampersands");
            variables.add(unescape(piece.substr(0, equals)), unescape(piece.substr(equals + 1)));
        }
        start = end + 1;
    }
    return variables;
}

std::string URLVariables::toString() const {
    std::string out;
    for (const auto& [name, value] : pairs_) {
        if (!out.empty()) out += '&';
        out += URLOpener::encodeURIComponent(name);
        out += '=';
        out += URLOpener::encodeURIComponent(value);
    }
    return out;
}

}  // namespace platform::net
