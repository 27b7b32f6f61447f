#pragma once
// Transition: the base of the scene-change effects (a leave effect over the
// old scene, an enter effect over the new one). A timed effect with a
// duration in seconds, an active flag (set by start) and a complete flag (set
// by stop, which every effect's tween calls at its end). The base itself draws
// nothing: the engine uses bare transitions when a change asks for no effect.
//
// Duration 0 makes a transition active and complete at once. A bare
// transition of another duration never completes by itself. A duration that
// is no number (NaN, infinite) is traced and made 0.
#include <string>

#include "utils/Object.h"

namespace platform::display {
class Graphics;
}

namespace velmora {

class Transition : public Object {
public:
    static inline const std::string IN = "in";
    static inline const std::string OUT = "out";
    static inline const std::string THROUGH = "through";

    explicit Transition(double duration);
    ~Transition() override;

    double duration;  // seconds
    std::string direction;
    bool active = false;
    bool complete = false;

    // Builds the effect's display objects and starts its tween.
    virtual void start() {}
    // Removes the effect's display objects (harmless when there are none).
    virtual void cleanup() {}
    // Once per engine step (the step length in ms).
    virtual void update(double) {}
    // Once per frame; the engine passes no graphics (null).
    virtual void draw(platform::display::Graphics*) {}

    void stop() { complete = true; }
    void reset() { complete = false; }
    void deactivate() { active = false; }
    bool isActive() const { return active; }
    bool isComplete() const { return complete; }
    double getDuration() const { return duration; }

    // The tween length: the duration in ms, truncated toward zero (never negative).
    int durationMs() const;
};

}  // namespace velmora
