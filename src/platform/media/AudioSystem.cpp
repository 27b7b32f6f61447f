#include "platform/media/AudioSystem.h"

#include "platform/SystemLibraries.h"
#include "platform/Timer.h"
#include "platform/Trace.h"
#include "platform/media/MediaInternal.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <thread>

namespace platform::media {

namespace {

struct State {
    AudioBackend backend = AudioBackend::None;
    AudioSystem::Clock clock;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    std::int64_t renderedFrames = 0;
    std::uint64_t generation = 0;  // which OpenAL output the buffers belong to
    std::vector<std::shared_ptr<SoundChannel>> playing;
    std::vector<std::weak_ptr<SoundChannel>> pending;  // played, not started yet
    struct Fading {
        std::shared_ptr<Sound::Data> data;  // outlives the voice: its buffer is queued on the source
        std::unique_ptr<SoundChannel::Voice> voice;
        double until;  // on the output's clock
    };
    std::vector<Fading> fading;  // stopped, fading out
    // The output device being opened on another thread (see startInBackground):
    // what that thread found, taken over by the main thread in settle().
    std::thread opening;
    std::atomic<bool> opened{false};
    ALCdevice* openedDevice = nullptr;
    ALCcontext* openedContext = nullptr;
    // The voices fed apart from the frames (AudioSystem::feed), and the
    // device's feeder thread: fedMutex is held while feeding, so a voice
    // that leaves the list is never fed afterwards.
    std::mutex fedMutex;
    std::vector<SoundChannel::Voice*> fed;
    // What a voice's refill raised while it was fed apart from the frames
    // (on the feeder's thread): held, under fedMutex, for the main thread's
    // next update, which raises it.
    struct Failure {
        SoundChannel::Voice* voice;
        std::exception_ptr error;
    };
    std::vector<Failure> failed;
    std::thread feeder;
    std::mutex feederMutex;
    std::condition_variable feederWake;
    bool feederStop = false;
};

// The platform's millisecond timer: real time in the game, the injected
// clock in tests that set one.
AudioSystem::Clock timerClock() {
    return [] { return static_cast<double>(Timer::getTimer()); };
}

// Never destroyed: sounds and channels held by other statics may still reach
// it while the process exits.
State& rawState() {
    static State& s = *new State;
    return s;
}

// The device plays on its own clock while the main thread may load a scene or
// stall for seconds; the streams' two queued pieces last about 2 s and a
// looped clip's two passes may be far shorter. Feeding them every 10 ms from
// a thread of their own keeps every sound playing whatever the frames do;
// the main thread's update still reports ends and starts new sounds.
constexpr auto FEED_PERIOD = std::chrono::milliseconds(10);

void startFeeder(State& s) {
    s.feederStop = false;
    s.feeder = std::thread([&s] {
        std::unique_lock lock(s.feederMutex);
        while (!s.feederWake.wait_for(lock, FEED_PERIOD, [&s] { return s.feederStop; })) {
            lock.unlock();
            AudioSystem::feed();
            lock.lock();
        }
    });
    pthread_setname_np(s.feeder.native_handle(), "velmora-feeder");  // as debuggers and `top -H` show it
}

void stopFeeder(State& s) {
    if (!s.feeder.joinable()) return;
    if (s.feeder.get_id() == std::this_thread::get_id()) return;  // never from itself
    {
        std::lock_guard lock(s.feederMutex);
        s.feederStop = true;
    }
    s.feederWake.notify_all();
    s.feeder.join();
}

// However the process ends (a tool or a game that exits without
// AudioSystem::shutdown, an exit from another thread), the threads that
// call the sound library must be done before the library tears itself
// down: exit handlers run in the reverse order of their registration, this
// one is registered before the first thread starts, after the library was
// loaded, and the library's own teardown runs after it.
void stopThreadsAtExit() {
    static const bool registered = [] {
        std::atexit([] {
            State& s = rawState();
            if (s.opening.joinable()) s.opening.join();
            stopFeeder(s);
        });
        return true;
    }();
    (void)registered;
}

// Applies the outcome of a background opening: a device, or silence with the
// same warning as a synchronous start.
void finishOpening(State& s) {
    s.opening.join();
    s.opened = false;
    s.device = s.openedDevice;
    s.context = s.openedContext;
    s.openedDevice = nullptr;
    s.openedContext = nullptr;
    s.clock = timerClock();
    if (!s.device) {
        warning("no sound device could be opened: the game runs silent");
        s.backend = AudioBackend::Headless;
        return;
    }
    if (!s.context) {
        alcCloseDevice(s.device);
        s.device = nullptr;
        warning("OpenAL: cannot create a context on the audio output device: sounds play silently");
        s.backend = AudioBackend::Headless;
        return;
    }
    ++s.generation;
    s.backend = AudioBackend::Device;
    startFeeder(s);
}

// The state, once any background opening has ended (waiting for it if needed).
State& state() {
    State& s = rawState();
    if (s.opening.joinable()) finishOpening(s);
    return s;
}

// The error the feeder met refilling `voice`, taken (null when none).
std::exception_ptr takeFailure(State& s, SoundChannel::Voice* voice) {
    std::lock_guard lock(s.fedMutex);
    auto it = std::find_if(s.failed.begin(), s.failed.end(), [voice](const State::Failure& f) { return f.voice == voice; });
    if (it == s.failed.end()) return nullptr;
    std::exception_ptr e = it->error;
    s.failed.erase(it);
    return e;
}

// Tells an error that is not raised (`name`: the sound's, empty when gone).
void traceError(const std::string& name, const std::exception_ptr& error) {
    const std::string what = "Sound" + (name.empty() ? std::string() : " \"" + name + "\"") + " ended by an error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        trace(what + ": " + e.what());
    } catch (...) {
        trace(what);
    }
}

void closeOpenAL(State& s) {
    if (s.context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(s.context);
        s.context = nullptr;
    }
    if (s.device) {
        alcCloseDevice(s.device);
        s.device = nullptr;
    }
    s.renderSamples = nullptr;
}

void openContext(State& s, const ALCint* attrs, const char* what) {
    s.context = alcCreateContext(s.device, attrs);
    if (!s.context || !alcMakeContextCurrent(s.context)) {
        closeOpenAL(s);
        throw std::runtime_error(std::string("OpenAL: cannot create a context on the ") + what);
    }
    alDistanceModel(AL_NONE);  // panning only, never attenuation by distance
    ++s.generation;
}

// The sound library's own log lines (and those of ALSA below it) would reach
// the player's terminal; ours says what matters. A developer who sets
// ALSOFT_LOGLEVEL sees them all.
void quietSoundLibrary() {
    if (!std::getenv("ALSOFT_LOGLEVEL")) {
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        quietAlsaErrors();
    }
}

}  // namespace

void AudioSystem::startInBackground() {
    shutdown();
    State& s = rawState();
    // Before the thread starts: setting the environment is not safe while
    // another thread reads it.
    quietSoundLibrary();
    stopThreadsAtExit();
    s.opened = false;
    s.opening = std::thread([&s] {
        ALCdevice* device = alcOpenDevice(nullptr);
        ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
        if (context && alcMakeContextCurrent(context)) {
            alDistanceModel(AL_NONE);  // panning only, never attenuation by distance
        } else if (context) {
            alcDestroyContext(context);
            context = nullptr;
        }
        s.openedDevice = device;
        s.openedContext = context;
        s.opened = true;
    });
}

bool AudioSystem::opening() { return rawState().opening.joinable(); }

void AudioSystem::start(AudioBackend backend, Clock clock) {
    shutdown();
    State& s = state();
    switch (backend) {
        case AudioBackend::None:
            return;
        case AudioBackend::Headless:
            s.clock = clock ? std::move(clock) : timerClock();
            break;
        case AudioBackend::Device:
            // One way to open the device: the background opening, waited for
            // at once (state() takes its outcome over, with its warnings).
            startInBackground();
            state();
            return;
        case AudioBackend::Loopback: {
            if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
                throw std::runtime_error("OpenAL: the loopback device (ALC_SOFT_loopback) is not available");
            auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
                alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
            auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
            s.device = open ? open(nullptr) : nullptr;
            if (!s.device || !render) throw std::runtime_error("OpenAL: cannot open a loopback device");
            const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                    ALC_FREQUENCY, LOOPBACK_RATE, ALC_HRTF_SOFT, ALC_FALSE, 0};
            openContext(s, attrs, "loopback device");
            s.renderSamples = render;
            s.renderedFrames = 0;
            s.clock = [] { return static_cast<double>(state().renderedFrames) * 1000.0 / LOOPBACK_RATE; };
            break;
        }
    }
    s.backend = backend;
}

void AudioSystem::shutdown() {
    State& s = state();
    stopFeeder(s);  // before the context it feeds through goes
    // Stopping frees each instance's OpenAL source while the context lives.
    auto playing = s.playing;
    for (auto& ch : playing) ch->stop();
    s.playing.clear();
    s.pending.clear();
    for (auto& f : s.fading) f.voice->stop();
    s.fading.clear();
    if (s.context) detail::releaseAllBuffers();
    closeOpenAL(s);
    s.backend = AudioBackend::None;
    s.clock = nullptr;
    s.renderedFrames = 0;
}

AudioBackend AudioSystem::backend() { return state().backend; }

bool AudioSystem::usesOpenAL() { return state().context != nullptr; }

double AudioSystem::now() {
    ensureStarted();
    return state().clock();
}

void AudioSystem::ensureStarted() {
    if (state().backend == AudioBackend::None) {
        trace("Sound used before the audio output was started: sounds play silently");
        start(AudioBackend::Headless);
    }
}

std::uint64_t AudioSystem::generation() { return state().generation; }

void AudioSystem::update() {
    State& r = rawState();
    // Nothing can play before the output is open; the frame does not wait for it.
    if (r.opening.joinable() && !r.opened) return;
    State& s = state();
    if (!s.fading.empty()) {
        double t = s.clock();
        auto over = std::partition(s.fading.begin(), s.fading.end(), [t](const State::Fading& f) { return f.until > t; });
        for (auto it = over; it != s.fading.end(); ++it) it->voice->stop();
        s.fading.erase(over, s.fading.end());
    }
    if (s.playing.empty()) return;
    // The list can change under the events' listeners: walk a snapshot.
    auto playing = s.playing;
    std::vector<std::shared_ptr<SoundChannel>> ended, failed;
    // A refill's error, raised here or held since the feeder met it, ends
    // its own sound (no completion: it did not play to its end) and is
    // raised on this thread, once the update has done the rest of its work,
    // as the sound's error reaches the caller when the frame refills it.
    std::exception_ptr error;
    for (auto& ch : playing) {
        if (!ch->isPlaying()) continue;
        std::exception_ptr raised = takeFailure(s, ch->voice_.get());
        bool over = false;
        if (!raised) {
            try {
                over = ch->updateVoice();
            } catch (...) {
                raised = std::current_exception();
            }
        }
        if (raised) {
            failed.push_back(ch);
            if (!error)
                error = raised;
            else
                traceError(ch->name(), raised);  // one error is raised: the others are told
        } else if (over) {
            ended.push_back(ch);
        }
    }
    for (auto& ch : failed) ch->stop();
    for (auto& ch : ended) {
        ch->endPosition_ = ch->data_ ? ch->data_->lengthMs() : 0;
        ch->playing_ = false;
        ch->voice_.reset();
        release(ch.get());
    }
    for (auto& ch : ended) ch->complete();
    startPending();
    if (error) std::rethrow_exception(error);
}

void AudioSystem::startPending() {
    State& s = rawState();
    if (s.pending.empty() || (s.opening.joinable() && !s.opened)) return;
    state();
    std::vector<ALuint> sources;
    for (auto& w : s.pending)
        if (auto ch = w.lock())
            if (ch->isPlaying() && ch->voice_)
                if (unsigned src = ch->voice_->source()) sources.push_back(src);
    s.pending.clear();
    // One call: OpenAL starts the sources in the same mix.
    if (!sources.empty()) alSourcePlayv(static_cast<ALsizei>(sources.size()), sources.data());
}

void AudioSystem::retire(std::unique_ptr<SoundChannel::Voice> voice, std::shared_ptr<Sound::Data> data) {
    if (!voice) return;
    State& s = state();
    ALint st = AL_STOPPED;
    if (s.context && voice->source()) alGetSourcei(voice->source(), AL_SOURCE_STATE, &st);
    if (st != AL_PLAYING) {  // nothing sounds: no fade
        voice->stop();
        return;
    }
    SoundTransform silent;
    silent.volume = 0;
    voice->apply(silent);
    s.fading.push_back({std::move(data), std::move(voice), s.clock() + STOP_FADE_MS});
}

void AudioSystem::render(std::int16_t* out, int frames) {
    State& s = state();
    if (!s.renderSamples) throw std::logic_error("AudioSystem::render needs the loopback output");
    // In pieces of the feeder's period, fed before each as the device's
    // feeder would feed them, whatever the caller's frames do.
    constexpr int piece = static_cast<int>(LOOPBACK_RATE * FEED_PERIOD.count() / 1000);
    while (frames > 0) {
        feed();
        const int n = std::min(frames, piece);
        s.renderSamples(s.device, out, n);
        s.renderedFrames += n;
        out += 2 * n;
        frames -= n;
    }
}

void AudioSystem::feed() {
    State& s = rawState();
    std::lock_guard lock(s.fedMutex);
    for (auto it = s.fed.begin(); it != s.fed.end();) {
        try {
            (*it)->feed();
            ++it;
        } catch (...) {
            // On the feeder's thread nothing could catch it: held for the
            // main thread's next update; the voice is fed no more (what it
            // has queued plays out until that update ends it).
            s.failed.push_back({*it, std::current_exception()});
            it = s.fed.erase(it);
        }
    }
}

void detail::startFeeding(SoundChannel::Voice* voice) {
    State& s = rawState();
    std::lock_guard lock(s.fedMutex);
    s.fed.push_back(voice);
}

void detail::stopFeeding(SoundChannel::Voice* voice) {
    State& s = rawState();
    std::lock_guard lock(s.fedMutex);
    s.fed.erase(std::remove(s.fed.begin(), s.fed.end(), voice), s.fed.end());
    // A sound stopped (or shut down) after its refill failed and before an
    // update could raise the error: told, not lost.
    for (const State::Failure& f : s.failed)
        if (f.voice == voice) traceError({}, f.error);
    std::erase_if(s.failed, [voice](const State::Failure& f) { return f.voice == voice; });
}

int AudioSystem::playingCount() { return static_cast<int>(state().playing.size()); }

bool AudioSystem::admit(const std::shared_ptr<SoundChannel>& channel) {
    State& s = state();
    if (static_cast<int>(s.playing.size()) >= MAX_PLAYING) return false;
    s.playing.push_back(channel);
    s.pending.push_back(channel);
    return true;
}

void AudioSystem::release(SoundChannel* channel) {
    auto& v = state().playing;
    v.erase(std::remove_if(v.begin(), v.end(), [channel](const auto& p) { return p.get() == channel; }), v.end());
}

}  // namespace platform::media
