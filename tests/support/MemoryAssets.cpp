/*
 * Keeps asset files as byte buffers in a map by path and serves them as bytes, text or decoded
 * images. The add methods fill the map, and a lookup of an unknown path yields null or no value.
 */
#include "support/MemoryAssets.h"

#include "engine/Engine.h"
#include "io/Data.h"

namespace velmora::test {

MemoryAssets::MemoryAssets() = default;

MemoryAssets::~MemoryAssets() {
    // Data never outlives the files it reads.
    if (Data::current() && &Data::assets() == this) Data::resetStatics();
    Engine::SCALE = 1;
    Engine::IMG_BASE = "1x";
}

AssetSource::Bytes MemoryAssets::bytes(const std::string& path) {
    // Counts the request before the lookup, so paths that are not found are counted too.
    ++requests[path];
    auto it = files_.find(path);
    return it == files_.end() ? nullptr : it->second;
}

std::optional<std::string> MemoryAssets::text(const std::string& path) {
    ++requests[path];
    auto it = files_.find(path);
    if (it == files_.end()) return std::nullopt;
    return std::string(it->second->begin(), it->second->end());
}

// The cache flag is ignored: each call decodes the PNG bytes anew.
AssetSource::Image MemoryAssets::image(const std::string& path, bool) {
    ++requests[path];
    auto it = files_.find(path);
    if (it == files_.end()) return nullptr;
    return platform::display::BitmapData::fromPNG(*it->second, path);
}

void MemoryAssets::addImage(const std::string& path, const platform::display::BitmapData& image) {
    files_[path] = std::make_shared<const std::vector<std::uint8_t>>(image.encodePNG());
}

void MemoryAssets::addText(const std::string& path, std::string text) {
    files_[path] = std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
}

void MemoryAssets::addBytes(const std::string& path, std::vector<std::uint8_t> bytes) {
    // Adding a path again puts a new buffer in place; the old buffer's contents are never changed.
    files_[path] = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

void MemoryAssets::remove(const std::string& path) { files_.erase(path); }

}  // namespace velmora::test
