#pragma once
// The audio output shared by every sound: which backend plays, the clock that
// positions are measured by, the list of playing sounds (at most 32) and the
// per-frame update that refills streams and reports ends of sounds.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/media/SoundChannel.h"

namespace platform::media {

enum class AudioBackend {
    None,      // not started
    Device,    // the default OpenAL output device
    Loopback,  // OpenAL loopback device, rendered on demand (tests)
    Headless,  // no OpenAL at all: sounds keep state and positions on a clock
};

class AudioSystem {
public:
    static constexpr int MAX_PLAYING = 32;
    static constexpr int LOOPBACK_RATE = 44100;
    using Clock = std::function<double()>;  // milliseconds

    // Starts the output. Device falls back to Headless on the platform timer
    // when there is no output device (start-up never fails for want of sound).
    // Headless uses `clock` when given, else the platform timer
    // (platform::Timer::getTimer, which tests may drive). Loopback throws
    // std::runtime_error when OpenAL cannot open a loopback device. A running
    // output is shut down first.
    static void start(AudioBackend backend, Clock clock = {});
    // Starts the Device output without waiting for it: the device is opened
    // on another thread (probing for a sound card can take a while), and the
    // first call below that needs the output waits until it is open, so a
    // sound played meanwhile is heard. The per-frame update never waits.
    static void startInBackground();
    // True while a background opening has not been taken over yet.
    static bool opening();
    // Stops every sound and closes the output.
    static void shutdown();
    static void resetStatics() { shutdown(); }

    // The backend actually running (Headless after a Device fallback).
    static AudioBackend backend();
    static bool usesOpenAL();
    // Milliseconds on the output's clock: the platform timer, the injected
    // clock, or the time rendered so far by the loopback device.
    static double now();

    // Once per frame on the main thread: refills streams, restarts sources
    // that ran dry, dispatches "soundComplete" for sounds that ended, ends
    // the fades of stopped sounds, then starts what was played meanwhile
    // (startPending).
    static void update();
    // Refills what every sound has played and restarts those that ran dry,
    // reporting nothing: music plays on while a scene loads or a frame
    // stalls. The Device output calls it every 10 ms from a thread of its
    // own; render() calls it between its 10 ms pieces.
    static void feed();
    // Starts every sound played since the last start, all on one sample: a
    // sound begins when the frame that played it has done its work, so the
    // layers of one piece of music started in one frame stay together, and
    // a volume set in that frame applies from the first sample. The frame
    // loop calls it at the end of each frame.
    static void startPending();
    // How long a stopped sound fades out before its source stops: cutting a
    // sound off at full level clicks. OpenAL glides a gain change over one
    // mix of the output; this leaves it two.
    static constexpr double STOP_FADE_MS = 50;

    // Loopback only: mixes `frames` stereo 16-bit frames at LOOPBACK_RATE into
    // `out` (2 x frames samples) and advances the clock by them, feeding the
    // sounds every 10 ms of output as the device's feeder does.
    static void render(std::int16_t* out, int frames);

    static int playingCount();

private:
    friend class Sound;
    friend class SoundChannel;
    static bool admit(const std::shared_ptr<SoundChannel>& channel);  // false when 32 play
    static void release(SoundChannel* channel);
    // Takes a stopped sound's playback over: silenced at once, stopped and
    // freed once its fade is over (at once without OpenAL).
    static void retire(std::unique_ptr<SoundChannel::Voice> voice, std::shared_ptr<Sound::Data> data);
    static void ensureStarted();
    static std::uint64_t generation();  // changes with every start of OpenAL
};

}  // namespace platform::media
