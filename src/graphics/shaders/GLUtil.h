#pragma once
// GLUtil: the engine's handle on the GL context and its texture size limit,
// and texture operations for the resource loaders. initialize runs once,
// when the engine is made on a GL context (nothing happens without one, so
// the headless backend keeps textureMaxSize empty).
//
// Our platform has no separate 3D context with rectangle textures: its
// renderer draws the stage into the window or into textures (the render
// targets of images and of the post-processing passes), so it stands for
// both the renderer and the 3D context. The renderer and the render context
// belong to the running application and go with it, so they are looked up
// when asked for rather than kept from initialize, where they would outlive
// an application that is gone.
#include <memory>
#include <optional>

namespace platform {
class WindowBackend;
namespace display {
class BitmapData;
class Renderer;
}  // namespace display
}  // namespace platform

namespace velmora {

class GLUtil {
public:
    static constexpr int MAX_TEXTURE_CAP = 4096;
    // Set by initialize when a GL context was current.
    static bool gl;
    // Half of GL_MAX_TEXTURE_SIZE, at most MAX_TEXTURE_CAP; empty before initialize.
    static std::optional<int> textureMaxSize;

    // The renderer that draws the stage (the running application's, else the
    // one images are drawn with); null without a GL context.
    static platform::display::Renderer* renderer();
    // The 3D context: the same renderer (see above).
    static platform::display::Renderer* context3D() { return renderer(); }
    // The render context: the running application's window backend when it
    // has a GL context, else null.
    static platform::WindowBackend* context();

    // Once: reads the context's largest texture (traced) when one is
    // current; then, when the renderer has not uploaded any image yet,
    // uploads a 1 x 1 transparent one, so that the first upload is not left
    // to the first frame.
    static void initialize();
    // The largest render-target side the passes use (no limit known: 0).
    static int textureLimit() { return textureMaxSize.value_or(0); }

    // Makes the image's GPU copy; with disposeSoftwareBuffer its memory copy
    // goes then (only once the GPU copy exists: an image is never left with neither).
    static void uploadTexture(platform::display::BitmapData& image, bool disposeSoftwareBuffer);
    // Releases the image's memory copy: it keeps only its GPU copy.
    static void disposeSoftwareBuffer(platform::display::BitmapData& image);
    // The largest texture side taken while the GL's own limit is unknown.
    static constexpr int MAX_TEXTURE_SIDE = 16384;
    // A size x size image that lives on the GPU only (on the CPU without a
    // renderer); a size below 1 is 1. A side beyond the GL's limit (or
    // MAX_TEXTURE_SIDE) is traced and answers null.
    static std::shared_ptr<platform::display::BitmapData> createNewTexture(int size);
    // Drops the image's GPU copy; its version changes (an image without its
    // memory copy is no longer drawn).
    static void clearTexture(platform::display::BitmapData& image);

    static void resetStatics();
};

}  // namespace velmora
