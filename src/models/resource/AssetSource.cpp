/*
 * Supplies the fallbacks an asset source inherits and the one source backed by the platform's
 * asset libraries. The base sound() finds its file through the virtual path(), so a source that
 * overrides only path() redirects its sounds as well.
 */
#include "models/resource/AssetSource.h"

#include "platform/display/BitmapData.h"
#include "platform/media/Sound.h"
#include "platform/utils/Assets.h"

namespace velmora {

std::shared_ptr<platform::media::Sound> AssetSource::sound(const std::string& asset) {
    return platform::media::Sound::fromFile(path(asset));
}

std::string AssetSource::path(const std::string& asset) { return asset; }

bool AssetSource::uploadTexture(platform::display::BitmapData&) { return false; }

namespace {

// Serves what the asset libraries registered at start-up hold.
class PlatformAssets final : public AssetSource {
public:
    Image image(const std::string& path, bool useCache) override {
        return platform::utils::Assets::getBitmapData(path, useCache);
    }
    std::optional<std::string> text(const std::string& path) override { return platform::utils::Assets::getText(path); }
    Bytes bytes(const std::string& path) override {
        auto bytes = platform::utils::Assets::getBytes(path);
        if (!bytes) return nullptr;
        // Shares ownership of the platform's byte object while pointing at the vector inside it:
        // nothing is copied, and the data lives as long as the caller keeps the result.
        return Bytes(bytes, &bytes->data());
    }
    std::string path(const std::string& asset) override {
        auto path = platform::utils::Assets::getPath(asset);
        return path ? *path : asset;
    }
};

}  // namespace

AssetSource& AssetSource::platform() {
    // Built on the first call; every caller gets the same object.
    static PlatformAssets source;
    return source;
}

}  // namespace velmora
