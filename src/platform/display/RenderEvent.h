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
// The listener finds the whole picture drawn before it, in every frame, with
// any blending or reading of the framebuffer: frames straight into the
// window run bottom-up, so a frame that meets a listener there is drawn
// again through the renderer's frame texture, the listener running once, in
// that second drawing, as in the frames after it. Announcing the listener
// with renderer->expectCustomDrawing() before its first frame (when it is
// put on the stage) spares that first frame's restart; it changes no pixel.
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
