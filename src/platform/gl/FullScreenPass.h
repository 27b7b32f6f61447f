#pragma once
// One full-screen pass on the GPU: a render-target texture with its
// framebuffer, the quad that covers a target, and the drawing of the texture
// through a program. The engine's post-processing builds on it: the picture
// drawn so far is copied into the texture, then drawn through the effect's
// program into the next pass's texture or back into the frame.
//
// A pass works as GL counts rows, bottom-up: its texture holds the picture
// bottom row first, so that texture coordinate (0, 0), which the quad puts
// at clip (-1, -1), is the picture's bottom-left, and a program drawing
// into a pass's texture finds gl_FragCoord's first row at the picture's
// bottom, as in a window's framebuffer. The pictures around the passes
// (the renderer's frame and group textures) come top row first: the copy
// in turns the picture over, and a pass drawing into such a picture draws
// into a texture of its own first and turns that over into it.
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

    // Copies the picture in `framebuffer` (width x height, its top row at
    // row 0) into the texture, bottom row first, from the picture's top-left
    // corner, as much as fits.
    void copyFrom(unsigned framebuffer, int width, int height);

    // Draws the texture over all of `target` (width x height) through
    // `program`, whose uniforms `setUniforms` sends once the program is
    // bound; the target keeps its alpha (the result of clearing it to opaque
    // black first). With a null or unlinked program the texture is drawn
    // unchanged (a bypassed pass). The vertex slots are the program's
    // locations of the position and the texture coordinate.
    //
    // `target` is a picture whose top row is at row 0 (the frame), unless
    // `intoPass`: then it is another pass's framebuffer (bottom row first),
    // drawn straight. Either way the program runs over a bottom-up target.
    void draw(const GLProgram* program, int vertexSlot, int texCoordSlot, unsigned target, int width, int height,
              const std::function<void()>& setUniforms, bool intoPass = false);

    // Asks the window's renderer to draw its next frame into a framebuffer
    // a pass can read (not straight into the window).
    static void expectPicture();

private:
    // Draws `source` (the texture's size) over the viewport of the bound
    // framebuffer through `program` (copy_ or turn_), the target's alpha kept.
    void drawQuad(const GLProgram& program, int vertexSlot, int texCoordSlot, unsigned source,
                  const std::function<void()>& setUniforms);
    // Makes the spare texture when there is none (traced when it cannot).
    bool makeSpare();
    const GLProgram* copyProgram();
    const GLProgram* turnProgram();

    bool gl_ = false;
    unsigned buffer_ = 0;
    unsigned texture_ = 0;
    unsigned framebuffer_ = 0;
    unsigned status_ = 0;
    // A second texture of the same size, made when first needed: the
    // picture copied in, or the program's result, before it is turned over.
    unsigned spareTexture_ = 0;
    unsigned spareFramebuffer_ = 0;
    bool spareRefused_ = false;
    int width_ = 0, height_ = 0;
    std::unique_ptr<GLProgram> copy_;  // the plain program of a bypassed pass, made when first needed
    std::unique_ptr<GLProgram> turn_;  // the plain program that turns a picture over, made when first needed
};

}  // namespace platform::display
