#pragma once
// DefaultFontGenerator: the engine's built-in pixel font, drawn from a glyph
// table compiled into the program, stored as the bitmap font "default" (the
// font text labels use when they are given none).
namespace velmora {

class DefaultFontGenerator {
public:
    // Builds the built-in font and stores it under "default".
    static void generateAndStoreDefaultFont();
};

}  // namespace velmora
