/*
 * Checks that Base64::encode and Base64::decode undo each other, on fixed rows and on random
 * bytes, and that malformed text makes decode throw a TextError that tells what is wrong and at
 * which position, counted from 0.
 */
#include "utils/Base64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "utils/TextError.h"

namespace velmora {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Base64Test, PadsOneTwoAndThreeBytesAndReadsThemBack) {
    struct Row {
        Bytes bytes;
        const char* text;
    } rows[] = {{{}, ""},
                {{'M'}, "TQ=="},
                {{'M', 'a'}, "TWE="},
                {{'M', 'a', 'n'}, "TWFu"},
                {{0xFF, 0xEF, 0xBE, 0x00}, "/+++AA=="},
                {{'h', 'e', 'l', 'l', 'o', '!'}, "aGVsbG8h"}};
    for (const Row& r : rows) {
        EXPECT_EQ(Base64::encode(r.bytes), r.text);
        EXPECT_EQ(Base64::decode(r.text), r.bytes) << r.text;
    }
    // Unpadded texts read the same.
    EXPECT_EQ(Base64::decode("TQ"), Bytes{'M'});
    EXPECT_EQ(Base64::decode("TWE"), (Bytes{'M', 'a'}));

    // Lengths 0 to 39 go through all remainders modulo 3, so both padded endings and the unpadded
    // one are met; the fixed seed repeats the same bytes.
    std::mt19937 random(7);
    for (std::size_t length = 0; length < 40; ++length) {
        Bytes bytes(length);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        EXPECT_EQ(Base64::decode(Base64::encode(bytes)), bytes) << length;
    }
}

TEST(Base64Test, BadTextsAreRefusedWithWhatIsWrong) {
    struct Row {
        // A std::string and not a const char*, because the row with byte 0 needs its explicit
        // length 4; a C string would end after "TW".
        std::string text;
        const char* error;
    } rows[] = {{"T", "a text of 1 characters"},
                {"TWFuT", "a text of 5 characters"},
                {"TW-u", "\"-\" at 2"},
                {"TQ=A", "\"=\" at 2"},
                {"T===", "\"=\" at 1"},
                {std::string("TW\0u", 4), "byte 0 at 2"},
                {"TWF\n", "byte 10 at 3"}};
    for (const Row& r : rows) {
        try {
            Base64::decode(r.text);
            ADD_FAILURE() << "read: " << r.text;
        } catch (const TextError& e) {
            EXPECT_NE(std::string(e.what()).find(r.error), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace velmora
