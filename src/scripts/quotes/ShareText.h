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

// A stored text in upper case, as one part of an address: escapes decoded,
// every cased letter upper-cased by Unicode, as an upper-case label shows it
// ("europ~x00e9en" reads "EUROP~x00c9EN", never "EUROP~x00e9EN"), then encoded.
std::string upperUrlPart(std::string_view stored);

}  // namespace game
