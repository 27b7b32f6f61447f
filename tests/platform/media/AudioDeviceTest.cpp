// The output device, in a program of its own: the sound library reads its log
// level once, at its first use in a process, so no other test may reach it
// first.
#include "platform/Trace.h"
#include "platform/media/AudioSystem.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace platform::media;

// What a player sees in the terminal: without a sound card one line of ours,
// with one nothing; never the lines the sound library and ALSA print while
// they look for a card.
TEST(AudioDevice, OnlyOurOwnLineSaysTheGameRunsSilent) {
    if (std::getenv("ALSOFT_LOGLEVEL")) GTEST_SKIP() << "ALSOFT_LOGLEVEL is set: the sound library's log is wanted";
    auto oldTrace = platform::setTraceOutput([](std::string_view, const platform::SourcePos&) {});
    const bool oldWarnings = platform::warningsToStandardError();
    platform::setWarningsToStandardError(true);
    testing::internal::CaptureStderr();
    AudioSystem::start(AudioBackend::Device);
    const bool silent = AudioSystem::backend() == AudioBackend::Headless;
    AudioSystem::shutdown();
    const std::string err = testing::internal::GetCapturedStderr();
    platform::setWarningsToStandardError(oldWarnings);
    platform::setTraceOutput(oldTrace);
    unsetenv("ALSOFT_LOGLEVEL");
    EXPECT_EQ(err, silent ? "warning: no sound device could be opened: the game runs silent\n" : "");
}

TEST(AudioDevice, StartingOnTheOutputDeviceNeverFails) {
    // Without a sound card this falls back to silent playback on the real
    // clock; with one it plays. Either way sounds start and can be stopped.
    ASSERT_NO_THROW(AudioSystem::start(AudioBackend::Device));
    EXPECT_TRUE(AudioSystem::backend() == AudioBackend::Device || AudioSystem::backend() == AudioBackend::Headless);
    EXPECT_EQ(AudioSystem::usesOpenAL(), AudioSystem::backend() == AudioBackend::Device);
    auto sound = Sound::fromPCM("beep", std::vector<std::int16_t>(4410, 1000), 1, 44100);
    auto ch = sound->play(0, 0, {0.0, 0.0});
    ASSERT_TRUE(ch);
    AudioSystem::update();
    ch->stop();
    EXPECT_EQ(AudioSystem::playingCount(), 0);
    AudioSystem::shutdown();
    EXPECT_EQ(AudioSystem::backend(), AudioBackend::None);
}

// The game opens its device on another thread while the window is made: a
// sound played before the opening has ended waits for it and is heard (or
// plays silently without a card), never dropped; leaving at once is safe.
TEST(AudioDevice, OpeningInTheBackgroundServesTheFirstSound) {
    AudioSystem::startInBackground();
    auto sound = Sound::fromPCM("beep", std::vector<std::int16_t>(4410, 1000), 1, 44100);
    auto ch = sound->play(0, 0, {0.0, 0.0});
    ASSERT_TRUE(ch);
    EXPECT_FALSE(AudioSystem::opening());
    EXPECT_TRUE(AudioSystem::backend() == AudioBackend::Device || AudioSystem::backend() == AudioBackend::Headless);
    EXPECT_EQ(AudioSystem::usesOpenAL(), AudioSystem::backend() == AudioBackend::Device);
    EXPECT_EQ(AudioSystem::playingCount(), 1);
    EXPECT_TRUE(ch->isPlaying());
    AudioSystem::update();
    ch->stop();
    EXPECT_EQ(AudioSystem::playingCount(), 0);
    AudioSystem::shutdown();
    EXPECT_EQ(AudioSystem::backend(), AudioBackend::None);

    for (int i = 0; i < 3; ++i) {  // ended before the device is taken over, and opened again
        AudioSystem::startInBackground();
        AudioSystem::shutdown();
        EXPECT_FALSE(AudioSystem::opening());
        EXPECT_EQ(AudioSystem::backend(), AudioBackend::None);
    }
}

// The frame's update never waits for the device; once the opening has ended,
// the output is taken over and serves sounds like a synchronous start.
TEST(AudioDevice, FramesRunWhileTheDeviceOpens) {
    AudioSystem::startInBackground();
    while (AudioSystem::opening()) {  // ends once the thread has finished
        AudioSystem::update();
        std::this_thread::yield();
    }
    EXPECT_TRUE(AudioSystem::backend() == AudioBackend::Device || AudioSystem::backend() == AudioBackend::Headless);
    auto sound = Sound::fromPCM("beep", std::vector<std::int16_t>(441, 1000), 1, 44100);
    auto ch = sound->play(0, 0, {0.0, 0.0});
    ASSERT_TRUE(ch);
    ch->stop();
    AudioSystem::shutdown();
}
