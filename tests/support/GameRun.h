#pragma once
// The built game run through ApplicationMain for a test or benchmark: from
// the build tree that holds the built assets, on the chosen application
// backend ("headless" or "offscreen"), with its configuration, headless
// sound (or sound mixed by OpenAL's loopback device, kept in `audio`) and
// an injected clock, stepped by hand until its engine exists.
// Going, it resets everything the game set (application, engine, root view,
// configuration, data, seams, scripts, tweens, sound hooks, assets, clock)
// and returns to the former working folder, so the next game starts from
// nothing.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Timer.h"

namespace velmora::testing {

class GameRun {
public:
    // startFrameMs: the clock's advance for each frame of the start-up.
    // loopbackAudio: the game's sound is mixed, each frame's share before
    // the frame runs, as an output device mixes while the game works.
    // clockStart: the clock's time when the game starts (a game that has run
    // for weeks).
    GameRun(const std::string& runDir, const std::string& backend, int startFrameMs, bool loopbackAudio = false,
            std::int64_t clockStart = 0);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Advances the clock by ms and runs one frame of the application.
    void frame(int ms);
    // Advances the clock by ms (the output mixing meanwhile) without a frame:
    // input notified after it happened that much later inside the frame.
    void pass(int ms);

    platform::ManualClock clock;
    // What the loopback output mixed since the start: stereo 16-bit frames
    // at AudioSystem::LOOPBACK_RATE.
    std::vector<std::int16_t> audio;

private:
    std::filesystem::path oldDir_;
    bool loopback_ = false;
    std::int64_t mixedMs_ = 0;
};

}  // namespace velmora::testing
