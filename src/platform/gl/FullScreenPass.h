#pragma once
// One full-screen pass on the GPU: a render-target texture with its
// framebuffer, the quad that covers a target, and the drawing of the texture
// through a program. The engine's post-processing builds on it: the picture
// drawn so far is copied into the texture, then drawn through the effect's
// program into the next pass's texture or back into the frame.
//
// Made without a current GL context (the headless backend), the pass is
// inert: it keeps its size and draws nothing.
#include <functional>
#include <memory>
#include <vector>

namespace platform::display {

class GLProgram;

class FullScreenPass {
public:
    // Framebuffer states reported by resize (GL's own numbers).
    static constexpr unsigned COMPLETE = 0x8CD5;
    static constexpr unsigned INCOMPLETE_ATTACHMENT = 0x8CD6;
    static constexpr unsigned UNSUPPORTED = 0x8CDD;

    // The quad: 6 vertices of (x, y, u, v), two triangles over clip space,
    // texture coordinate (0, 0) at clip (-1, -1).
    static std::vector<float> vertices();

    FullScreenPass();
    ~FullScreenPass();
    FullScreenPass(const FullScreenPass&) = delete;
    FullScreenPass& operator=(const FullScreenPass&) = delete;

    // Whether the pass was made with a GL context (and so draws).
    bool hasGl() const { return gl_; }

    // Replaces the texture by an empty one of width x height, each clamped
    // to 1 .. maxSize (maxSize <= 0: no limit). Returns the framebuffer's
    // status (0 without GL).
    unsigned resize(int width, int height, int maxSize);
    // Drops the texture (a later resize makes a new one).
    void dispose();
    int width() const { return width_; }
    int height() const { return height_; }
    // A texture whose framebuffer is complete: it can be drawn into.
    bool usable() const { return gl_ && texture_ != 0 && status_ == COMPLETE; }
    unsigned framebuffer() const { return framebuffer_; }

    // Copies the picture in `framebuffer` (width x height, row 0 first) into
    // the texture, from the top-left corner, as much as fits.
    void copyFrom(unsigned framebuffer, int width, int height);

    // Draws the texture over all of `target` (width x height) through
    // `program`, whose uniforms `setUniforms` sends once the program is
    // bound; the target keeps its alpha (the result of clearing it to opaque
    // black first). With a null or unlinked program the texture is drawn
    // unchanged (a bypassed pass). The vertex slots are the program's
    // locations of the position and the texture coordinate.
    void draw(const GLProgram* program, int vertexSlot, int texCoordSlot, unsigned target, int width, int height,
              const std::function<void()>& setUniforms);

    // Asks the window's renderer to draw its next frame into a framebuffer
    // a pass can read (not straight into the window).
    static void expectPicture();

private:
    bool gl_ = false;
    unsigned buffer_ = 0;
    unsigned texture_ = 0;
    unsigned framebuffer_ = 0;
    unsigned status_ = 0;
    int width_ = 0, height_ = 0;
    std::unique_ptr<GLProgram> copy_;  // the plain program of a bypassed pass, made when first needed
};

}  // namespace platform::display
