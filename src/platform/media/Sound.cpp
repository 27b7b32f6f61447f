/*
 * Turns Ogg Vorbis data or raw PCM into sounds and starts playing instances of them. The factories
 * build a shared Data block, holding either fully decoded samples or just the facts and source of
 * a stream; when that fails they still return a sound, only without data. Play picks a voice for
 * the current output, wraps it with the data in a channel and hands the channel to AudioSystem.
 * OpenAL buffers are made on first use and tagged with the output's generation, and a shared set
 * tracks their owners so that they can all be freed together.
 */
#include "platform/media/Sound.h"

#include "platform/Trace.h"
#include "platform/media/AudioSystem.h"
#include "platform/media/MediaInternal.h"
#include "platform/media/VorbisDecoder.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <stdexcept>
#include <unordered_set>

namespace platform::media {

namespace {

// Sounds whose data has an OpenAL buffer, so that shutting the output down
// can free the buffers while their context still exists.
std::unordered_set<Sound::Data*>& withBuffers() {
    static auto& set = *new std::unordered_set<Sound::Data*>;  // outlives every sound
    return set;
}

bool formatSupported(const std::string& name, int channels) {
    if (channels == 1 || channels == 2) return true;
    trace("Sound \"" + name + "\" has " + std::to_string(channels) + " channels; only mono and stereo play");
    return false;
}

// Null bytes make the decoder open the name as a file, which is how fromFile uses it. Failure
// gives null, which becomes a sound without data.
std::shared_ptr<Sound::Data> decodeEffect(const std::string& name, Sound::Bytes bytes) {
    try {
        VorbisDecoder dec(name, std::move(bytes));
        if (!formatSupported(name, dec.channels())) return nullptr;
        auto d = std::make_shared<Sound::Data>();
        d->name = name;
        d->channels = dec.channels();
        d->rate = dec.sampleRate();
        d->pcm = dec.decodeAll();
        // The samples are interleaved, so 88200 of them in stereo make 44100 frames. A damaged
        // file keeps the frames that did decode, and its length follows from them.
        d->frames = static_cast<std::int64_t>(d->pcm.size()) / d->channels;
        if (d->frames < dec.totalFrames())
            warning("Sound file \"" + name + "\" is damaged: decoded " + std::to_string(d->frames) + " of " +
                  std::to_string(dec.totalFrames()) + " sample frames");
        return d;
    } catch (const std::exception& e) {
        warning(e.what());
        return nullptr;
    }
}

std::shared_ptr<Sound::Data> probeStream(const std::string& name, const std::string& path, Sound::Bytes bytes) {
    try {
        // Copied, not moved: the same shared bytes are stored below for the decoder that each play
        // opens.
        VorbisDecoder dec(name, bytes);
        if (!formatSupported(name, dec.channels())) return nullptr;
        auto d = std::make_shared<Sound::Data>();
        d->name = name;
        d->stream = true;
        d->channels = dec.channels();
        d->rate = dec.sampleRate();
        d->frames = dec.totalFrames();
        d->path = path;
        d->bytes = std::move(bytes);
        return d;
    } catch (const std::exception& e) {
        warning(e.what());
        return nullptr;
    }
}

}  // namespace

Sound::Data::Data() = default;

Sound::Data::~Data() {
    if (alBuffer) {
        // A buffer number from another generation may by now name a different buffer, so it is
        // left alone.
        if (alGeneration == AudioSystem::generation() && AudioSystem::usesOpenAL()) alDeleteBuffers(1, &alBuffer);
        withBuffers().erase(this);
    }
}

// The samples stay in memory after the upload, so a clip can be uploaded again once the output's
// generation has changed.
unsigned Sound::Data::buffer() {
    if (alBuffer && alGeneration == AudioSystem::generation()) return alBuffer;
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), rate);
    alBuffer = b;
    alGeneration = AudioSystem::generation();
    withBuffers().insert(this);
    return alBuffer;
}

// Needs the OpenAL context still in place. Zeroing each number makes the next buffer() call upload
// again and lets the destructor skip a buffer already freed.
void detail::releaseAllBuffers() {
    for (Sound::Data* d : withBuffers()) {
        if (d->alBuffer) alDeleteBuffers(1, &d->alBuffer);
        d->alBuffer = 0;
    }
    withBuffers().clear();
}

Sound::Sound(std::string name, std::shared_ptr<Data> data) : name_(std::move(name)), data_(std::move(data)) {}

Sound::~Sound() = default;

std::shared_ptr<Sound> Sound::fromFile(const std::string& path) {
    return std::shared_ptr<Sound>(new Sound(path, decodeEffect(path, nullptr)));
}

std::shared_ptr<Sound> Sound::fromBytes(const std::string& name, Bytes bytes) {
    // Checked first, because null bytes would have the decoder take the name for a file path.
    if (!bytes) {
        trace("Sound \"" + name + "\" has no data");
        return std::shared_ptr<Sound>(new Sound(name, nullptr));
    }
    return std::shared_ptr<Sound>(new Sound(name, decodeEffect(name, std::move(bytes))));
}

std::shared_ptr<Sound> Sound::fromStreamFile(const std::string& path) {
    return std::shared_ptr<Sound>(new Sound(path, probeStream(path, path, nullptr)));
}

std::shared_ptr<Sound> Sound::fromStreamBytes(const std::string& name, Bytes bytes) {
    if (!bytes) {
        trace("Sound \"" + name + "\" has no data");
        return std::shared_ptr<Sound>(new Sound(name, nullptr));
    }
    return std::shared_ptr<Sound>(new Sound(name, probeStream(name, {}, std::move(bytes))));
}

std::shared_ptr<Sound> Sound::fromPCM(const std::string& name, std::vector<std::int16_t> samples, int channels,
                                      int sampleRate) {
    // The channel count is checked before it divides the sample count below.
    if (!formatSupported(name, channels) || sampleRate <= 0)
        return std::shared_ptr<Sound>(new Sound(name, nullptr));
    auto d = std::make_shared<Data>();
    d->name = name;
    d->channels = channels;
    d->rate = sampleRate;
    d->frames = static_cast<std::int64_t>(samples.size()) / channels;
    // Drops an incomplete last frame: 7 stereo samples give 3 frames, so 6 samples stay.
    samples.resize(static_cast<std::size_t>(d->frames * channels));
    d->pcm = std::move(samples);
    return std::shared_ptr<Sound>(new Sound(name, std::move(d)));
}

std::shared_ptr<SoundChannel> Sound::play(double startMs, int loops, const SoundTransform& transform) {
    if (!data_) return nullptr;
    AudioSystem::ensureStarted();
    if (AudioSystem::playingCount() >= AudioSystem::MAX_PLAYING) return nullptr;
    // Must come before the clamp: std::max(0.0, NaN) gives 0.0, which would quietly play from the
    // start.
    if (!std::isfinite(startMs)) {
        trace("Sound \"" + name_ + "\" cannot play from " + std::to_string(startMs) + " ms: no place in it");
        return nullptr;
    }
    startMs = std::max(0.0, startMs);
    loops = std::max(0, loops);
    // Started with a volume that is no number: silent (never the full level
    // a source starts with), a pan that is none: the middle.
    const SoundTransform start = detail::playable(transform, SoundTransform{0.0, 0.0}, name_);
    std::unique_ptr<SoundChannel::Voice> voice;
    try {
        // The output must have been started above before this choice is made. The headless voice
        // takes no transform, but the channel still keeps it.
        if (!AudioSystem::usesOpenAL()) voice = detail::headlessVoice(*data_, startMs, loops);
        else if (data_->stream) voice = detail::streamVoice(*data_, startMs, loops, start);
        else voice = detail::bufferVoice(*data_, startMs, loops, start);
    } catch (const std::exception& e) {
        // The music file may have gone or changed since it was first opened.
        trace("Sound \"" + name_ + "\" cannot play: " + e.what());
        return nullptr;
    }
    // The channel shares the data, so a voice that refers to it stays valid after close().
    auto channel = std::shared_ptr<SoundChannel>(new SoundChannel(data_, std::move(voice), start));
    AudioSystem::admit(channel);
    return channel;
}

void Sound::close() { data_.reset(); }

bool Sound::isStream() const { return data_ && data_->stream; }
double Sound::length() const { return data_ ? data_->lengthMs() : 0.0; }
int Sound::channels() const { return data_ ? data_->channels : 0; }
int Sound::sampleRate() const { return data_ ? data_->rate : 0; }

}  // namespace platform::media
