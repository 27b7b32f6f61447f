// Playback of one instance: on a clock without OpenAL, and from a decoded
// clip's OpenAL buffer.
#include "platform/Trace.h"
#include "platform/media/AudioSystem.h"
#include "platform/media/MediaInternal.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <numbers>
#include <string>

namespace platform::media::detail {

unsigned newSource(int channels) {
    ALuint s = 0;
    alGenSources(1, &s);
    alSourcef(s, AL_PITCH, 1.0f);
    alSourcei(s, AL_LOOPING, AL_FALSE);
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_VELOCITY, 0, 0, 0);
    alSource3f(s, AL_POSITION, 0, 0, channels == 1 ? -1.0f : 0.0f);
    return s;
}

SoundTransform playable(const SoundTransform& t, const SoundTransform& otherwise, const std::string& name) {
    SoundTransform out = t;
    if (!std::isfinite(t.volume)) out.volume = otherwise.volume;
    if (!std::isfinite(t.pan)) out.pan = otherwise.pan;
    if (out.volume != t.volume || out.pan != t.pan)
        trace("Sound \"" + name + "\": a volume or pan that is no number was not applied");
    out.volume = std::clamp(out.volume, 0.0, 1.0);
    out.pan = std::clamp(out.pan, -1.0, 1.0);
    return out;
}

void applyTransform(unsigned source, int channels, const SoundTransform& t) {
    // NaN is no gain: the last line of defence, silent rather than loud.
    const double volume = std::isfinite(t.volume) ? std::clamp(t.volume, 0.0, 1.0) : 0.0;
    alSourcef(source, AL_GAIN, static_cast<ALfloat>(volume));
    double pan = std::isfinite(t.pan) ? std::clamp(t.pan, -1.0, 1.0) : 0.0;
    constexpr double half = std::numbers::pi / 2;
    if (channels == 1) {
        // A mono source is placed on a circle around the listener.
        double a = pan * half;
        alSource3f(source, AL_POSITION, static_cast<ALfloat>(std::sin(a)), 0, static_cast<ALfloat>(-std::cos(a)));
    } else {
        // Stereo keeps its two channels and turns both towards one side;
        // angles run counter-clockwise, left positive.
        constexpr double wide = std::numbers::pi / 6;
        double target = pan >= 0 ? -half : half;
        double k = std::abs(pan);
        ALfloat angles[2] = {static_cast<ALfloat>(wide + (target - wide) * k),
                             static_cast<ALfloat>(-wide + (target + wide) * k)};
        alSourcefv(source, AL_STEREO_ANGLES, angles);
    }
}

void deleteSource(unsigned source) {
    ALuint s = source;
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    alDeleteSources(1, &s);
}

namespace {

// No output: the position follows the clock, passes end when their time is up.
class HeadlessVoice : public SoundChannel::Voice {
public:
    HeadlessVoice(const Sound::Data& data, double startMs, int loops)
        : length_(data.lengthMs()), start_(AudioSystem::now()) {
        if (startMs >= length_) {  // nothing left of the first pass
            startMs = 0;
            if (loops == 0) first_ = 0;
            else --loops;
        }
        offset_ = startMs;
        if (first_ < 0) first_ = length_ - startMs;
        total_ = first_ + static_cast<double>(loops) * length_;
    }
    bool update() override { return elapsed() >= total_; }
    double position() override {
        double t = elapsed();
        if (t >= total_ || length_ <= 0) return length_;
        return std::fmod(offset_ + t, length_);
    }
    void stop() override {}
    void apply(const SoundTransform&) override {}

private:
    double elapsed() const { return AudioSystem::now() - start_; }
    double length_;
    double start_;
    double offset_ = 0;
    double first_ = -1;
    double total_ = 0;
};

// A decoded clip: the same buffer is queued once per pass, two passes ahead,
// so that a repetition starts without a gap.
class BufferVoice : public SoundChannel::Voice {
public:
    BufferVoice(Sound::Data& data, double startMs, int loops, const SoundTransform& t)
        : data_(data), channels_(data.channels), frames_(data.frames) {
        // To the nearest frame: a position read as milliseconds comes back to its frame.
        auto startFrame = std::llround(std::min(startMs, 1e12) * data.rate / 1000.0);
        passesLeft_ = static_cast<std::int64_t>(loops) + 1;
        if (startFrame >= frames_) {
            startFrame = 0;
            --passesLeft_;
        }
        source_ = newSource(channels_);
        applyTransform(source_, channels_, t);
        if (passesLeft_ <= 0 || frames_ <= 0) return;
        buffer_ = data.buffer();
        topUp();
        alSourcei(source_, AL_SAMPLE_OFFSET, static_cast<ALint>(startFrame));
    }
    ~BufferVoice() override {
        stopFeeding(this);
        deleteSource(source_);
    }

    bool update() override {
        std::lock_guard lock(mutex_);
        if (queued_ == 0) return true;
        feedLocked();
        return queued_ == 0;
    }
    void feed() override {
        std::lock_guard lock(mutex_);
        feedLocked();
    }
    double position() override {
        std::lock_guard lock(mutex_);
        if (queued_ == 0 || frames_ <= 0) return data_.lengthMs();
        ALint offset = 0;
        alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
        // Read after the offset (a source that stops in between has played
        // on): one that stopped by itself has played every queued pass, its
        // offset back at 0; until the next feed it stands at the end of its
        // last pass, never back at its start.
        ALint state = AL_INITIAL;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED && !stopped_) return data_.lengthMs();
        return static_cast<double>(offset % frames_) * 1000.0 / data_.rate;
    }
    void stop() override {
        std::lock_guard lock(mutex_);
        stopped_ = true;  // the feeder restarts it no more
        alSourceStop(source_);
    }
    void apply(const SoundTransform& t) override { applyTransform(source_, channels_, t); }
    unsigned source() const override {
        std::lock_guard lock(mutex_);
        return queued_ > 0 ? source_ : 0;
    }

private:
    void feedLocked() {
        if (queued_ == 0 || stopped_) return;
        ALint processed = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
        for (ALint i = 0; i < processed; ++i) {
            ALuint b;
            alSourceUnqueueBuffers(source_, 1, &b);
            --queued_;
        }
        topUp();
        if (queued_ == 0) return;
        ALint st = 0;
        alGetSourcei(source_, AL_SOURCE_STATE, &st);
        // Ran dry before the refill; a source whose frame has not ended yet
        // is AL_INITIAL and waits to start with the others.
        if (st == AL_STOPPED) alSourcePlay(source_);
    }
    void topUp() {
        while (queued_ < 2 && passesLeft_ > 0) {
            ALuint b = buffer_;
            alSourceQueueBuffers(source_, 1, &b);
            ++queued_;
            --passesLeft_;
        }
    }
    Sound::Data& data_;
    int channels_;
    std::int64_t frames_;
    std::int64_t passesLeft_ = 0;
    int queued_ = 0;
    bool stopped_ = false;
    unsigned source_ = 0;
    unsigned buffer_ = 0;
    mutable std::mutex mutex_;  // the feeder's thread refills beside the main thread
};

}  // namespace

std::unique_ptr<SoundChannel::Voice> headlessVoice(const Sound::Data& data, double startMs, int loops) {
    return std::make_unique<HeadlessVoice>(data, startMs, loops);
}

std::unique_ptr<SoundChannel::Voice> bufferVoice(Sound::Data& data, double startMs, int loops,
                                                 const SoundTransform& transform) {
    auto voice = std::make_unique<BufferVoice>(data, startMs, loops, transform);
    startFeeding(voice.get());  // once whole: the feeder may call it at once
    return voice;
}

}  // namespace platform::media::detail
