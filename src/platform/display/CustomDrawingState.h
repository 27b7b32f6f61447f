#pragma once
#include <cstdint>

namespace platform::display {

// Implemented by a display object that draws itself ("renderOpenGL") and can
// tell what its next drawing would show, so that a frame it is in can be
// compared with the last one shown. Without it, every frame with the object
// on the stage is drawn.
class CustomDrawingState {
public:
    virtual ~CustomDrawingState() = default;
    // A digest of what the next drawing would show, the picture drawn
    // before it aside (the frame's signature holds that).
    virtual std::uint64_t customDrawingState() const = 0;
};

}  // namespace platform::display
