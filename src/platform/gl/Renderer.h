#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/BitmapData.h"

namespace platform::display {

class DisplayObject;
class Stage;

// Draws the display tree with OpenGL ES 2.0 on the context current at
// construction (the window's, or an offscreen one). A frame for the window
// goes straight into the window's framebuffer; otherwise (an offscreen
// context, another framebuffer bound by the caller, a frame kept readable)
// it goes into the renderer's own frame texture, which is then copied into
// the caller's framebuffer when that is complete. readPixels reads the frame.
//
// Images are uploaded premultiplied and read back unpremultiplied; the GPU
// copy of an image follows its CPU pixels by version. Bitmaps and tiles that
// share a texture are drawn in one batch; vector drawing is tessellated and
// cached per Graphics version.
class Renderer : public BitmapDrawBackend {
public:
    // Needs a current GLES 2 context; throws std::runtime_error when the
    // shaders cannot be built.
    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Renders the stage, cleared to its colour, at viewportW x viewportH
    // stage pixels, and shows the frame in the framebuffer that is bound at
    // the call, when that framebuffer is complete.
    //
    // After render(), the framebuffer bound at the call is bound, the
    // viewport is (0, 0, viewportW, viewportH) and the scissor test is off;
    // after readPixels() and a BitmapData.draw through this renderer, the
    // framebuffer, viewport and scissor (test and box) are as they were at
    // the call. After each, blending is of premultiplied colour (one, one
    // minus source alpha, added), no program is in use, texture unit 0 is
    // active with no texture bound on units 0 to 2, no array or element
    // buffer is bound and no vertex attribute array is enabled. (An object
    // drawing with its own GL calls finds the same, RenderEvent.h.)
    void render(Stage& stage, int viewportW, int viewportH);
    // The last frame as an image (opaque). When that frame went straight to
    // the window, the same stage is drawn again into the frame texture.
    std::shared_ptr<BitmapData> readPixels() const;
    // Keeps every frame in the frame texture (then copied to the window), for
    // callers that read frames often.
    void setFrameReadable(bool on);
    bool saveScreenshot(const std::string& path) const;

    // Makes BitmapData::draw go through this renderer (until it is destroyed).
    void installAsDrawBackend();

    bool draw(BitmapData& target, const DisplayObject* sourceObject, const BitmapData* sourceImage,
              const Matrix& matrix, const ColorTransform* colorTransform, BlendMode blendMode,
              const Rectangle* clipRect, bool smoothing) override;

    // The next frame has an object that draws with its own GL calls: that
    // frame, too, goes into the frame texture rather than straight into the
    // window, without first starting there (RenderEvent.h).
    void expectCustomDrawing();

    // Quads of a batch that later quads of full alpha cover are left out,
    // or drawn smaller, which changes no pixel; nothing is left out in a
    // multisampled window. By default a batch is culled only where that is
    // expected to pay (the later quads' opaque texels cover the batch
    // densely enough to save more shading than the culling costs); on or
    // off: every batch, or none (every quad drawn whole, to compare);
    // std::nullopt: back to the default.
    void setOverdrawCulling(std::optional<bool> on);
    // With culling on, a quad that later quads of full alpha cover in part
    // may be drawn in pieces around what they cover. By default only where
    // that pays: a software GL shading pixels with few threads; on or off:
    // always or never. No pixel changes either way: every quad's pixels take
    // their texels from the quad's own map of the target at the pixel's
    // centre (where fragment shaders have full floats), drawn whole or not.
    void setDrawingInPieces(bool on);
    // A digest of the settings above: equal digests draw a tree the same
    // way, so a still picture is kept only while this stays the same.
    std::uint64_t settingsSignature() const;

    // Forgets the cached GL state, after GL calls made by others.
    void invalidateState();

    // What the last frame issued, including the copy of the frame to the
    // caller's framebuffer when there was one.
    struct Stats {
        int drawCalls = 0;   // GL draw calls
        int quads = 0;       // quads drawn: bitmaps, tiles, group pictures, the frame's copy
        int triangles = 0;   // vector triangles
        int groups = 0;      // objects composited through an offscreen group
        int uploads = 0;     // images whose pixels went to the GPU
        int hidden = 0;      // quads left out: later quads of full alpha cover all they would draw
        int cut = 0;         // quads drawn in pieces (or smaller) around what later quads cover
    };
    const Stats& lastFrameStats() const;
    // Images whose pixels went to the GPU since the renderer was made (in
    // frames and in draws into images).
    long texturesUploaded() const;

    // The frame's texture and framebuffer (for passes that read the frame;
    // filled when the frame is not drawn straight into the window).
    unsigned frameTexture() const;
    unsigned frameFramebuffer() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::display
