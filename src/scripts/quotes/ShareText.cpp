/*
 * Turns stored texts into address parts in two passes, escapes to UTF-8 first and percent-encoding
 * second. The order matters: "~", "x" and hex digits are all unreserved, so encoding first would
 * let an escape through as plain characters. Upper-casing sits between the passes, where it sees
 * real letters. No state is kept between calls.
 */
#include "scripts/quotes/ShareText.h"

#include "graphics/fonts/Label.h"

namespace game {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Three bytes are enough because four hex digits reach at most 0xFFFF. For example, 0xE9 becomes
// C3 A9.
void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::string decodeEscapes(std::string_view stored) {
    std::string out;
    out.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size();) {
        // The length test ensures that all four digits exist before they are read.
        if (stored[i] == '~' && i + 6 <= stored.size() && stored[i + 1] == 'x') {
            unsigned code = 0;
            bool ok = true;
            for (std::size_t k = 2; k < 6 && ok; ++k) {
                int d = hexDigit(stored[i + k]);
                ok = d >= 0;
                // For a bad digit d is -1 and code turns meaningless, but ok is then false and
                // code is dropped.
                code = code * 16 + static_cast<unsigned>(d);
            }
            // Lone surrogate halves are no characters: keep the text as written.
            if (ok && (code < 0xD800 || code > 0xDFFF)) {
                appendUtf8(out, code);
                i += 6;
                continue;
            }
        }
        // Moves on by a single character, so an escape starting right after a malformed one is
        // still found.
        out += stored[i++];
    }
    return out;
}

std::string percentEncode(std::string_view utf8) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size() * 3);
    // The bytes must be unsigned: a negative char would make c >> 4 a negative index into hex.
    for (unsigned char c : utf8) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string urlPart(std::string_view stored) { return percentEncode(decodeEscapes(stored)); }

std::string upperUrlPart(std::string_view stored) {
    return percentEncode(velmora::Label::upperCase(decodeEscapes(stored)));
}

}  // namespace game
