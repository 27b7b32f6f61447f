#pragma once
// Shared inside the platform audio layer only: the data of a sound, the
// playback of one instance per backend, and small OpenAL helpers.
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/media/SoundTransform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::media {

struct Sound::Data {
    std::string name;
    bool stream = false;
    int channels = 0;
    int rate = 0;
    std::int64_t frames = 0;
    std::vector<std::int16_t> pcm;  // effects: the whole decoded clip
    std::string path;               // music: the file, or
    Bytes bytes;                    // music: the data, opened again by each play
    unsigned alBuffer = 0;          // effects: OpenAL copy of pcm, made on first play
    std::uint64_t alGeneration = 0;

    Data();
    ~Data();
    double lengthMs() const { return rate > 0 ? static_cast<double>(frames) * 1000.0 / rate : 0.0; }
    unsigned buffer();  // the OpenAL buffer of the running output, made when missing
};

// A voice is made ready to sound but not started: the AudioSystem starts
// the voices made since its last start together (AudioSystem::startPending).
struct SoundChannel::Voice {
    virtual ~Voice() = default;
    virtual bool update() = 0;  // true once the sound has ended by itself
    // Refills what the source has played and restarts it when it ran dry,
    // reporting nothing: the output's feeder calls it from its own thread
    // (AudioSystem::feed), so a voice that has one guards its state with a
    // lock of its own and leaves the feeder (detail::stopFeeding) first
    // thing in its destructor.
    virtual void feed() {}
    virtual double position() = 0;
    virtual void stop() = 0;
    virtual void apply(const SoundTransform& transform) = 0;
    // The OpenAL source to start, 0 when there is nothing to sound.
    virtual unsigned source() const { return 0; }
};

namespace detail {

// Frees the OpenAL buffers of every sound (the output is shutting down).
void releaseAllBuffers();
// Makes a source for `channels`-channel data: no looping, no attenuation.
unsigned newSource(int channels);
void applyTransform(unsigned source, int channels, const SoundTransform& transform);
// A transform the output can play: a volume or pan that is no number is
// taken from `otherwise` (traced, naming the sound), then both are held to
// their ranges. NaN is no volume: std::clamp hands it on.
SoundTransform playable(const SoundTransform& transform, const SoundTransform& otherwise, const std::string& name);
void deleteSource(unsigned source);
// The voices AudioSystem::feed keeps fed. stopFeeding waits while the feeder
// is feeding, so that a voice is never fed once its destructor has begun.
void startFeeding(SoundChannel::Voice* voice);
void stopFeeding(SoundChannel::Voice* voice);

std::unique_ptr<SoundChannel::Voice> headlessVoice(const Sound::Data& data, double startMs, int loops);
std::unique_ptr<SoundChannel::Voice> bufferVoice(Sound::Data& data, double startMs, int loops,
                                                 const SoundTransform& transform);
std::unique_ptr<SoundChannel::Voice> streamVoice(const Sound::Data& data, double startMs, int loops,
                                                 const SoundTransform& transform);

}  // namespace detail
}  // namespace platform::media
