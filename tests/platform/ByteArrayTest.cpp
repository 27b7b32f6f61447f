/*
 * Checks that ByteArray reads big-endian numbers, either from a moving position or at an absolute
 * offset, and that a read past the end throws without moving the position.
 */
#include "platform/utils/ByteArray.h"

#include <gtest/gtest.h>

#include <stdexcept>

using platform::utils::ByteArray;

TEST(ByteArray, ReadsBigEndianSignedAndUnsignedNumbers) {
    // The 17 bytes are used up exactly, in the order 4, 2, 2, 4, 1 and 4. The last four, 3F 80 00
    // 00, are 1.0 as an IEEE float.
    ByteArray b({0xFF, 0xFF, 0xFF, 0xFE, 0x80, 0x00, 0x00, 0x7F, 0x12, 0x34, 0x56, 0x78, 0xFF, 0x3F, 0x80, 0x00, 0x00});
    EXPECT_EQ(b.readInt(), -2);
    EXPECT_EQ(b.readShort(), -32768);
    EXPECT_EQ(b.readShort(), 127);
    EXPECT_EQ(b.readUnsignedInt(), 0x12345678u);
    EXPECT_EQ(b.readByte(), -1);
    EXPECT_FLOAT_EQ(b.readFloat(), 1.0f);
    EXPECT_EQ(b.bytesAvailable(), 0u);
    // Absolute reads leave the position alone.
    EXPECT_EQ(b.getInt(0), -2);
    EXPECT_EQ(b.getShort(8), 0x1234);
    EXPECT_EQ(b.position(), b.length());
}

TEST(ByteArray, ReadingPastTheEndIsAnErrorNamingTheBufferAndKeepsThePosition) {
    ByteArray b({1, 2, 3}, "assets/data/game.mbs");
    b.setPosition(1);
    try {
        b.readInt();
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("assets/data/game.mbs"), std::string::npos) << what;
        EXPECT_NE(what.find("at 1"), std::string::npos) << what;
    }
    EXPECT_EQ(b.position(), 1u);
    // A short at offset 2 needs bytes 2 and 3, but the last one is at offset 2.
    EXPECT_THROW(b.getShort(2), std::out_of_range);
    EXPECT_THROW(b.readDouble(), std::out_of_range);
    EXPECT_EQ(b.position(), 1u);
    EXPECT_EQ(b.readShort(), 0x0203);
}
