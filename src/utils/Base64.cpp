/*
 * Turns bytes into text over a 64-character alphabet and back. Both directions work on groups of
 * three bytes and four characters gathered in one 24-bit number, with a shorter group allowed at
 * the end. Any alphabet of exactly 64 characters can be passed, but both directions must be given
 * the same one.
 */
#include "utils/Base64.h"

#include <array>

#include "utils/TextError.h"

namespace velmora {

std::string Base64::encode(std::span<const std::uint8_t> bytes, std::string_view alphabet, std::string_view padding) {
    if (alphabet.size() != 64) throw TextError("Base64 needs an alphabet of 64 characters");
    std::string out;
    // Room for a full final group: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t n = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += alphabet[n >> 18];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    std::size_t rest = bytes.size() - i;
    // One byte fills two characters, the second with four zero bits at its end: byte 77 gives
    // digits 19 and 16, "TQ==" in the standard alphabet.
    if (rest == 1) {
        std::uint32_t n = std::uint32_t{bytes[i]} << 16;
        out += alphabet[n >> 18];
        out += alphabet[(n >> 12) & 63];
        out += padding;
        out += padding;
    } else if (rest == 2) {
        std::uint32_t n = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
        out += alphabet[n >> 18];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += padding;
    }
    return out;
}

std::vector<std::uint8_t> Base64::decode(std::string_view text, std::string_view alphabet, char padding) {
    if (alphabet.size() != 64) throw TextError("Base64 needs an alphabet of 64 characters");
    // Reverse table indexed by byte value; -1 marks characters outside the alphabet. The unsigned
    // casts keep bytes above 127 from becoming negative indexes.
    std::array<int, 256> digit;
    digit.fill(-1);
    for (std::size_t i = 0; i < 64; ++i) digit[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);

    // Only padding is dropped: "QQ=A" is refused, not read as "QQ".
    if (text.size() >= 2 && text[text.size() - 2] == padding && text.back() == padding)
        text.remove_suffix(2);
    else if (!text.empty() && text.back() == padding)
        text.remove_suffix(1);
    // A single leftover character carries 6 bits, too few for a byte. Leftovers of two or three
    // are accepted, so padding may be missing altogether.
    if (text.size() % 4 == 1)
        throw TextError("Not Base64: a text of " + std::to_string(text.size()) + " characters cannot end a byte");

    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3 + 2);
    std::uint32_t bits = 0;
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int d = digit[static_cast<unsigned char>(text[i])];
        if (d < 0) {
            unsigned c = static_cast<unsigned char>(text[i]);
            std::string shown = c >= 32 && c < 127 ? "\"" + std::string(1, text[i]) + "\"" : "byte " + std::to_string(c);
            throw TextError("Not Base64: " + shown + " at " + std::to_string(i));
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(d);
        if (++count == 4) {
            out.push_back(static_cast<std::uint8_t>(bits >> 16));
            out.push_back(static_cast<std::uint8_t>(bits >> 8));
            out.push_back(static_cast<std::uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    // Two digits hold 12 bits, of which the last 4 are filler: "QQ" is 16 * 64 + 16 = 1040, and
    // 1040 >> 4 is 65. Three digits hold 18 bits, with 2 of filler.
    if (count == 2) {
        out.push_back(static_cast<std::uint8_t>(bits >> 4));
    } else if (count == 3) {
        out.push_back(static_cast<std::uint8_t>(bits >> 10));
        out.push_back(static_cast<std::uint8_t>(bits >> 2));
    }
    return out;
}

}  // namespace velmora
