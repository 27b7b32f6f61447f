/*
 * Holds the replaceable functions through which assets are fetched, each preset to a default that
 * asks the platform's asset front-end. Callers go through the static slots, so assigning one
 * changes the behaviour for all of them until resetStatics() restores it.
 */
#include "models/resource/ResourceAssets.h"

#include "platform/display/BitmapData.h"
#include "platform/media/Sound.h"
#include "platform/utils/Assets.h"

namespace velmora {

namespace {

// The defaults go through the platform's asset front-end.
ResourceAssets::Bytes readFile(const std::string& path) {
    auto bytes = platform::utils::Assets::getBytes(path);
    if (!bytes) return nullptr;
    // The result points at the inner vector but owns the whole byte object, which keeps the data
    // alive without a copy.
    return ResourceAssets::Bytes(bytes, &bytes->data());
}

ResourceAssets::Image defaultImage(const std::string& path, bool useCache) {
    return platform::utils::Assets::getBitmapData(path, useCache);
}

std::optional<std::string> defaultText(const std::string& path) { return platform::utils::Assets::getText(path); }

std::string defaultPath(const std::string& asset) {
    auto path = platform::utils::Assets::getPath(asset);
    return path ? *path : asset;
}

std::shared_ptr<platform::media::Sound> defaultSound(const std::string& asset) {
    // Calls defaultPath directly, not the getPath slot: replacing getPath alone does not change
    // where default sounds are read from.
    return platform::media::Sound::fromFile(defaultPath(asset));
}

}  // namespace

std::function<ResourceAssets::Image(const std::string&, bool)> ResourceAssets::getBitmapData = defaultImage;
std::function<std::optional<std::string>(const std::string&)> ResourceAssets::getText = defaultText;
std::function<ResourceAssets::Bytes(const std::string&)> ResourceAssets::getBytes = readFile;
std::function<std::shared_ptr<platform::media::Sound>(const std::string&)> ResourceAssets::getSound = defaultSound;
std::function<std::string(const std::string&)> ResourceAssets::getPath = defaultPath;
// Starts empty, and calling an empty std::function throws, so test it before use.
std::function<void(platform::display::BitmapData&)> ResourceAssets::uploadTexture;

// The upload slot becomes empty again, so it has to be set anew after a reset.
void ResourceAssets::resetStatics() {
    getBitmapData = defaultImage;
    getText = defaultText;
    getBytes = readFile;
    getSound = defaultSound;
    getPath = defaultPath;
    uploadTexture = nullptr;
}

}  // namespace velmora
