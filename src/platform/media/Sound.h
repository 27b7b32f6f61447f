#pragma once
// A sound clip: an effect decoded whole into memory, or music streamed from
// its Ogg Vorbis data while it plays (each play decodes with its own decoder).
#include "platform/media/SoundTransform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::media {

class SoundChannel;

class Sound {
public:
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

    // Decoded effects. A file or data that cannot be decoded gives a sound
    // without data (it plays nothing); the reason is traced with the file name.
    static std::shared_ptr<Sound> fromFile(const std::string& path);
    static std::shared_ptr<Sound> fromBytes(const std::string& name, Bytes bytes);
    // Streamed music: the stream is checked at once and opened again by each play.
    static std::shared_ptr<Sound> fromStreamFile(const std::string& path);
    static std::shared_ptr<Sound> fromStreamBytes(const std::string& name, Bytes bytes);
    // 16-bit interleaved PCM (1 or 2 channels), for generated sounds.
    static std::shared_ptr<Sound> fromPCM(const std::string& name, std::vector<std::int16_t> samples,
                                          int channels, int sampleRate);

    ~Sound();

    // Starts the sound at `startMs`, played 1 + `loops` times. Null when the
    // sound has no data or 32 sounds play already.
    std::shared_ptr<SoundChannel> play(double startMs = 0, int loops = 0,
                                       const SoundTransform& transform = {});
    // Releases the data; channels already playing it play on to their end.
    void close();

    bool hasData() const { return data_ != nullptr; }
    bool isStream() const;
    const std::string& name() const { return name_; }
    double length() const;  // ms, 0 without data
    int channels() const;
    int sampleRate() const;

    struct Data;

private:
    Sound(std::string name, std::shared_ptr<Data> data);
    std::string name_;
    std::shared_ptr<Data> data_;
};

}  // namespace platform::media
