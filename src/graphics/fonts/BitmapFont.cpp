/*
 * Builds a font from an image, using either an XML description or a strip whose glyphs are set
 * apart by background pixels, then measures text and draws it as tiles or as pixels. Both loaders
 * end in setGlyph, which ties a character code to a rectangle of the tileset. Measuring and
 * drawing split text with walk and look each code up with glyph; drawing skips a code that has
 * none. Both drawing methods first ask refusedPlaces, so a line is drawn whole or not at all.
 * Fonts stored by name are shared by the whole class until resetStatics.
 */
#include "graphics/fonts/BitmapFont.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdint>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <pugixml.hpp>

#include "platform/Trace.h"
#include "platform/display/Tileset.h"
#include "utils/Numbers.h"

namespace velmora {

namespace {

// A code point as UTF-8.
void appendUtf8(std::string& out, long code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        // The lead byte marks the length and each later byte holds six bits, the lowest last: 0xE9
        // becomes 0xC3 0xA9.
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// A font's sizes and offsets are pixels of its image, and an image is at
// most this wide and high; sums of them then stay far inside an int.
constexpr long MAX_PIXELS = 16384;
// Unicode's last code point.
constexpr long MAX_CODE = 0x10FFFF;

// A number attribute of a description element, 0 when absent or not a
// number; a number outside [lo, hi] is refused with the element and field.
int intAttr(const pugi::xml_node& n, const char* name, long lo = -MAX_PIXELS, long hi = MAX_PIXELS) {
    // pugixml gives an empty string for an absent attribute, so strtol reads no digits and leaves
    // end at v. Text after a number is ignored: "12.7" gives 12.
    const char* v = n.attribute(name).value();
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an older ERANGE would make a good
    // number look out of range.
    errno = 0;
    long x = std::strtol(v, &end, 10);
    if (end == v) return 0;
    if (errno == ERANGE || x < lo || x > hi) {
        std::string where = n.name();
        // The element's id tells which char is at fault, and is left out when the id is itself the
        // refused field.
        if (auto id = n.attribute("id"); id && name != std::string_view("id")) where += std::string(" ") + id.value();
        throw std::runtime_error(where + ": " + name + " " + v + " is outside " + std::to_string(lo) + ".." +
                                 std::to_string(hi));
    }
    return static_cast<int>(x);
}

// Reads however many digits s holds; the caller cuts it to four. On false, code keeps the digits
// read so far, so the caller must set it again.
bool hex4(std::string_view s, int& code) {
    code = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        code = code * 16 + d;
    }
    return true;
}

// One UTF-8 code point from the front of s; its byte length in len.
int decodeUtf8(std::string_view s, size_t& len) {
    // s must not be empty, as its first byte is read unchecked.
    unsigned char c = static_cast<unsigned char>(s[0]);
    // The top bits of the lead byte give the length: 110 is two, 1110 three, 11110 four. A stray
    // continuation byte counts as one byte with its own value, so walk moves on by at least one
    // byte.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the text is read as a single byte, which keeps the loop
    // below inside s.
    if (n > static_cast<int>(s.size())) n = 1;
    // The shifted mask keeps the lead's own bits, 0x1F for two bytes: 0xC3 0xA9 gives 3, then 3 <<
    // 6 | 0x29, which is 0xE9.
    int code = n == 1 ? c : c & (0x7F >> n);
    for (int i = 1; i < n; ++i) code = (code << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    len = static_cast<size_t>(n);
    return code;
}

}  // namespace

std::map<std::string, std::shared_ptr<BitmapFont>> BitmapFont::_storedFonts;
const platform::display::Point BitmapFont::ZERO_POINT{0, 0};

// Calls f with the code of each character and the bytes it takes in text. An escape such as ~x0041
// is one character (65) of six bytes; bad digits give code 0, and one cut short by the end is read
// as plain characters. UTF-8 characters take at most four bytes, so getTextWidth can tell an
// escape by its length of 6.
template <class F>
void BitmapFont::walk(std::string_view text, F f) {
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '~' && i + 1 < text.size() && text[i + 1] == 'x' && i + 6 <= text.size()) {
            int code = 0;
            if (!hex4(text.substr(i + 2, 4), code)) code = 0;
            f(code, size_t{6});
            i += 6;
            continue;
        }
        size_t len = 1;
        int code = decodeUtf8(text.substr(i), len);
        f(code, len);
        i += len;
    }
}

BitmapFont& BitmapFont::loadAngelCode(std::shared_ptr<platform::display::BitmapData> image,
                                      const pugi::xml_document& doc) {
    reset();
    if (!image) return *this;
    _tileset = std::make_shared<platform::display::Tileset>(std::move(image));
    try {
        // The node is kept and read after the loop, so common and chars may stand in either order.
        // Without a chars element it stays null, which pugixml walks as empty.
        pugi::xml_node chars;
        for (pugi::xml_node font : doc.children("font")) {
            for (pugi::xml_node child : font.children()) {
                if (child.type() != pugi::node_element) continue;
                std::string_view name = child.name();
                if (name == "common") lineSpacing = intAttr(child, "lineHeight", 0, MAX_PIXELS);
                else if (name == "chars") chars = child;
            }
        }
        // Numbers the glyphs in the order setGlyph adds their rectangles to the new tileset; the
        // two must stay in step for a tile ID to find its own rectangle.
        int tile = 0;
        for (pugi::xml_node c : chars.children("char")) {
            int x = intAttr(c, "x", 0, MAX_PIXELS), y = intAttr(c, "y", 0, MAX_PIXELS);
            int w = intAttr(c, "width", 0, MAX_PIXELS), h = intAttr(c, "height", 0, MAX_PIXELS);
            int xoff = intAttr(c, "xoffset"), yoff = intAttr(c, "yoffset"), id = intAttr(c, "id", 0, MAX_CODE);
            int adv = intAttr(c, "xadvance");
            appendUtf8(_glyphString, id);
            // A glyph wider than its advance would run under the next one, so it starts at the pen
            // and advances by its width: width 10, advance 7, offset -2 becomes advance 10, offset
            // 0.
            if (w > adv) {
                adv = w;
                xoff = 0;
            }
            // The description's own offset for these two codes is dropped, so it cannot push
            // _maxHeight far beyond the glyph's height.
            if (id == ' ' || id == 0) yoff = 1;
            setGlyph(id, platform::display::Rectangle(x, y, w, h), tile, xoff, yoff, adv);
            ++tile;
        }
    } catch (const std::runtime_error&) {
        // No half-loaded font is left behind when an attribute is refused. reset leaves
        // lineSpacing alone, so it is cleared separately.
        reset();
        lineSpacing = 0;
        throw;
    }
    return *this;
}

// A repeated code replaces the earlier symbol, but its rectangle is still added, which keeps later
// tile IDs in step. _num_letters counts calls, not distinct codes.
void BitmapFont::setGlyph(int code, platform::display::Rectangle rect, int tileID, int xoffset, int yoffset,
                          int xadvance) {
    // renderToImg limits its source pixel to width - 1 and height - 1, which would be negative for
    // an empty rectangle.
    if (rect.width == 0) rect.width = 1;
    if (rect.height == 0) rect.height = 1;
    if (_tileset) _tileset->addRect(rect);
    _glyphs[code] = FontSymbol{xoffset, yoffset, xadvance, tileID};
    ++_num_letters;
    // In doubles, the tallest saturated at the largest Int: any offset a
    // caller gives is an Int, and the sum with the height may not be one.
    const double h = std::floor(rect.height) + yoffset;
    constexpr double tallest = std::numeric_limits<int>::max();
    // The height is measured from the top of the line, so a glyph 12 high with an offset of 3
    // counts as 15.
    if (h > _maxHeight) _maxHeight = static_cast<int>(std::min(h, tallest));
}

BitmapFont& BitmapFont::loadPixelizer(const platform::display::BitmapData& strip, std::string_view letters) {
    // This must come before prepareBitmapData, which already raises _maxHeight while it finds the
    // cells.
    reset();
    std::vector<platform::display::Rectangle> rects;
    auto prepared = prepareBitmapData(strip, rects);
    _tileset = std::make_shared<platform::display::Tileset>(std::move(prepared));
    _glyphString = std::string(letters);
    std::vector<int> codes;
    // walk makes an escape in letters count as one character, matching one cell of the strip.
    walk(letters, [&](int code, size_t) { codes.push_back(code); });
    // Cells beyond the letters have no character; letters beyond the cells have no glyph.
    const size_t n = std::min(codes.size(), rects.size());
    // The advance is the bare cell width, so any gap between drawn letters comes from
    // letterSpacing.
    for (size_t i = 0; i < n; ++i)
        setGlyph(codes[i], rects[i], static_cast<int>(i), 0, 0, static_cast<int>(std::floor(rects[i].width)));
    return *this;
}

// Scans the strip row by row for cells and returns a copy with the background cleared. The pixel
// at (0, 0) defines the background, so no glyph may cover it. A cell is measured along its top row
// and down its left column only, so both must be unbroken by background.
std::shared_ptr<platform::display::BitmapData> BitmapFont::prepareBitmapData(
    const platform::display::BitmapData& strip, std::vector<platform::display::Rectangle>& rects) {
    const int w = strip.width(), h = strip.height();
    const std::uint32_t background = strip.getPixel32(0, 0);
    int row = 0;
    while (row < h) {
        int tallest = 0;
        int x = 0;
        while (x < w) {
            if (strip.getPixel32(x, row) == background) {
                ++x;
                continue;
            }
            int right = x;
            while (right < w && strip.getPixel32(right, row) != background) ++right;
            int bottom = row;
            while (bottom < h && strip.getPixel32(x, bottom) != background) ++bottom;
            const int cellW = right - x, cellH = bottom - row;
            rects.emplace_back(x, row, cellW, cellH);
            _maxHeight = std::max(_maxHeight, cellH);
            tallest = std::max(tallest, cellH);
            x = right;
        }
        // Skips the tallest cell and one line below it: cells 8 and 10 high at row 1 lead to row
        // 12. On a line without cells tallest is 0, so the scan moves down by one.
        row += tallest + 1;
    }
    auto copy = strip.clone();
    // Only the colour is compared here, while the search for cells compares alpha too: a pixel
    // differing from the background in alpha alone can bound a cell and still be cleared.
    const std::uint32_t rgb = background & 0xFFFFFFu;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((copy->getPixel32(x, y) & 0xFFFFFFu) == rgb) copy->setPixel32(x, y, 0);
    return copy;
}

// Returns true when the caller must draw nothing. It repeats the pen steps of render and
// renderToImg, so a change to the layout there has to be made here as well.
bool BitmapFont::refusedPlaces(const char* operation, std::string_view text, double alpha, double x, double y,
                               int letterSpacing, double fontScale) const {
    if (numbers::refused(operation, "", {alpha, x, y, fontScale}, numbers::ANY, "the opacity, place or scale"))
        return true;
    // Finite arguments can still place a glyph beyond a double (a place near
    // the largest double, a huge scale): the whole line is refused first,
    // so that no glyph of it is drawn.
    bool placeable = true;
    double penX = x;
    walk(text, [&](int code, size_t) {
        const FontSymbol* g = glyph(code);
        if (!g) return;
        const double left = penX + g->xoffset * fontScale, top = y + g->yoffset * fontScale;
        double w = 0, h = 0;
        if (_tileset)
            if (const platform::display::Rectangle* r = _tileset->getRect(g->tileID)) {
                w = r->width * fontScale;
                h = r->height * fontScale;
            }
        penX += g->xadvance * fontScale + letterSpacing;
        // walk cannot be stopped early, so a flag records the failure. The pen is tested after its
        // advance, which covers the place of the next glyph.
        if (!numbers::allUsable({left, top, left + w, top + h, penX})) placeable = false;
    });
    if (placeable) return false;
    platform::trace(std::string(operation) + " refused: a glyph would stand beyond a double at this place and scale");
    return true;
}

// Adds one tile per glyph, with the place taken as the top left of the line. A space only moves
// the pen. Spacing is not scaled: advance 10 at scale 2 with spacing 1 moves the pen by 21.
void BitmapFont::render(platform::display::Tilemap& tilemap, std::string_view text, double alpha, double x, double y,
                        int letterSpacing, double fontScale) const {
    if (refusedPlaces("BitmapFont.render", text, alpha, x, y, letterSpacing, fontScale)) return;
    double penX = x;
    walk(text, [&](int code, size_t) {
        const FontSymbol* g = glyph(code);
        if (!g) return;
        if (code != ' ') {
            auto tile = std::make_shared<platform::display::Tile>(g->tileID, penX + g->xoffset * fontScale,
                                                                  y + g->yoffset * fontScale, fontScale, fontScale);
            tile->alpha = alpha;
            tilemap.addTile(std::move(tile));
        }
        penX += g->xadvance * fontScale + letterSpacing;
    });
}

namespace {

// Straight-alpha source over destination.
std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
    const std::uint32_t sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0) return dst;
    // Colours are weighted by their share of the coverage, then divided by the total because they
    // are stored unmultiplied. The early return for a source alpha of 0 keeps oa above zero.
    const double fs = sa / 255.0, fd = (dst >> 24) / 255.0 * (1 - fs), oa = fs + fd;
    auto ch = [&](int shift) {
        const double v = (((src >> shift) & 0xFF) * fs + ((dst >> shift) & 0xFF) * fd) / oa;
        return static_cast<std::uint32_t>(std::lround(v)) << shift;
    };
    return (static_cast<std::uint32_t>(std::lround(oa * 255)) << 24) | ch(16) | ch(8) | ch(0);
}

}  // namespace

// Samples the nearest page pixel for each destination pixel and blends it straight into the image,
// with the same pen steps as render.
void BitmapFont::renderToImg(platform::display::BitmapData& image, std::string_view text, std::uint32_t colour,
                             double alpha, double x, double y, int letterSpacing, double fontScale, bool useColor) const {
    if (refusedPlaces("BitmapFont.renderToImg", text, alpha, x, y, letterSpacing, fontScale)) return;
    // The scale is a divisor when destination pixels are mapped back to the page, so zero cannot
    // be used.
    if (fontScale <= 0) {
        platform::trace("BitmapFont.renderToImg refused: a font scale of " + Value::formatFloat(fontScale) +
                        " draws no glyph");
        return;
    }
    if (!_tileset || !_tileset->bitmapData() || !_tileset->bitmapData()->readable() || !image.readable()) return;
    // An opacity above 1 could push a pixel's alpha past 255, and the shift by 24 below would lose
    // the extra bits.
    alpha = std::clamp(alpha, 0.0, 1.0);
    const platform::display::BitmapData& page = *_tileset->bitmapData();
    const int W = image.width(), H = image.height();
    const std::uint32_t cr = (colour >> 16) & 0xFF, cg = (colour >> 8) & 0xFF, cb = colour & 0xFF;
    std::uint32_t* out = image.mutableData();
    double penX = x;
    walk(text, [&](int code, size_t) {
        const FontSymbol* g = glyph(code);
        if (!g) return;
        const platform::display::Rectangle* r = _tileset->getRect(g->tileID);
        if (code != ' ' && r) {
            // Destination pixels whose centres fall inside the scaled glyph.
            const double left = penX + g->xoffset * fontScale, top = y + g->yoffset * fontScale;
            const double right = left + r->width * fontScale, bottom = top + r->height * fontScale;
            // Left 2.3 and right 5.5 give 2 and 5, so pixels 2 to 4 are drawn. The clamp to the
            // image is done in doubles, since a far-off place would not fit the cast to int.
            const int x0 = static_cast<int>(std::clamp(std::ceil(left - 0.5), 0.0, double(W)));
            const int x1 = static_cast<int>(std::clamp(std::ceil(right - 0.5), 0.0, double(W)));
            const int y0 = static_cast<int>(std::clamp(std::ceil(top - 0.5), 0.0, double(H)));
            const int y1 = static_cast<int>(std::clamp(std::ceil(bottom - 0.5), 0.0, double(H)));
            for (int py = y0; py < y1; ++py) {
                // At scale 2 with top 0, rows 0 and 1 map to 0.25 and 0.75 and both read source
                // row 0. The limit stops rounding at the bottom edge from reading the row after
                // the glyph.
                const int sy = static_cast<int>(r->y) +
                               std::min(static_cast<int>((py + 0.5 - top) / fontScale), static_cast<int>(r->height) - 1);
                for (int px = x0; px < x1; ++px) {
                    const int sx = static_cast<int>(r->x) +
                                   std::min(static_cast<int>((px + 0.5 - left) / fontScale), static_cast<int>(r->width) - 1);
                    std::uint32_t p = page.getPixel32(sx, sy);
                    // The tint multiplies each channel, so white keeps the page's colours and
                    // black turns them black; the glyph's alpha is untouched.
                    if (useColor)
                        p = (p & 0xFF000000u) | ((((p >> 16) & 0xFF) * cr / 255) << 16) |
                            ((((p >> 8) & 0xFF) * cg / 255) << 8) | ((p & 0xFF) * cb / 255);
                    const auto a = static_cast<std::uint32_t>(std::lround((p >> 24) * alpha));
                    std::uint32_t& d = out[static_cast<size_t>(py) * static_cast<size_t>(W) + static_cast<size_t>(px)];
                    d = over((p & 0xFFFFFFu) | (a << 24), d);
                }
            }
        }
        penX += g->xadvance * fontScale + letterSpacing;
    });
    // An image without transparency must hold full alpha in every pixel, including those no glyph
    // touched.
    if (!image.transparent())
        for (int i = 0; i < W * H; ++i) out[i] |= 0xFF000000u;
}

// The pointer leads into _glyphs, so it must not be kept across a reset or dispose.
const FontSymbol* BitmapFont::glyph(int code) const {
    auto it = _glyphs.find(code);
    return it == _glyphs.end() ? nullptr : &it->second;
}

int BitmapFont::getTextWidth(std::string_view text, int letterSpacing, double fontScale) const {
    if (numbers::refused("BitmapFont.getTextWidth", "", {fontScale}, numbers::ANY, "the scale")) return 0;
    double sum = 0;
    walk(text, [&](int code, size_t) {
        // A character without a glyph adds no advance, though it still counts for the spacing
        // below.
        if (const FontSymbol* g = glyph(code)) sum += g->xadvance;
    });
    // Halves round up: a sum of 25 at scale 0.5 is 12.5 and gives 13.
    double width = std::floor(sum * fontScale + 0.5);
    // Spacing counts the raw characters, as the text was written.
    size_t length = 0;
    // An escape counts as the six characters it is written with, so "~x0041B" has length 7 and
    // gets six spacings.
    walk(text, [&](int, size_t raw) { length += raw == 6 ? 6 : 1; });
    if (length >= 2) width += static_cast<double>(length - 1) * letterSpacing;
    // Saturated: an extreme scale or spacing must not overflow the Int.
    if (!(width > -2147483648.0)) return std::isnan(width) ? 0 : std::numeric_limits<int>::min();
    // Casting a double outside the Int range is undefined, so both ends are settled before the
    // cast. The negated test above also catches NaN.
    if (width >= 2147483647.0) return std::numeric_limits<int>::max();
    return static_cast<int>(width);
}

// Compares bytes of the loaded letters, so a longer s matches only if its letters stand side by
// side in that order. An empty s is found in any font.
bool BitmapFont::containsCharacter(std::string_view s) const { return _glyphString.find(s) != std::string::npos; }

// Empties the font for a new load; lineSpacing is not touched.
void BitmapFont::reset() {
    _glyphs.clear();
    _num_letters = 0;
    _glyphString.clear();
    _maxHeight = 0;
    _tileset.reset();
}

// Afterwards glyph finds nothing, so text has no advance and draws nothing. _glyphString and
// _maxHeight keep their values, so containsCharacter still answers as before.
void BitmapFont::dispose() {
    _tileset.reset();
    _glyphs.clear();
    _num_letters = 0;
}

// A font already stored under the name is replaced, but lives on while someone else holds it.
void BitmapFont::store(const std::string& name, std::shared_ptr<BitmapFont> font) {
    _storedFonts[name] = std::move(font);
}

// Gives null for an unknown name and, unlike operator[], adds no entry for it.
std::shared_ptr<BitmapFont> BitmapFont::fetch(const std::string& name) {
    auto it = _storedFonts.find(name);
    return it == _storedFonts.end() ? nullptr : it->second;
}

void BitmapFont::resetStatics() { _storedFonts.clear(); }

}  // namespace velmora
