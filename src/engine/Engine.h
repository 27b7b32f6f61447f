#pragma once
// The engine object's class-level values that start-up, the configuration and
// the root view fill, and the seam through which the engine itself is built.
//
// SEAM: the engine object (scenes, frame loop, registries) is not here yet.
// Its code sets Engine::factory; until then start-up stops after the
// preloader with a trace line, and the operations below do nothing.
#include <functional>
#include <memory>
#include <string>

namespace platform::display {
class Stage;
}

namespace velmora {

class Universal;

class Engine {
public:
    virtual ~Engine() = default;

    static constexpr int STEP_SIZE_DEFAULT = 10;

    static int STEP_SIZE;          // fixed step in ms
    static double physicsScale;    // pixels per physics unit
    static double SCALE;           // the asset scale chosen by the root view
    static std::string IMG_BASE;   // its image folder, "1x" ... "4x"
    static double screenScaleX;
    static double screenScaleY;
    static bool DEBUG_DRAW;
    static bool NO_PHYSICS;
    static platform::display::Stage* stage;

    // The running engine; null until the root view has built one.
    static std::unique_ptr<Engine> engine;

    // Builds the engine on the root view (set by the engine's own code).
    using Factory = std::function<std::unique_ptr<Engine>(Universal& root)>;
    static Factory factory;

    // Statistics overlay on or off.
    virtual void setStatsVisible(bool) {}
    // Runs the root view's screen set-up again.
    virtual void reloadScreen() {}
    // Clears the physics debug drawing, if there is any.
    virtual void clearDebugDrawing() {}

    // Drops the engine and restores every class-level value (the factory stays).
    static void resetStatics();
};

}  // namespace velmora
