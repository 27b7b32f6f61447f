#pragma once
// Plays the built game headless as a player would: the application runs on
// the headless backend over the build tree's assets, with a seeded random
// source, an injected clock and a fresh temporary save store; clicks go
// through the window's real pointer path (move, press, release), so they
// reach the game exactly as the mouse does. The driver records the messages
// shouted to the scene and the trace lines.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/SaveStoreFolder.h"
#include "support/TraceRecorder.h"
#include "utils/Value.h"

namespace velmora {
class Actor;
}

namespace velmora::testing {

class GameRun;

class GameDriver {
public:
    struct Options {
        std::uint32_t seed = 1;
        // The scene to go to once the game has started (-1: stay where the game starts).
        int startScene = -1;
        // A save store "mySave" written before the start (its JSON text), if any.
        std::optional<std::string> store;
        // Game attributes set once the game has started, before startScene.
        std::vector<std::pair<std::string, Value>> attributes;
        // Milliseconds of one frame.
        int frameMs = 10;
        // The application backend: "offscreen" draws every frame (for pictures of the game).
        std::string backend = "headless";
        // The game's sound mixed by OpenAL's loopback device (see audio()), else kept silent.
        bool loopbackAudio = false;
    };

    GameDriver();
    explicit GameDriver(Options options);
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    // Runs frames of the application.
    void step(int frames = 1);
    // Runs frames for at least ms of game time.
    void runFor(int ms);
    // Runs frames until the condition holds (true) or maxMs of game time pass (false).
    bool waitUntil(const std::function<bool()>& condition, int maxMs = 30000);
    // Runs until the scene of that ID is the running one and no transition runs.
    bool waitForScene(int sceneID, int maxMs = 30000);
    // Switches to a scene (as a script would) and waits for it.
    bool gotoScene(int sceneID, int maxMs = 30000);
    int sceneID() const;
    // How much of the screen a scene change's fade hides now, as the player
    // sees it (0: nothing, 1: all of it).
    static double screenCover();

    // The pointer: moved to the actor's centre (or a scene point), pressed,
    // a frame run, released, a frame run. Returns false for a missing actor.
    bool click(Actor* actor);
    void clickAt(double sceneX, double sceneY);
    void moveTo(double sceneX, double sceneY);
    void press();
    void release();
    // The pointer moved there and pressed within one frame (as a touch
    // arrives), then the frame run.
    void pressAt(double sceneX, double sceneY);
    // The window loses the focus (the player clicks another window, the
    // button perhaps still held), a frame runs; it gets it back, a frame runs.
    void focusAway();
    // A key by platform key code: down, a frame, up, a frame.
    void key(int keyCode);

    // Clicks as a hand makes them while the game's frames are long (a slow
    // or busy machine): `count` clicks at the scene point (or the actor's
    // centre), the presses gapMs apart, each held holdMs, the first firstMs
    // from now. Each press and release happens at its own time inside a
    // frame and reaches the game, as the window's events do, when the next
    // frame starts. Frames run until the last release's frame ran.
    // The frames' lengths are taken in turn from `frames` (a hitch: one long
    // frame among shorter ones).
    struct HandClicks {
        int count = 2;
        int gapMs = 200;
        std::vector<int> frames = {150};
        int firstMs = 140;
        int holdMs = 60;
    };
    void handClicksAt(double sceneX, double sceneY, const HandClicks& clicks);
    bool handClicks(Actor* actor, const HandClicks& clicks);

    // Live actors of a type, in the engine's order.
    std::vector<Actor*> actorsOfType(int typeID) const;
    Actor* actorOfType(int typeID) const;  // the last live one, or nullptr

    Value attribute(const std::string& name) const;
    void setAttribute(const std::string& name, const Value& value);

    // Messages shouted to the scene since the start (or clear()), in order.
    const std::vector<std::string>& shouts() const { return shouts_; }
    int shoutCount(const std::string& message) const;
    const TraceRecorder& traces() const { return trace_; }
    bool traced(const std::string& part) const;  // a trace line containing part
    void clear();

    SaveStoreFolder& store() { return store_; }
    // The JSON text of the store file "mySave" ("" when there is none).
    std::string storeText() const;

    std::int64_t nowMs() const;
    // With loopbackAudio: every frame the output mixed since the start
    // (stereo 16-bit at AudioSystem::LOOPBACK_RATE).
    const std::vector<std::int16_t>& audio() const;

    // Called after every frame the driver runs (a test watching scene starts); empty: none.
    void onFrame(std::function<void()> watcher) { frameWatcher_ = std::move(watcher); }

private:
    void mapPointer();
    void pointerTo(double sceneX, double sceneY);

    Options options_;
    SaveStoreFolder store_;
    TraceRecorder trace_;
    std::unique_ptr<GameRun> run_;
    std::vector<std::string> shouts_;
    // Window pixels from scene pixels: window = origin + scene * scale (screen coordinates).
    bool mapped_ = false;
    double originX_ = 0, originY_ = 0, scaleX_ = 1, scaleY_ = 1;
    std::function<void()> frameWatcher_;
};

}  // namespace velmora::testing
