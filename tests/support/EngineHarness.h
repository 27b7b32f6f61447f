#pragma once
// A headless engine for tests: a stage without a window, a root view, an
// injected clock and seeded random numbers. The engine runs frame by frame
// as the test advances the clock; the trace log is recorded.
//
//   EngineHarness h;            // engine started on scene 0 at time 0
//   h.frame(16);                // 16 ms later: one "enterFrame"
//   h.run(1000, 16);            // one second of 16 ms frames
//
// By default the engine plays a minimal game written into memory assets
// (empty scenes 0 to 9 of the harness's size; see MinimalGame.h), loaded into
// the game data at construction; a test that brings its own game data turns
// `minimalGame` off and names its files in `assets` (or publishes the data itself). Input slots set before
// start() are in effect from the first scene load; the harness resets them,
// the game data and every class-level value it touched when it goes.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "platform/Timer.h"
#include "support/MemoryAssets.h"
#include "support/TraceRecorder.h"

namespace platform::display {
class Sprite;
class Stage;
}  // namespace platform::display

namespace velmora::testing {

class EngineHarness {
public:
    struct Options {
        int width = 640;
        int height = 480;
        int initSceneID = 0;
        std::uint32_t seed = 1;
        bool start = true;  // false: call start() after setting things up
        // Serve the minimal game of these scenes; false: the test serves its own data.
        bool minimalGame = true;
        // The test's own files (with minimalGame false): start() loads the
        // game data from them unless the published data already reads them.
        AssetSource* assets = nullptr;
        std::vector<int> sceneIDs = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        std::vector<int> sceneBehaviorIDs;  // attached to every scene of the minimal game
        StepRecorder* recorder = nullptr;   // hears the engine's stages
    };

    EngineHarness();
    explicit EngineHarness(Options options);
    ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    // Builds the engine on the root view (as the root view does once loading completes).
    Engine& start();
    Engine& engine() { return *Engine::engine; }
    bool started() const { return Engine::engine != nullptr; }

    // Advances the clock by ms, then dispatches one "enterFrame".
    void frame(std::int64_t ms);
    // Frames of frameMs until ms have passed.
    void run(std::int64_t ms, std::int64_t frameMs);

    platform::ManualClock clock;
    std::shared_ptr<platform::display::Stage> stage;
    std::shared_ptr<platform::display::Sprite> root;
    TraceRecorder trace;
    // The minimal game's files (null when the test serves its own data).
    std::unique_ptr<test::MemoryAssets> assets;

private:
    Options options_;
};

}  // namespace velmora::testing
