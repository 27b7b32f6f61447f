#pragma once
// What the resources need of the asset front-end: images, texts, bytes and
// sounds by asset path, null when there is no such asset, the file path of an
// asset (for music, streamed from its file), and the GPU upload that lets
// an image drop its memory copy. SEAM: each function can be replaced (tests
// serve assets from memory); by default the platform's asset front-end
// (platform::utils::Assets) serves them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::display {
class BitmapData;
}
namespace platform::media {
class Sound;
}

namespace velmora {

struct ResourceAssets {
    using Image = std::shared_ptr<platform::display::BitmapData>;
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

    // An image by asset path (decoded fresh unless useCache); null when missing.
    // Throws naming the path when the file is not a readable image.
    static std::function<Image(const std::string& path, bool useCache)> getBitmapData;
    static std::function<std::optional<std::string>(const std::string& path)> getText;
    static std::function<Bytes(const std::string& path)> getBytes;
    // A decoded sound effect; one without data when the file cannot be read.
    static std::function<std::shared_ptr<platform::media::Sound>(const std::string& path)> getSound;
    // The file an asset is read from (the asset path itself when none is registered).
    static std::function<std::string(const std::string& path)> getPath;
    // Makes the GPU copy of an image (the renderer sets it); null: no GPU.
    static std::function<void(platform::display::BitmapData&)> uploadTexture;

    // Back to the defaults.
    static void resetStatics();
};

}  // namespace velmora
