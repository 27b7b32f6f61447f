#pragma once
// Base64 coding of bytes (RFC 4648 with the standard alphabet by default).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class Base64 {
public:
    static constexpr std::string_view STANDARD = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

    // 6 bits a character, most significant first, padded to a multiple of 4
    // characters with `padding` (none when empty).
    static std::string encode(std::span<const std::uint8_t> bytes, std::string_view alphabet = STANDARD,
                              std::string_view padding = "=");
    // The reverse: one or two trailing padding characters are dropped first.
    // Throws TextError naming the character or length that is wrong when the
    // text is not Base64 of the alphabet.
    static std::vector<std::uint8_t> decode(std::string_view text, std::string_view alphabet = STANDARD,
                                            char padding = '=');
};

}  // namespace velmora
