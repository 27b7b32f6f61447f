#pragma once
#include "content/PngFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// Renders a TrueType font with FreeType into one bitmap-font page and its
// AngelCode description (XML form). Glyphs are drawn in the font's colour,
// optionally with an outline, on a transparent page.
class FontBaker {
public:
    struct Style {
        std::string fontFile;      // a TrueType file
        int pixelSize = 16;
        std::uint32_t color = 0xFFFFFFFF;   // 0xAARRGGBB
        int outline = 0;                    // outline radius in pixels
        std::uint32_t outlineColor = 0xFF000000;
    };

    struct Glyph {
        char32_t code = 0;
        int x = 0, y = 0, width = 0, height = 0;
        int xoffset = 0, yoffset = 0, xadvance = 0;
    };

    struct Baked {
        std::string face;
        int size = 0;
        int lineHeight = 0;
        int base = 0;
        RgbaImage page;
        std::vector<Glyph> glyphs; // in character order
    };

    // Throws std::runtime_error when the font cannot be read or lacks a character.
    static Baked bake(const Style& style, const std::vector<char32_t>& characters);

    // The AngelCode XML description; pageFile is the page image's file name.
    static std::string describe(const Baked& font, const std::string& pageFile);
};

} // namespace tools
