/*
 * Reads big-endian numbers and raw strings out of a byte buffer. The moving reads and the absolute
 * ones share u32() and u16(), and bounds are checked in need() before any byte is touched. The
 * position moves only after a check has passed, so a read that throws leaves it where it was.
 */
#include "platform/utils/ByteArray.h"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace platform::utils {

void ByteArray::need(std::size_t at, std::size_t count) const {
    // Written without at + count, which could wrap round for huge values; the first test keeps the
    // subtraction from going below zero. With length 10, 4 bytes at 8 fail because 4 > 2, while 0
    // bytes at 10 pass.
    if (at > bytes_.size() || count > bytes_.size() - at)
        throw std::out_of_range((name_.empty() ? std::string("byte buffer") : "\"" + name_ + "\"") + ": read of " +
                                std::to_string(count) + " bytes at " + std::to_string(at) + " past the end (length " +
                                std::to_string(bytes_.size()) + ")");
}

std::uint32_t ByteArray::u32(std::size_t at) const {
    need(at, 4);
    // Bytes 00 00 01 02 give 258. Widening before the shift keeps a high top byte out of the sign
    // bit of int.
    return (std::uint32_t(bytes_[at]) << 24) | (std::uint32_t(bytes_[at + 1]) << 16) | (std::uint32_t(bytes_[at + 2]) << 8) |
           std::uint32_t(bytes_[at + 3]);
}

std::uint16_t ByteArray::u16(std::size_t at) const {
    need(at, 2);
    return static_cast<std::uint16_t>((bytes_[at] << 8) | bytes_[at + 1]);
}

std::int32_t ByteArray::readInt() { return static_cast<std::int32_t>(readUnsignedInt()); }

std::uint32_t ByteArray::readUnsignedInt() {
    std::uint32_t v = u32(position_);
    position_ += 4;
    return v;
}

std::int16_t ByteArray::readShort() { return static_cast<std::int16_t>(readUnsignedShort()); }

std::uint16_t ByteArray::readUnsignedShort() {
    std::uint16_t v = u16(position_);
    position_ += 2;
    return v;
}

std::int8_t ByteArray::readByte() { return static_cast<std::int8_t>(readUnsignedByte()); }

std::uint8_t ByteArray::readUnsignedByte() {
    need(position_, 1);
    return bytes_[position_++];
}

float ByteArray::readFloat() { return std::bit_cast<float>(readUnsignedInt()); }

double ByteArray::readDouble() {
    // Checks all 8 bytes first; otherwise a buffer ending halfway would throw with the first 4
    // already consumed.
    need(position_, 8);
    std::uint64_t hi = readUnsignedInt();
    std::uint64_t lo = readUnsignedInt();
    return std::bit_cast<double>((hi << 32) | lo);
}

// `count` is in bytes, not characters, and the bytes are copied without checking that they are
// valid UTF-8.
std::string ByteArray::readUTFBytes(std::size_t count) {
    need(position_, count);
    std::string s(reinterpret_cast<const char*>(bytes_.data() + position_), count);
    position_ += count;
    return s;
}

std::int32_t ByteArray::getInt(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }

std::int16_t ByteArray::getShort(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }

}  // namespace platform::utils
