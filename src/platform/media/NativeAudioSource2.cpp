#include "platform/media/NativeAudioSource2.h"

#include "platform/media/MediaInternal.h"
#include "platform/Trace.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>

namespace platform::media {

NativeAudioSource2::NativeAudioSource2(std::unique_ptr<VorbisDecoder> decoder, double offsetMs, int loops)
    : decoder_(std::move(decoder)), loops_(std::max(0, loops)), offsetMs_(std::max(0.0, offsetMs)) {}

NativeAudioSource2::~NativeAudioSource2() { dispose(); }

void NativeAudioSource2::init() {
    dataLength_ = 0;
    playing_ = false;
    format_ = channels() == 1 ? AL_FORMAT_MONO16 : channels() == 2 ? AL_FORMAT_STEREO16 : 0;
    if (!decoder_) throw std::runtime_error("Non-streaming audio not implemented");
    // OpenAL has no buffer format for other channel counts: the buffer would
    // be refused (or, taken as stereo, garbled). The source keeps format 0,
    // decodes nothing and so plays nothing, ending at its first update.
    if (format_ == 0)
        platform::trace("Sound file \"" + decoder_->name() + "\" has " + std::to_string(channels()) +
                        " channels; only mono and stereo play: it plays nothing");
    std::int64_t frames = decoder_->totalFrames();
    if (frames > std::numeric_limits<std::int32_t>::max()) throw std::runtime_error("Overflow");
    dataLength_ = frames * bytesPerFrame();
    samples_ = frames;
    bufferData_.assign(BUFFER_BYTES, 0);
    alGenBuffers(BUFFER_COUNT, buffers_.data());
    decoder_->seekFrame(0);
    initHandle();
}

void NativeAudioSource2::initHandle() { handle_ = detail::newSource(decoder_->channels()); }

void NativeAudioSource2::dispose() {
    if (!handle_) return;
    ALuint h = handle_;
    alSourceStop(h);
    flushBuffers();
    alSourcei(h, AL_BUFFER, 0);
    alDeleteSources(1, &h);
    alDeleteBuffers(BUFFER_COUNT, buffers_.data());
    buffers_ = {};
    handle_ = 0;
    playing_ = false;
    bufferData_.clear();
    bufferData_.shrink_to_fit();
}

NativeAudioSource2::Piece NativeAudioSource2::readVorbisFile(int length, int at) {
    long total = 0;
    while (total < length) {
        long n = decoder_->read(bufferData_.data() + at + total, std::min<int>(length - total, READ_BYTES));
        if (n < 1) break;  // end of stream, or a decode error that ends the piece
        total += n;
    }
    return {total, total < length};
}

// A piece that reaches the end of a pass while repetitions remain goes on
// with the start of the next pass, so that every queued piece but the very
// last is whole. Queuing the short end of a pass on its own (as a plain
// refill would) leaves only that short piece between the player and an
// underrun until the next update: with an end of a few milliseconds the
// source ran dry and every loop restarted after a gap.
NativeAudioSource2::Piece NativeAudioSource2::fillBuffer(unsigned buffer, std::int64_t& startFrame) {
    if (format_ == 0) return {0, true};  // nothing it could play (see init)
    startFrame = decoder_->tellFrame();
    if (startFrame > std::numeric_limits<std::int32_t>::max()) throw std::runtime_error("Overflow");
    long total = 0;
    Piece p;
    for (;;) {
        p = readVorbisFile(BUFFER_BYTES - static_cast<int>(total), static_cast<int>(total));
        p.amount -= p.amount % bytesPerFrame();
        total += p.amount;
        if (!p.ended || loops_ <= 0 || samples_ <= 0) break;
        // A whole pass that decodes to nothing would wrap for ever.
        if (p.amount <= 0 && decoder_->tellFrame() == 0) break;
        decoder_->seekFrame(0);
        --loops_;
        if (total >= BUFFER_BYTES) {
            p.ended = false;
            break;
        }
    }
    p.amount = total;
    if (p.amount > 0)
        alBufferData(buffer, format_, bufferData_.data(), static_cast<ALsizei>(p.amount), decoder_->sampleRate());
    return p;
}

NativeAudioSource2::Piece NativeAudioSource2::refill(unsigned buffer) {
    std::int64_t start = 0;
    Piece p = fillBuffer(buffer, start);
    if (p.amount > 0) queue(buffer, start, p.amount);
    return p;
}

void NativeAudioSource2::queue(unsigned buffer, std::int64_t startFrame, long amount) {
    ALuint b = buffer;
    alSourceQueueBuffers(handle_, 1, &b);
    queued_.push_back({buffer, startFrame, amount / bytesPerFrame()});
}

void NativeAudioSource2::initBuffers() {
    for (unsigned b : buffers_)
        if (refill(b).ended) break;  // a stream shorter than one piece queues one buffer
}

void NativeAudioSource2::flushBuffers() {
    ALint n = 0;
    alGetSourcei(handle_, AL_BUFFERS_QUEUED, &n);
    for (ALint i = 0; i < n; ++i) {
        ALuint b;
        alSourceUnqueueBuffers(handle_, 1, &b);
    }
    queued_.clear();
}

void NativeAudioSource2::play() {
    if (playing_ || !handle_) return;
    cue();
    if (!queued_.empty()) alSourcePlay(handle_);
}

void NativeAudioSource2::cue() {
    if (playing_ || !handle_) return;
    playing_ = true;
    seekAndQueue(frameAt(offsetMs_));
}

int NativeAudioSource2::setCurrentTime(int ms) {
    if (!handle_) return ms;
    seekAndQueue(frameAt(ms));
    if (playing_ && !queued_.empty()) alSourcePlay(handle_);
    return ms;
}

std::int64_t NativeAudioSource2::frameAt(double ms) const {
    if (!(ms > 0)) return 0;
    return std::llround(std::min(ms, 1e12) * decoder_->sampleRate() / 1000.0);
}

void NativeAudioSource2::seekAndQueue(std::int64_t frame) {
    alSourceStop(handle_);
    flushBuffers();
    // Back to AL_INITIAL: only a source that played its queue out reads as
    // stopped (see currentFrame), not one queued anew and not started yet.
    alSourceRewind(handle_);
    if (frame >= samples_) {
        // Nothing left of this pass: the next one, or nothing at all.
        frame = samples_;
        if (loops_ > 0) {
            frame = 0;
            --loops_;
        }
    }
    decoder_->seekFrame(frame);
    initBuffers();
}

void NativeAudioSource2::feed() {
    if (!playing_ || !handle_) return;
    ALint processed = 0;
    alGetSourcei(handle_, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < std::min<ALint>(processed, BUFFER_COUNT); ++i) {
        ALuint b;
        alSourceUnqueueBuffers(handle_, 1, &b);
        queued_.pop_front();
        refill(b);
    }
    if (queued_.empty()) return;  // played out: update() reports the end
    ALint st = 0;
    alGetSourcei(handle_, AL_SOURCE_STATE, &st);
    // Ran dry before the refill. A source cued but not started yet is
    // AL_INITIAL, not AL_STOPPED: it waits for its frame's end.
    if (st == AL_STOPPED) alSourcePlay(handle_);
}

bool NativeAudioSource2::update() {
    if (!playing_) return false;
    feed();
    if (!queued_.empty()) return false;
    // Nothing is queued and nothing was left to decode: the last pass has played out.
    alSourceStop(handle_);
    playing_ = false;
    return true;
}

void NativeAudioSource2::pause() {
    playing_ = false;
    if (handle_) alSourcePause(handle_);
}

void NativeAudioSource2::stop() {
    if (playing_ && handle_) alSourceStop(handle_);
    playing_ = false;
}

int NativeAudioSource2::getCurrentTime() {
    return rate() > 0 ? static_cast<int>(currentFrame() * 1000 / rate()) : 0;
}

std::int64_t NativeAudioSource2::currentFrame() {
    if (!handle_) return 0;
    // Nothing queued while playing: the last pass has played out (the feeder
    // may get there before the update that reports the end), so the stream
    // reads its end, as a finished sound does, and a pause taken then
    // resumes nothing.
    if (queued_.empty()) return playing_ ? samples_ : 0;
    ALint offset = 0;
    alGetSourcei(handle_, AL_SAMPLE_OFFSET, &offset);
    // The state after the offset: a source that stops in between has played
    // on, never back. A started source that stopped by itself has played
    // every queued piece (its last, or all it had before a refill), and its
    // offset then reads 0, the start of the queue: until the next feed
    // unqueues them, it stands at the end of its last queued piece, so that
    // a position never goes back and a pause taken there replays nothing.
    ALint state = AL_INITIAL;
    alGetSourcei(handle_, AL_SOURCE_STATE, &state);
    if (playing_ && state == AL_STOPPED) {
        const Queued& last = queued_.back();
        std::int64_t end = last.startFrame + last.frames;
        // A piece that ran on into a next pass ends in that pass; the end of
        // a pass reads as that pass's end.
        if (samples_ > 0 && end > samples_) end = (end - 1) % samples_ + 1;
        return end;
    }
    std::int64_t left = std::max<ALint>(0, offset);
    auto it = queued_.begin();
    while (left >= it->frames && std::next(it) != queued_.end()) {
        left -= it->frames;
        ++it;
    }
    std::int64_t frame = it->startFrame + std::min(left, it->frames);
    if (samples_ > 0 && frame > samples_) frame %= samples_;  // a piece that runs on into the next pass
    return frame;
}

float NativeAudioSource2::getGain() const {
    if (!handle_) return 1.0f;
    ALfloat g = 1.0f;
    alGetSourcef(handle_, AL_GAIN, &g);
    return g;
}

float NativeAudioSource2::setGain(float gain) {
    if (handle_) alSourcef(handle_, AL_GAIN, gain);
    return gain;
}

int NativeAudioSource2::getLength() const {
    if (bytesPerFrame() <= 0 || rate() <= 0) return 0;
    return static_cast<int>(static_cast<double>(dataLength_) / (bytesPerFrame() * decoder_->sampleRate()) * 1000.0);
}

NativeAudioSource2::Position NativeAudioSource2::getPosition() {
    if (handle_) {
        ALfloat v[3] = {0, 0, 0};
        alGetSourcefv(handle_, AL_POSITION, v);
        position_.x = v[0];
        position_.y = v[1];
        position_.z = v[2];
    }
    return position_;
}

NativeAudioSource2::Position NativeAudioSource2::setPosition(const Position& p) {
    position_ = p;
    if (handle_) {
        alDistanceModel(AL_NONE);
        alSource3f(handle_, AL_POSITION, p.x, p.y, p.z);
    }
    return position_;
}

// Any caller may hand these a time: one that is not a number is refused with
// a trace; the rest is clamped to the stream, so that no conversion to a
// frame or a byte count overflows.
void NativeAudioSource2::seek(double seconds) {
    if (!decoder_) {
        platform::trace("NativeAudioSource2: seek refused: the source has no stream");
        return;
    }
    if (!std::isfinite(seconds)) {
        platform::trace("NativeAudioSource2: seek refused: " + std::to_string(seconds) + " s is not a finite number");
        return;
    }
    const double last = static_cast<double>(decoder_->totalFrames());
    const double frame = std::clamp(seconds * decoder_->sampleRate(), 0.0, last);
    decoder_->seekFrame(static_cast<std::int64_t>(frame));
}

double NativeAudioSource2::bytesToSeconds(std::int64_t bytes) const {
    if (bytesPerFrame() <= 0 || rate() <= 0) return 0;
    return static_cast<double>(bytes) / (bytesPerFrame() * decoder_->sampleRate());
}

std::int64_t NativeAudioSource2::secondsToBytes(double seconds) const {
    if (!std::isfinite(seconds)) {
        platform::trace("NativeAudioSource2: secondsToBytes refused: " + std::to_string(seconds) +
                        " s is not a finite number");
        return 0;
    }
    // A conversion, not a position: the product, truncated, for any time,
    // before the stream's start or past its end too (so that bytesToSeconds
    // gives the time back). Only the integer range bounds it, where the
    // conversion of a larger double would be undefined.
    const double bytes = static_cast<double>(bytesPerFrame()) * rate() * seconds;
    constexpr double top = 9223372036854775807.0;  // 2^63: the first double past the range
    if (bytes >= top) return std::numeric_limits<std::int64_t>::max();
    if (bytes <= -top) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(bytes);
}

namespace detail {

namespace {

// Every call takes the voice's lock: the feeder refills the stream from its
// own thread while the main thread reads positions, stops or ends it.
class StreamVoice : public SoundChannel::Voice {
public:
    StreamVoice(const Sound::Data& data, double startMs, int loops, const SoundTransform& t)
        : length_(data.lengthMs()),
          rate_(data.rate),
          source_(std::make_unique<VorbisDecoder>(data.bytes ? data.name : data.path, data.bytes), startMs, loops) {
        source_.init();
        applyTransform(source_.handle(), source_.channels(), t);
        source_.cue();
    }
    ~StreamVoice() override { stopFeeding(this); }
    bool update() override {
        std::lock_guard lock(mutex_);
        return source_.update();
    }
    void feed() override {
        std::lock_guard lock(mutex_);
        source_.feed();
    }
    double position() override {
        std::lock_guard lock(mutex_);
        return source_.isPlaying() ? static_cast<double>(source_.currentFrame()) * 1000.0 / rate_ : length_;
    }
    void stop() override {
        std::lock_guard lock(mutex_);
        source_.stop();
    }
    void apply(const SoundTransform& t) override { applyTransform(source_.handle(), source_.channels(), t); }
    unsigned source() const override {
        std::lock_guard lock(mutex_);
        return source_.isPlaying() ? source_.handle() : 0;
    }

private:
    double length_;
    int rate_;
    NativeAudioSource2 source_;
    mutable std::mutex mutex_;
};

}  // namespace

std::unique_ptr<SoundChannel::Voice> streamVoice(const Sound::Data& data, double startMs, int loops,
                                                 const SoundTransform& transform) {
    auto voice = std::make_unique<StreamVoice>(data, startMs, loops, transform);
    startFeeding(voice.get());  // once whole: the feeder may call it at once
    return voice;
}

}  // namespace detail
}  // namespace platform::media
