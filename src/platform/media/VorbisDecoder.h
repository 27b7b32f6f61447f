#pragma once
// One Ogg Vorbis decoder over a file or a byte buffer. Every playing stream
// owns its own decoder: a decoder has one read position, so sharing one
// between overlapping plays would make them corrupt each other.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::media {

class VorbisDecoder {
public:
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

    // Opens the file, or the bytes when `bytes` is set (`name` then only names
    // them in messages). Throws std::runtime_error naming `name` and the
    // reason when the data is not a readable Ogg Vorbis stream.
    VorbisDecoder(const std::string& name, Bytes bytes = nullptr);
    ~VorbisDecoder();
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return rate_; }
    // Sample frames of the whole stream (all logical bitstreams).
    std::int64_t totalFrames() const { return frames_; }

    // Decodes up to `maxBytes` of 16-bit signed little-endian interleaved
    // PCM into `out`; returns the bytes written, 0 at the end of the stream,
    // a negative value on a decode error.
    long read(char* out, int maxBytes);
    // Moves the read position to sample frame `frame` (0 .. totalFrames).
    bool seekFrame(std::int64_t frame);
    std::int64_t tellFrame();

    // Decodes the whole stream.
    std::vector<std::int16_t> decodeAll();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string name_;
    int channels_ = 0;
    int rate_ = 0;
    std::int64_t frames_ = 0;
};

}  // namespace platform::media
