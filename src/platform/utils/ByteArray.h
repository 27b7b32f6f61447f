#pragma once
// A byte buffer read from the front with a moving position; multi-byte
// numbers are big-endian, as the game's data files store them.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::utils {

class ByteArray {
public:
    ByteArray() = default;
    explicit ByteArray(std::vector<std::uint8_t> bytes, std::string name = {})
        : bytes_(std::move(bytes)), name_(std::move(name)) {}

    std::size_t length() const { return bytes_.size(); }
    std::size_t position() const { return position_; }
    void setPosition(std::size_t p) { position_ = p; }
    std::size_t bytesAvailable() const { return position_ < bytes_.size() ? bytes_.size() - position_ : 0; }
    // Where the bytes came from (the asset path), for error messages.
    const std::string& name() const { return name_; }

    // Each read advances the position; reading past the end throws
    // std::out_of_range naming the buffer, the position and the length.
    std::int32_t readInt();
    std::uint32_t readUnsignedInt();
    std::int16_t readShort();
    std::uint16_t readUnsignedShort();
    std::int8_t readByte();
    std::uint8_t readUnsignedByte();
    float readFloat();
    double readDouble();
    std::string readUTFBytes(std::size_t count);

    // Reads at an absolute address without moving the position.
    std::int32_t getInt(std::size_t at) const;
    std::int16_t getShort(std::size_t at) const;

    const std::vector<std::uint8_t>& data() const { return bytes_; }
    std::uint8_t operator[](std::size_t i) const { return bytes_.at(i); }

private:
    void need(std::size_t at, std::size_t count) const;
    std::uint32_t u32(std::size_t at) const;
    std::uint16_t u16(std::size_t at) const;

    std::vector<std::uint8_t> bytes_;
    std::string name_;
    std::size_t position_ = 0;
};

}  // namespace platform::utils
