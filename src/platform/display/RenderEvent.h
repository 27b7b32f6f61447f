#pragma once
#include "platform/display/Event.h"
#include "platform/display/Matrix.h"

namespace platform::display {

class Renderer;

// Dispatched as "renderOpenGL" to a plain DisplayObject that listens for it,
// at its place in the drawing order. The listener finds `framebuffer` bound,
// the viewport over the whole target, the scissor test on with the object's
// clip (off when it has none), blending of premultiplied colour (one, one
// minus source alpha, added), no program, texture unit 0 active, no texture
// bound on units 0 to 2, no array or element buffer bound and no vertex
// attribute array enabled, whatever the renderer drew before it. It may
// make any GL call on the current context; the renderer restores its own
// state afterwards.
//
// A listener that reads or replaces what was drawn before it (blending with
// the destination's colour, GL_DST_* or GL_ZERO with GL_SRC_COLOR, reading
// or copying the framebuffer) is announced with
// renderer->expectCustomDrawing() before the first frame that draws it
// (when it is put on the stage): frames straight into the window run
// bottom-up, so the first such frame that meets an unannounced listener
// gives it a clear picture of its own, put onto the window after it with
// normal blending, where it finds transparent black. Announced, that frame
// and the later ones go through the renderer's frame texture, where the
// listener finds the whole picture drawn before it.
class RenderEvent : public Event {
public:
    RenderEvent(Renderer* renderer, const Matrix& matrix, double alpha, unsigned framebuffer, int targetWidth,
                int targetHeight)
        : Event(Event::RENDER_OPENGL),
          renderer(renderer),
          matrix(matrix),
          alpha(alpha),
          framebuffer(framebuffer),
          targetWidth(targetWidth),
          targetHeight(targetHeight) {}

    Renderer* renderer;
    // The object's content coordinates -> target pixels (y down).
    Matrix matrix;
    // The alpha multiplied down the tree.
    double alpha;
    // The GL framebuffer being drawn into, bound when the listener runs. Its
    // colour buffer is a texture whose row 0 is the top of the picture.
    unsigned framebuffer;
    int targetWidth;
    int targetHeight;
};

}  // namespace platform::display
