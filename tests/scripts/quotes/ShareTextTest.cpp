// The share addresses carry the game's stored texts: "~x" escapes become
// UTF-8, and every byte that is not unreserved is percent-encoded, so no
// character of a quote can end a parameter or start the address's fragment.
#include <gtest/gtest.h>

#include "scripts/quotes/ShareText.h"

namespace game {
namespace {

TEST(ShareTextTest, StoredTextsBecomeFullyEncodedAddressParts) {
    struct Row {
        const char* stored;
        const char* encoded;
    };
    const Row rows[] = {
        {"", ""},
        {"Plain-text_1.0~ok", "Plain-text_1.0~ok"},
        {"Caf~x00e9 & #1 ?", "Caf%C3%A9%20%26%20%231%20%3F"},
        {"L~x2019~x00e9t~x00e9 ~x00e0 Gen~x00e8ve", "L%E2%80%99%C3%A9t%C3%A9%20%C3%A0%20Gen%C3%A8ve"},
        {"~x00ea~x00f4~x00e7~x00c0~x0152", "%C3%AA%C3%B4%C3%A7%C3%80%C5%92"},
        {"https://www.who.int/?a=1&b=2#top", "https%3A%2F%2Fwww.who.int%2F%3Fa%3D1%26b%3D2%23top"},
        {"100% \"sure\" + 'quoted'\n", "100%25%20%22sure%22%20%2B%20%27quoted%27%0A"},
        // Malformed or lone-surrogate escapes are kept as written, then encoded.
        {"~x00g9 ~x12", "~x00g9%20~x12"},
        {"~xd800", "~xd800"},
        {"~X00e9", "~X00e9"},
    };
    for (const Row& row : rows) EXPECT_EQ(urlPart(row.stored), row.encoded) << row.stored;
}

TEST(ShareTextTest, EscapesDecodeToUtf8) {
    EXPECT_EQ(decodeEscapes("Pr~x00e9parez-vous !"), "Pr\xC3\xA9parez-vous !");
    EXPECT_EQ(decodeEscapes("l~x2019OMS"), "l\xE2\x80\x99OMS");
    EXPECT_EQ(decodeEscapes("~x0041~x007a"), "Az");
    EXPECT_EQ(decodeEscapes("~x00E9"), "\xC3\xA9");
    EXPECT_EQ(decodeEscapes("~x"), "~x");
}

// The share texts write a title in upper case as an upper-case label shows
// it: every cased letter by Unicode, after the escapes are decoded and before
// the text is encoded, so that no escape or percent sign is changed.
TEST(ShareTextTest, UpperCaseTitlesFollowUnicodeAsTheScreenDoes) {
    struct Row {
        const char* stored;
        const char* encoded;
    };
    const Row rows[] = {
        {"Un certificat europ~x00e9en", "UN%20CERTIFICAT%20EUROP%C3%89EN"},
        {"L~x2019~x00e9t~x00e9 ~x00e0 Gen~x00e8ve", "L%E2%80%99%C3%89T%C3%89%20%C3%80%20GEN%C3%88VE"},
        {"c~x0153ur ~x00e7a ~x00ff", "C%C5%92UR%20%C3%87A%20%C5%B8"},
        {"100% caf~x00e9 ~x00c9t~x00e9", "100%25%20CAF%C3%89%20%C3%89T%C3%89"},
        {"~x00g9 ok", "~X00G9%20OK"},
        {"", ""},
    };
    for (const Row& row : rows) EXPECT_EQ(upperUrlPart(row.stored), row.encoded) << row.stored;
}

}  // namespace
}  // namespace game
