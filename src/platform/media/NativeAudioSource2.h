#pragma once
// Streams one Ogg Vorbis decoder through one OpenAL source: the stream is
// decoded piece by piece into two buffers queued on the source, and each
// buffer is refilled (feed) once OpenAL has played it, so only two pieces of
// decoded audio exist at any time. The source owns its decoder: every play
// of a piece of music decodes on its own.
#include "platform/media/VorbisDecoder.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace platform::media {

class NativeAudioSource2 {
public:
    static constexpr int BUFFER_BYTES = 176000;  // one piece: ~1 s of 44.1 kHz 16-bit stereo
    static constexpr int BUFFER_COUNT = 2;
    static constexpr int READ_BYTES = 4096;      // one decode call

    // `offsetMs`: where play() starts; `loops`: repetitions after the first pass.
    NativeAudioSource2(std::unique_ptr<VorbisDecoder> decoder, double offsetMs, int loops);
    ~NativeAudioSource2();
    NativeAudioSource2(const NativeAudioSource2&) = delete;
    NativeAudioSource2& operator=(const NativeAudioSource2&) = delete;

    // Makes the buffers and the source; throws std::runtime_error
    // "Non-streaming audio not implemented" when it was given no stream, and
    // "Overflow" when the stream's length does not fit in 32 bits (as feed()
    // does when its position passes 32 bits).
    void init();
    void dispose();
    // Refills the pieces OpenAL has played and restarts a source that ran
    // dry; never reports the end, so that another thread may call it while
    // the frame that owns the source stalls (the caller serialises the calls).
    void feed();
    // feed(), then true once the last pass has played out.
    bool update();
    void play();
    // Queues the first pieces as play() does, leaving the source to be
    // started by the caller (several sources start on one sample together).
    void cue();
    void pause();
    void stop();

    // Milliseconds into the stream's current pass (never negative).
    int getCurrentTime();
    // The sample frame of the stream's current pass that plays now: whole
    // milliseconds lose up to 44 frames, and layers resumed from them would
    // come back out of step with each other.
    std::int64_t currentFrame();
    int setCurrentTime(int ms);  // from the stream's start, ignoring the offset
    float getGain() const;
    float setGain(float gain);
    int getLength() const;  // ms of the whole stream
    // A stream's length is its own: asking for another changes nothing.
    int setLength(int ms) const { (void)ms; return getLength(); }
    // The source's place in space (w is kept for the caller, not used).
    struct Position {
        float x = 0, y = 0, z = 0, w = 0;
    };
    Position getPosition();
    Position setPosition(const Position& p);
    // Moves the stream only: what is queued plays on. Clamped to the stream;
    // a time that is not a number is refused with a trace.
    void seek(double seconds);
    double bytesToSeconds(std::int64_t bytes) const;
    // seconds x bytes per second, truncated, bounded only by the Int range
    // (times outside the stream too); not a finite number: 0, with a trace.
    std::int64_t secondsToBytes(double seconds) const;
    int getLoops() const { return loops_; }
    int setLoops(int count) { return loops_ = count; }
    bool isPlaying() const { return playing_; }
    unsigned handle() const { return handle_; }
    // The OpenAL buffer format; 0 when the stream has none (see init).
    int format() const { return format_; }
    // 0 without a stream.
    int channels() const { return decoder_ ? decoder_->channels() : 0; }
    int rate() const { return decoder_ ? decoder_->sampleRate() : 0; }

    std::int64_t dataLength() const { return dataLength_; }
    std::int64_t samples() const { return samples_; }

private:
    struct Piece {
        long amount = 0;
        bool ended = false;
    };
    struct Queued {
        unsigned buffer;
        std::int64_t startFrame;
        std::int64_t frames;
    };
    void initHandle();
    void initBuffers();
    Piece readVorbisFile(int length = BUFFER_BYTES, int at = 0);  // into bufferData_ from byte `at`
    // Decodes one piece, running on into the next pass while repetitions remain.
    Piece fillBuffer(unsigned buffer, std::int64_t& startFrame);
    Piece refill(unsigned buffer);  // fillBuffer, then queues what it decoded
    void seekAndQueue(std::int64_t frame);  // stops the source and queues the pieces from `frame`
    // The frame at `ms` from the stream's start, to the nearest: a position
    // read as milliseconds from a frame comes back to that frame.
    std::int64_t frameAt(double ms) const;
    void flushBuffers();
    void queue(unsigned buffer, std::int64_t startFrame, long amount);
    int bytesPerFrame() const { return channels() * 2; }

    std::unique_ptr<VorbisDecoder> decoder_;
    std::array<unsigned, BUFFER_COUNT> buffers_{};
    unsigned handle_ = 0;
    int format_ = 0;
    int loops_ = 0;
    bool playing_ = false;
    double offsetMs_ = 0;
    std::int64_t dataLength_ = 0;
    std::int64_t samples_ = 0;
    std::vector<char> bufferData_;
    std::deque<Queued> queued_;  // mirrors the source's queue, oldest first
    Position position_;
};

}  // namespace platform::media
