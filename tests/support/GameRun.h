#pragma once
// The built game run through ApplicationMain for a test or benchmark: from
// the build tree that holds the built assets, on the chosen application
// backend ("headless" or "offscreen"), with its configuration, headless
// sound and an injected clock, stepped by hand until its engine exists.
// Going, it resets everything the game set (application, engine, root view,
// configuration, data, seams, scripts, tweens, sound hooks, assets, clock)
// and returns to the former working folder, so the next game starts from
// nothing.
#include <filesystem>
#include <string>

#include "platform/Timer.h"

namespace velmora::testing {

class GameRun {
public:
    // startFrameMs: the clock's advance for each frame of the start-up.
    GameRun(const std::string& runDir, const std::string& backend, int startFrameMs);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Advances the clock by ms and runs one frame of the application.
    void frame(int ms);

    platform::ManualClock clock;

private:
    std::filesystem::path oldDir_;
};

}  // namespace velmora::testing
