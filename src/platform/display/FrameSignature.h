#pragma once
#include <cstdint>

namespace platform::display {

class Stage;

// A 64-bit digest of everything that decides the picture of a frame: the
// stage's colour and the viewport, and for every object that would be drawn
// its kind, transform, alpha, colour transform, blend mode, filters, clip
// and mask, and its content (an image and its pixels' version, the vector
// commands, the tiles, the state of an object that draws itself). It is
// read from the objects themselves, not from change notifications, so no
// setter can forget to report a change. Two frames with the same signature
// draw the same picture; an object that draws itself and cannot say what
// it would draw makes every signature new.
class FrameSignature {
public:
    static std::uint64_t of(const Stage& stage, int viewportWidth, int viewportHeight);
};

}  // namespace platform::display
