#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// A straight (unpremultiplied) RGBA image, rows top to bottom, 4 bytes a pixel.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    RgbaImage() = default;
    RgbaImage(int w, int h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h) * 4, 0) {}
    std::uint8_t* at(int x, int y) { return &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4]; }
    const std::uint8_t* at(int x, int y) const {
        return &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    }
};

// PNG files of the content build. Errors throw std::runtime_error naming the file.
class PngFile {
public:
    static void write(const std::string& path, const RgbaImage& image);
    static RgbaImage read(const std::string& path);
    // Width and height from the header only.
    static std::pair<int, int> size(const std::string& path);
};

} // namespace tools
