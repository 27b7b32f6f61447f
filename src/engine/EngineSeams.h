#pragma once
// The engine's calls into input, which the input subsystem fills; an empty
// slot is skipped (or gives the neutral answer noted).
//
// Class-level state: reset by resetStatics.
#include <functional>
#include <string>
#include <vector>

namespace velmora {

struct MouseState {
    double x = 0;  // root-view pixels (scene pixels times the asset scale)
    double y = 0;
    bool down = false;
    bool pressed = false;   // since the last step
    bool released = false;  // since the last step
};

struct EngineSeams {
    static std::function<void()> inputEnable;
    static std::function<void(const std::string& control, const std::vector<int>& keyCodes)> inputDefine;
    // The end of a fixed step (clears per-step flags, recomputes the mouse position).
    static std::function<void()> inputUpdate;
    static std::function<MouseState()> mouse;  // empty: no mouse activity
    static std::function<bool(const std::string& control)> inputPressed;
    static std::function<bool(const std::string& control)> inputReleased;

    static void resetStatics();
};

}  // namespace velmora
