#pragma once
#include <string>

namespace tools {

// Renders an SVG file to a PNG of the SVG's own size with rsvg-convert.
class SvgRenderer {
public:
    // Throws std::runtime_error naming the SVG when the program is missing or fails.
    static void render(const std::string& svgPath, const std::string& pngPath);
};

} // namespace tools
