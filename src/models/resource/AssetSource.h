#pragma once
// Where the game's assets come from: images, texts, bytes and sounds by asset
// path (null when there is no such asset), the file an asset is read from
// (music is streamed from its file), and the GPU upload that lets an image
// drop its memory copy. The game data reads its files from one source and
// its resources reach the same one through it (Data::assets()); the
// platform's asset front-end serves the game, tests serve assets from memory.
#include <cstdint>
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

class AssetSource {
public:
    using Image = std::shared_ptr<platform::display::BitmapData>;
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

    virtual ~AssetSource() = default;

    // An image by asset path (decoded fresh unless useCache); null when missing.
    // Throws naming the path when the file is not a readable image.
    virtual Image image(const std::string& path, bool useCache) = 0;
    virtual std::optional<std::string> text(const std::string& path) = 0;
    virtual Bytes bytes(const std::string& path) = 0;
    // A decoded sound effect; one without data when the file cannot be read.
    // By default: decoded from the file path(asset) names.
    virtual std::shared_ptr<platform::media::Sound> sound(const std::string& asset);
    // The file an asset is read from; by default the asset path itself.
    virtual std::string path(const std::string& asset);
    // Makes the GPU copy of an image so that its pixels can be dropped; false
    // when no copy was made (by default: there is no GPU here), and the image
    // keeps its pixels.
    virtual bool uploadTexture(platform::display::BitmapData& image);

    // The platform's asset front-end (platform::utils::Assets): the game's source.
    static AssetSource& platform();
};

}  // namespace velmora
