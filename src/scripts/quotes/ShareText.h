#pragma once
// Texts of the share addresses: the game's stored texts keep characters
// outside ASCII as "~x" + four hex digits; an address needs them as UTF-8,
// percent-encoded. Every byte but the unreserved characters of RFC 3986 is
// encoded, so a blank, "&", "#" or "?" inside a quote can never cut the
// address or start another parameter.
#include <string>
#include <string_view>

namespace game {

// The stored text with every "~xHHHH" escape turned into its UTF-8 bytes; a
// malformed escape stays as it is written.
std::string decodeEscapes(std::string_view stored);

// Percent-encodes every byte but A-Z a-z 0-9 - . _ ~ (upper-case hex).
std::string percentEncode(std::string_view utf8);

// A stored text as one part of an address: escapes decoded, then encoded.
std::string urlPart(std::string_view stored);

// ASCII letters in upper case; every other byte unchanged.
std::string upperAscii(std::string_view text);

}  // namespace game
