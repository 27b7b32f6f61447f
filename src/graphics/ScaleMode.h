#pragma once
// How the root view fits the game to the window.
#include <string>
#include <string_view>

namespace velmora {

class ScaleMode {
public:
    static constexpr int NO_SCALING = 0;
    static constexpr int FULLSCREEN = 1;
    static constexpr int STRETCH_TO_FIT = 2;
    static constexpr int SCALE_TO_FIT_LETTERBOX = 3;
    static constexpr int SCALE_TO_FIT_FILL = 4;
    static constexpr int SCALE_TO_FIT_FULLSCREEN = 5;

    // Exact, case-sensitive names; anything else is NO_SCALING.
    static int fromString(std::string_view text);
    // The name of a mode; unknown values are "NO_SCALING".
    static std::string toString(int mode);
    static int _new(int value) { return value; }
};

}  // namespace velmora
