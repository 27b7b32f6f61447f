#pragma once
// A bitmap font: glyph rectangles cut out of one page image, with offsets and
// advances per character code, read from an AngelCode description (XML form).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Tilemap.h"
#include "platform/display/Tileset.h"

namespace pugi {
class xml_document;
}

namespace velmora {

struct FontSymbol {
    int xoffset = 0;
    int yoffset = 0;
    int xadvance = 0;
    int tileID = 0;
};

class BitmapFont {
public:
    BitmapFont() = default;

    // Reads the description's "common" line height and its "char" records.
    // With no image the font stays empty. A number outside what an image
    // can hold throws std::runtime_error naming the element and the field,
    // and leaves the font empty.
    BitmapFont& loadAngelCode(std::shared_ptr<platform::display::BitmapData> image, const pugi::xml_document& doc);
    void setGlyph(int code, platform::display::Rectangle rect, int tileID, int xoffset = 0, int yoffset = 0,
                  int xadvance = 0);
    // Loads the glyph cells of a strip (see prepareBitmapData) as the letters, in order.
    BitmapFont& loadPixelizer(const platform::display::BitmapData& strip, std::string_view letters);
    // The glyph cells of a strip: bands of cells on a background of the colour
    // of pixel (0, 0). Appends their rectangles; returns a copy of the strip
    // with the background made transparent.
    std::shared_ptr<platform::display::BitmapData> prepareBitmapData(const platform::display::BitmapData& strip,
                                                                     std::vector<platform::display::Rectangle>& rects);
    // Lays out one line of text as tiles from (x, y): one tile per visible
    // glyph. An opacity, place or scale that is no number, or a line whose
    // glyphs would stand beyond a double, is traced and lays out nothing
    // (renderToImg's too, which also draws nothing at a scale of 0 or less).
    void render(platform::display::Tilemap& tilemap, std::string_view text, double alpha, double x, double y,
                int letterSpacing, double fontScale) const;

    // Draws one line of text into the image from (x, y): each glyph's
    // rectangle is copied straight from the page (so the pixels are the same
    // with or without a renderer), scaled by fontScale, faded by alpha and,
    // with useColor, its red, green and blue multiplied by colour's (0xRRGGBB).
    void renderToImg(platform::display::BitmapData& image, std::string_view text, std::uint32_t colour, double alpha,
                     double x, double y, int letterSpacing, double fontScale, bool useColor = true) const;

    // Width in pixels: advances times fontScale, rounded, plus letterSpacing
    // between characters ("~xHHHH" escapes stand for one character),
    // saturated to the Int range; 0, traced, for a scale that is no number.
    int getTextWidth(std::string_view text, int letterSpacing = 0, double fontScale = 1) const;
    int getFontHeight() const { return _maxHeight; }
    int numLetters() const { return _num_letters; }
    const std::shared_ptr<platform::display::Tileset>& getTileset() const { return _tileset; }
    const FontSymbol* glyph(int code) const;
    // True when s occurs in the font's characters as written (_glyphString).
    bool containsCharacter(std::string_view s) const;
    void reset();
    void dispose();

    // Glyph record by character code.
    std::map<int, FontSymbol> _glyphs;
    // Glyphs set (a code set twice counts twice).
    int _num_letters = 0;
    // The page image with one rectangle per glyph, in the order the glyphs were set.
    std::shared_ptr<platform::display::Tileset> _tileset;
    // The font's characters in load order (UTF-8).
    std::string _glyphString;
    // The tallest glyph: its height plus its y offset.
    int _maxHeight = 0;
    bool isDefault = false;
    int lineSpacing = 0;

    // The font store, by name.
    static std::map<std::string, std::shared_ptr<BitmapFont>> _storedFonts;
    // The origin of the copies into an image.
    static const platform::display::Point ZERO_POINT;

    static void store(const std::string& name, std::shared_ptr<BitmapFont> font);
    static std::shared_ptr<BitmapFont> fetch(const std::string& name);
    static void resetStatics();

private:
    // Traces and answers true when the arguments, or the glyphs they place, are no number.
    bool refusedPlaces(const char* operation, std::string_view text, double alpha, double x, double y,
                       int letterSpacing, double fontScale) const;
    // Calls f(code, rawLength) for each character of the text, escapes resolved.
    template <class F>
    static void walk(std::string_view text, F f);
};

}  // namespace velmora
