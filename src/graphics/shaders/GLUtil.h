#pragma once
// GLUtil: the engine's handle on the GL context and its texture size limit,
// and texture operations for the resource loaders. initialize runs once,
// when the engine is made on a GL context (nothing happens without one, so
// the headless backend keeps textureMaxSize empty).
#include <memory>
#include <optional>

namespace platform::display {
class BitmapData;
}

namespace velmora {

class GLUtil {
public:
    static constexpr int MAX_TEXTURE_CAP = 4096;
    // Set by initialize when a GL context was current.
    static bool gl;
    // Half of GL_MAX_TEXTURE_SIZE, at most MAX_TEXTURE_CAP; empty before initialize.
    static std::optional<int> textureMaxSize;

    // Once: reads the context's largest texture (traced) when one is current.
    static void initialize();
    // The largest render-target side the passes use (no limit known: 0).
    static int textureLimit() { return textureMaxSize.value_or(0); }

    // Makes the image's GPU copy; with disposeSoftwareBuffer its memory copy
    // goes then (only once the GPU copy exists: an image is never left with neither).
    static void uploadTexture(platform::display::BitmapData& image, bool disposeSoftwareBuffer);
    // Releases the image's memory copy: it keeps only its GPU copy.
    static void disposeSoftwareBuffer(platform::display::BitmapData& image);
    // A size x size image that lives on the GPU only (on the CPU without a renderer).
    static std::shared_ptr<platform::display::BitmapData> createNewTexture(int size);
    // Drops the image's GPU copy; its version changes (an image without its
    // memory copy is no longer drawn).
    static void clearTexture(platform::display::BitmapData& image);

    static void resetStatics();
};

}  // namespace velmora
