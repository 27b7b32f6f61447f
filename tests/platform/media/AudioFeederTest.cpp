// The output device feeds every sound from a thread of its own: music plays
// on while the main thread loads a scene or stalls. Recorded through OpenAL
// Soft's wave writer, in a program of its own: the sound library reads its
// configuration once, at its first use in a process.
#include "platform/media/AudioSystem.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "support/OggWriter.h"
#include "support/TempDir.h"
#include "support/TraceCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace platform::media;

namespace {

constexpr int RATE = 44100;

using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

Bytes ogg(const std::vector<float>& samples, int channels) {
    return std::make_shared<const std::vector<std::uint8_t>>(testsupport::encodeOgg(samples, channels, RATE));
}

// The 16-bit stereo frames of a wave file (empty when it is not one).
std::vector<std::int16_t> readWave(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return {};
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            // A writer stopped early leaves the size unset: the rest of the file.
            std::size_t n = std::min<std::size_t>(size ? size : bytes.size(), bytes.size() - at - 8);
            std::vector<std::int16_t> out(n / 2);
            std::memcpy(out.data(), bytes.data() + at + 8, out.size() * 2);
            return out;
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

// Starts the Device output on OpenAL Soft's wave writer, recording into a
// file of `dir` (returned). Once per process: the library reads its
// configuration at its first use.
std::string startWaveDevice(const testing_support::TempDir& dir) {
    const std::string wave = dir.str() + "out.wav", conf = dir.str() + "alsoft.conf";
    {
        std::ofstream c(conf);
        c << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = " << RATE << "\n[wave]\nfile = " << wave
          << "\n";
    }
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    AudioSystem::start(AudioBackend::Device);
    return wave;
}

// The threads of this process whose name starts with `name`.
int threadsNamed(const std::string& name) {
    int n = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        std::getline(comm, line);
        n += line.rfind(name, 0) == 0;
    }
    return n;
}

}  // namespace

// A stream of 4 s and a looped clip of 0.2 s play while the main thread
// makes no frame for 3 s (longer than the stream's two queued pieces and
// than the clip's two queued passes): the device plays both on, with no
// 50 ms gap, and the next update finds them still playing.
TEST(AudioFeeder, EverySoundPlaysOnWhileTheMainThreadStalls) {
    testing_support::TempDir dir;
    const std::string wave = startWaveDevice(dir);
    if (AudioSystem::backend() != AudioBackend::Device) GTEST_SKIP() << "OpenAL Soft's wave writer is not available";

    struct Case {
        const char* what;
        bool stream;
        int channels;
        std::int64_t frames;
        int loops;
        double left;  // pan: the stream on the left, the clip on the right
    };
    const Case cases[] = {{"stream", true, 2, RATE * 4, 0, -1.0}, {"looped clip", false, 1, RATE / 5, 40, 1.0}};
    std::vector<std::shared_ptr<SoundChannel>> channels;
    for (const Case& c : cases) {
        auto data = ogg(testsupport::sineWave(c.frames, c.channels, RATE), c.channels);
        auto sound = c.stream ? Sound::fromStreamBytes("music.ogg", data) : Sound::fromBytes("effect.ogg", data);
        channels.push_back(sound->play(0, c.loops, {1.0, c.left}));
        ASSERT_TRUE(channels.back());
    }
    AudioSystem::startPending();
    const auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));  // the stall: no update
    AudioSystem::update();
    for (auto& ch : channels) EXPECT_TRUE(ch->isPlaying());
    for (auto& ch : channels) ch->stop();
    const double stalledMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    AudioSystem::shutdown();

    const std::vector<std::int16_t> out = readWave(wave);
    ASSERT_FALSE(out.empty()) << "no recording in " << wave;
    const std::int64_t frames = static_cast<std::int64_t>(out.size() / 2);
    // Where the sounds begin (the device may have mixed silence before the start).
    std::int64_t begin = 0;
    while (begin < frames && std::abs(out[std::size_t(begin * 2)]) < 1000 && std::abs(out[std::size_t(begin * 2 + 1)]) < 1000)
        ++begin;
    ASSERT_LT(begin, frames) << "nothing was heard";
    // Every 50 ms window of the stall, after the first 100 ms and until 200 ms
    // before the stop, on each side (the left the stream, the right the clip).
    const std::int64_t window = RATE / 20;
    const std::int64_t end = std::min(frames, begin + static_cast<std::int64_t>((stalledMs - 200) * RATE / 1000));
    ASSERT_GT(end - begin, RATE * 2) << "the recording is shorter than the stall";
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(cases[side].what);
        double quietest = 1;
        std::int64_t quietestAt = 0;
        for (std::int64_t f = begin + RATE / 10; f + window <= end; f += window) {
            double sum = 0;
            for (std::int64_t i = f; i < f + window; ++i) {
                const double v = out[std::size_t(i * 2 + side)] / 32768.0;
                sum += v * v;
            }
            const double rms = std::sqrt(sum / static_cast<double>(window));
            if (rms < quietest) {
                quietest = rms;
                quietestAt = f;
            }
        }
        EXPECT_GT(quietest, 0.1) << "a gap at " << (quietestAt - begin) * 1000 / RATE << " ms into the stall";
    }
}

// A damaged stream (its position passes 32 bits 3.3 s in) meets its error on
// the feeder's thread while the main thread stalls for 3 s: the process
// goes on, the error comes out of the next update on the main thread, and
// the other sound plays on.
TEST(AudioFeederErrors, ARefillsErrorOnTheFeedersThreadReachesTheMainThread) {
    testing_support::TempDir dir;
    startWaveDevice(dir);
    if (AudioSystem::backend() != AudioBackend::Device) GTEST_SKIP() << "OpenAL Soft's wave writer is not available";
    auto damaged = std::make_shared<const std::vector<std::uint8_t>>(testsupport::jumpGranule(
        testsupport::encodeOgg(testsupport::sineWave(RATE * 6, 2, RATE), 2, RATE), 100000, std::int64_t(1) << 33));
    auto broken = Sound::fromStreamBytes("damaged.ogg", damaged)->play(0, 0, {});
    auto other = Sound::fromBytes("effect.ogg", ogg(testsupport::sineWave(RATE / 5, 1, RATE), 1))->play(0, 100, {});
    ASSERT_TRUE(broken && other);
    AudioSystem::startPending();
    std::this_thread::sleep_for(std::chrono::seconds(4));  // the stall: no update
    std::string error;
    try {
        AudioSystem::update();
    } catch (const std::runtime_error& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "Overflow");
    EXPECT_FALSE(broken->isPlaying());
    EXPECT_TRUE(other->isPlaying());
    EXPECT_NO_THROW(AudioSystem::update());
    AudioSystem::shutdown();
}

// A tool or another game on the engine may exit with the device open and
// sounds playing, without AudioSystem::shutdown: the feeder must have
// stopped before the sound library tears itself down (the exit handlers
// registered before the output started run after its own, and before the
// library's), and the process must exit cleanly, every time.
TEST(AudioFeederExit, TheFeederStopsBeforeTheSoundLibraryGoesHoweverTheProcessExits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        bool stream, clip, fromThread;
    };
    const Case cases[] = {{"a stream playing", true, false, false},
                          {"a looped clip playing", false, true, false},
                          {"both, exit from another thread", true, true, true},
                          {"nothing playing", false, false, false}};
    for (const Case& c : cases)
        for (int run = 0; run < 4; ++run) {
            SCOPED_TRACE(std::string(c.what) + ", run " + std::to_string(run));
            EXPECT_EXIT(
                {
                    std::atexit([] {
                        if (threadsNamed("velmora-feed") != 0) _exit(3);
                    });
                    setenv("ALSOFT_DRIVERS", "null", 1);  // mixes in time, writes nothing
                    AudioSystem::start(AudioBackend::Device);
                    if (AudioSystem::backend() != AudioBackend::Device) _exit(0);
                    if (threadsNamed("velmora-feed") != 1) _exit(4);  // the feeder is the thread looked for
                    std::vector<std::shared_ptr<SoundChannel>> keep;
                    if (c.stream)
                        keep.push_back(Sound::fromStreamBytes("music.ogg", ogg(testsupport::sineWave(RATE * 4, 2, RATE), 2))
                                           ->play(0, 0, {}));
                    if (c.clip)
                        keep.push_back(Sound::fromBytes("effect.ogg", ogg(testsupport::sineWave(RATE / 50, 1, RATE), 1))
                                           ->play(0, 1000, {}));
                    AudioSystem::startPending();
                    std::this_thread::sleep_for(std::chrono::milliseconds(100 + 20 * run));
                    if (c.fromThread) std::thread([] { std::exit(0); }).join();
                    std::exit(0);
                },
                ::testing::ExitedWithCode(0), "");
        }
}

// On the device the feeder refills every 10 ms while the mix runs on its own
// clock: between a sound's last sample and the next feed, its position reads
// its end, never the start of its last piece. Read as often as a busy main
// thread could, with no update, through four plays of each kind at once; a
// pause taken at the first read after the end resumes nothing.
TEST(AudioFeederPositions, APlayingSoundsPositionNeverGoesBackAndReadsItsEndBeforeTheFeed) {
    testing_support::TempDir dir;
    startWaveDevice(dir);
    if (AudioSystem::backend() != AudioBackend::Device) GTEST_SKIP() << "OpenAL Soft's wave writer is not available";
    struct Case {
        const char* what;
        bool stream;
        int channels;
        std::int64_t frames;
        int loops;
    };
    const Case cases[] = {{"short stream", true, 2, RATE * 3 / 10, 0},
                          {"stream of two pieces", true, 2, RATE * 6 / 5, 0},
                          {"looped stream", true, 1, RATE / 4, 1},
                          {"effect", false, 2, RATE * 3 / 10, 0},
                          {"looped effect", false, 1, RATE / 10, 3}};
    struct Play {
        const Case* c;
        std::shared_ptr<Sound> sound;
        std::shared_ptr<SoundChannel> ch;
        double last = 0;
        int passes = 0;
        bool ended = false;
        double endRead = -1;
        std::chrono::steady_clock::time_point held;  // since when it reads its end
        std::shared_ptr<SoundChannel> resumed;
    };
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<Play> plays;
        for (const Case& c : cases) {
            auto data = ogg(testsupport::sineWave(c.frames, c.channels, RATE), c.channels);
            Play p;
            p.c = &c;
            p.sound = c.stream ? Sound::fromStreamBytes("music.ogg", data) : Sound::fromBytes("effect.ogg", data);
            p.ch = p.sound->play(0, c.loops, {});
            ASSERT_TRUE(p.ch);
            plays.push_back(std::move(p));
        }
        AudioSystem::startPending();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        bool all = false;
        while (!all && std::chrono::steady_clock::now() < limit) {
            all = true;
            for (Play& p : plays) {
                if (p.ended) continue;
                all = false;
                const double length = p.sound->length();
                const double at = p.ch->position();
                // A read going back is a loop point while passes remain;
                // after the last, it is a read going back. A main thread
                // stalled on a loaded machine may miss a loop point between
                // two reads: a position held at the end for 50 ms is the end
                // then (or a pass that ran dry, which resumes from its end
                // as well).
                const auto now = std::chrono::steady_clock::now();
                if (at < length) p.held = {};
                else if (p.held == std::chrono::steady_clock::time_point{}) p.held = now;
                const bool heldAtEnd = at >= length && now - p.held > std::chrono::milliseconds(50);
                if (at < p.last && p.passes < p.c->loops) {
                    ++p.passes;
                } else if (at < p.last || (at >= length && p.passes == p.c->loops) || heldAtEnd) {
                    // The end, or a read going back: paused there.
                    p.ended = true;
                    p.endRead = at;
                    p.ch->stop();
                    p.resumed = p.sound->play(at, 0, {});
                    continue;
                }
                p.last = at;
            }
            AudioSystem::startPending();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // The resumed instances end at once: nothing was left to play.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        AudioSystem::update();
        for (const Play& p : plays) {
            SCOPED_TRACE(p.c->what);
            EXPECT_TRUE(p.ended) << "never read its end";
            EXPECT_DOUBLE_EQ(p.endRead, p.sound->length()) << "the read after " << p.last << " ms";
            EXPECT_LE(p.passes, p.c->loops) << "a read going back within a pass";
            ASSERT_TRUE(p.resumed);
            EXPECT_FALSE(p.resumed->isPlaying()) << "the resume played the end again";
        }
    }
    AudioSystem::shutdown();
}
