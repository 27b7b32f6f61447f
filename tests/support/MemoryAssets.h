#pragma once
// Serves the resources' assets from memory for a test: PNG images made from
// BitmapData, texts and byte files by asset path. Game data reads from it
// when it is given at construction (Data::load(assets), or
// Data::createInMemory(resources, assets); EngineHarness does so for its
// minimal game). When it goes, the data still reading from it goes too, and
// the engine's asset scale is restored.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "models/resource/AssetSource.h"
#include "platform/display/BitmapData.h"

namespace velmora::test {

class MemoryAssets : public AssetSource {
public:
    MemoryAssets();
    ~MemoryAssets() override;
    MemoryAssets(const MemoryAssets&) = delete;
    MemoryAssets& operator=(const MemoryAssets&) = delete;

    // Stores the image as PNG bytes (so that loading decodes it, as from a file).
    void addImage(const std::string& path, const platform::display::BitmapData& image);
    void addText(const std::string& path, std::string text);
    void addBytes(const std::string& path, std::vector<std::uint8_t> bytes);
    void remove(const std::string& path);

    // How often each path was asked for.
    std::map<std::string, int> requests;

    Image image(const std::string& path, bool useCache) override;
    std::optional<std::string> text(const std::string& path) override;
    Bytes bytes(const std::string& path) override;

private:
    std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> files_;
};

}  // namespace velmora::test
