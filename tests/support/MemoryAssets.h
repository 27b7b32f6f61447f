#pragma once
// Serves the resources' assets from memory for a test: PNG images made from
// BitmapData, texts and byte files by asset path. Restores the defaults (and
// the engine's asset scale) when it goes.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"

namespace velmora::test {

class MemoryAssets {
public:
    MemoryAssets();
    ~MemoryAssets();
    MemoryAssets(const MemoryAssets&) = delete;
    MemoryAssets& operator=(const MemoryAssets&) = delete;

    // Stores the image as PNG bytes (so that loading decodes it, as from a file).
    void addImage(const std::string& path, const platform::display::BitmapData& image);
    void addText(const std::string& path, std::string text);
    void addBytes(const std::string& path, std::vector<std::uint8_t> bytes);
    void remove(const std::string& path);

    // How often each path was asked for.
    std::map<std::string, int> requests;

private:
    std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> files_;
};

}  // namespace velmora::test
