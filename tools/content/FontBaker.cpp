/*
 * Rasterises a set of characters with FreeType, packs them into one image and writes the matching
 * XML font description. bake() sorts the codes, copies each rendered glyph into its own cell with
 * room for the outline, places the cells on shelves and then blends fill over outline into the
 * page. Cells stay in code order throughout, while packing works through a separate list of
 * indices. describe() needs only the finished Baked value and the page's file name.
 */
#include "content/FontBaker.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace tools {

namespace {

// Owns the FreeType instance. If initialisation fails the constructor throws, so the destructor
// never runs on a handle that was not created.
struct Library {
    FT_Library lib = nullptr;
    Library() {
        if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("FreeType: cannot initialise");
    }
    ~Library() { FT_Done_FreeType(lib); }
};

// Owns the first face (index 0) of a font file. It must be destroyed before its Library, because
// FT_Done_FreeType also releases the faces that belong to it.
struct Face {
    FT_Face face = nullptr;
    Face(FT_Library lib, const std::string& file) {
        if (FT_New_Face(lib, file.c_str(), 0, &face) != 0) throw std::runtime_error(file + ": cannot read font");
    }
    ~Face() { FT_Done_Face(face); }
};

// One rendered character between rasterising and blending. The glyph's x and y stay 0 until the
// packing step sets them.
struct Cell {
    FontBaker::Glyph glyph;
    std::vector<std::uint8_t> coverage; // fill coverage, glyph.width x glyph.height
    std::vector<std::uint8_t> outline;  // outline coverage, same size (empty without outline)
};

// Replaces character by character, so the ampersand of an inserted entity is not escaped again:
// a<b becomes a&lt;b.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Each output pixel takes the strongest source pixel within reach, weighted by distance. With
// radius 2, a neighbour at distance 1 counts fully, one at distance 2 counts half, and the corner
// at about 2.83 is skipped. Source positions outside the w x h area count as empty.
std::vector<std::uint8_t> dilate(const std::vector<std::uint8_t>& src, int w, int h, int radius) {
    std::vector<std::uint8_t> out(src.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int best = 0;
            for (int dy = -radius; dy <= radius && best < 255; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    // A round pen, softened at its rim.
                    double d = std::sqrt(double(dx * dx + dy * dy));
                    if (d > radius + 0.5) continue;
                    int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    double k = std::clamp(radius + 0.5 - d, 0.0, 1.0);
                    best = std::max(best, int(src[std::size_t(sy * w + sx)] * k));
                }
            out[std::size_t(y * w + x)] = std::uint8_t(best);
        }
    return out;
}

} // namespace

FontBaker::Baked FontBaker::bake(const Style& style, const std::vector<char32_t>& characters) {
    if (style.pixelSize < 4 || style.pixelSize > 200) throw std::runtime_error("font size out of range");
    if (style.outline < 0 || style.outline > 8) throw std::runtime_error("outline out of range (0 to 8)");
    Library library;
    Face face(library.lib, style.fontFile);
    if (FT_Set_Pixel_Sizes(face.face, 0, FT_UInt(style.pixelSize)) != 0)
        throw std::runtime_error(style.fontFile + ": cannot set size " + std::to_string(style.pixelSize));

    const int o = style.outline;
    // FreeType metrics are in 1/64 pixel, so the shift by 6 gives whole pixels: 896 becomes 14.
    const int ascender = int(face.face->size->metrics.ascender >> 6);
    Baked baked;
    baked.face = std::string(face.face->family_name ? face.face->family_name : "") +
                 (face.face->style_name && std::string(face.face->style_name) != "Book"
                      ? std::string(" ") + face.face->style_name
                      : "");
    baked.size = style.pixelSize;
    baked.lineHeight = int(face.face->size->metrics.height >> 6) + 2 * o;
    baked.base = ascender + o;

    std::vector<char32_t> codes(characters);
    // unique() removes only adjacent repeats, so the sort must come first. A character requested
    // twice yields one glyph.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());

    std::vector<Cell> cells;
    for (char32_t code : codes) {
        FT_UInt index = FT_Get_Char_Index(face.face, FT_ULong(code));
        // FreeType returns index 0 for a character the font does not map; baking stops here
        // instead of drawing the placeholder glyph.
        if (index == 0) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", unsigned(code));
            throw std::runtime_error(style.fontFile + " has no glyph for " + hex);
        }
        if (FT_Load_Glyph(face.face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
            throw std::runtime_error(style.fontFile + ": cannot render glyph " + std::to_string(unsigned(code)));
        // The slot belongs to the face and is overwritten by the next FT_Load_Glyph, so everything
        // needed is copied into the cell.
        FT_GlyphSlot slot = face.face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        Cell cell;
        int bw = int(bm.width), bh = int(bm.rows);
        int w = std::max(1, bw + 2 * o), h = std::max(1, bh + 2 * o);
        // A glyph without ink, such as a space, gets a single transparent pixel and no outline
        // margin, but keeps its advance.
        if (bw == 0 || bh == 0) w = h = 1;
        cell.glyph.code = code;
        cell.glyph.width = w;
        cell.glyph.height = h;
        // Every glyph is shifted o pixels right and down (and advances o more), so
        // that its outline is never cut off at the start of a line.
        cell.glyph.xoffset = slot->bitmap_left;
        // The ink starts o rows inside the cell. With ascender 14, bitmap_top 11 and o 2, the cell
        // starts at 3, the ink at 5, and the baseline falls at 16, which equals base.
        cell.glyph.yoffset = ascender - slot->bitmap_top;
        cell.glyph.xadvance = int(slot->advance.x >> 6) + o;
        cell.coverage.assign(std::size_t(w * h), 0);
        if (bw > 0 && bh > 0) {
            // The copy below reads one byte of coverage per pixel, which holds only for the gray
            // mode.
            if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) throw std::runtime_error(style.fontFile + ": unexpected bitmap");
            for (int y = 0; y < bh; ++y)
                for (int x = 0; x < bw; ++x)
                    cell.coverage[std::size_t((y + o) * w + x + o)] = bm.buffer[y * bm.pitch + x];
            if (o > 0) cell.outline = dilate(cell.coverage, w, h, o);
        }
        cells.push_back(std::move(cell));
    }

    // Shelf packing, tallest first, one pixel of space between cells.
    std::vector<std::size_t> order(cells.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Being stable, the sort keeps equal heights in code order, so the same input gives the same
    // layout.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return cells[a].glyph.height > cells[b].glyph.height; });
    long area = 0;
    for (const Cell& c : cells) area += long(c.glyph.width + 1) * (c.glyph.height + 1);
    // The width doubles until a square page would hold the cells plus 30 percent for packing
    // losses: an area of 5000 needs 6500, so 64 (4096) becomes 128.
    int pageWidth = 64;
    while (long(pageWidth) * pageWidth < area * 13 / 10) pageWidth *= 2;
    int x = 1, y = 1, shelf = 0;
    for (std::size_t i : order) {
        Glyph& g = cells[i].glyph;
        // Starts a new shelf unless the cell and one free column still fit. At width 64, a cell 13
        // wide at x 50 just fits and leaves column 63 empty.
        if (x + g.width + 1 > pageWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        g.x = x;
        g.y = y;
        x += g.width + 1;
        shelf = std::max(shelf, g.height);
    }
    int pageHeight = y + shelf + 1;
    // Rounds up to a multiple of 4, so 61 becomes 64. With no characters at all the page is 64 x
    // 4.
    pageHeight = (pageHeight + 3) / 4 * 4;

    baked.page = RgbaImage(pageWidth, pageHeight);
    auto channel = [](std::uint32_t c, int shift) { return double((c >> shift) & 0xFF); };
    for (const Cell& c : cells) {
        const Glyph& g = c.glyph;
        for (int yy = 0; yy < g.height; ++yy)
            for (int xx = 0; xx < g.width; ++xx) {
                // Fill and line are opacities from 0 to 1: glyph coverage times the alpha byte of
                // the respective colour.
                double fill = c.coverage[std::size_t(yy * g.width + xx)] / 255.0 * channel(style.color, 24) / 255.0;
                double line = c.outline.empty()
                                  ? 0.0
                                  : c.outline[std::size_t(yy * g.width + xx)] / 255.0 * channel(style.outlineColor, 24) / 255.0;
                double a = fill + line * (1 - fill);
                std::uint8_t* p = baked.page.at(g.x + xx, g.y + yy);
                // Uncovered pixels stay as the page was created, and the division by a below never
                // sees zero.
                if (a <= 0) continue;
                for (int k = 0; k < 3; ++k) {
                    int shift = 16 - 8 * k;
                    // Dividing by a stores colour that is not premultiplied: white at half
                    // coverage stays 255 with alpha 128, instead of darkening to grey.
                    double v = (channel(style.color, shift) * fill + channel(style.outlineColor, shift) * line * (1 - fill)) / a;
                    p[k] = std::uint8_t(std::lround(std::clamp(v, 0.0, 255.0)));
                }
                p[3] = std::uint8_t(std::lround(std::clamp(a * 255.0, 0.0, 255.0)));
            }
        baked.glyphs.push_back(g);
    }
    return baked;
}

// The attributes must match how bake() lays out the page: a single page with id 0 and spacing of
// one pixel. Bold and italic are written as 0 whatever the face is.
std::string FontBaker::describe(const Baked& font, const std::string& pageFile) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\"?>\n<font>\n";
    out << "  <info face=\"" << xmlEscape(font.face) << "\" size=\"" << font.size
        << "\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"1\" aa=\"1\""
           " padding=\"0,0,0,0\" spacing=\"1,1\"/>\n";
    out << "  <common lineHeight=\"" << font.lineHeight << "\" base=\"" << font.base << "\" scaleW=\""
        << font.page.width << "\" scaleH=\"" << font.page.height << "\" pages=\"1\" packed=\"0\"/>\n";
    out << "  <pages>\n    <page id=\"0\" file=\"" << xmlEscape(pageFile) << "\"/>\n  </pages>\n";
    out << "  <chars count=\"" << font.glyphs.size() << "\">\n";
    for (const Glyph& g : font.glyphs) {
        out << "    <char id=\"" << unsigned(g.code) << "\" x=\"" << g.x << "\" y=\"" << g.y << "\" width=\""
            << g.width << "\" height=\"" << g.height << "\" xoffset=\"" << g.xoffset << "\" yoffset=\""
            << g.yoffset << "\" xadvance=\"" << g.xadvance << "\" page=\"0\" chnl=\"15\"/>\n";
    }
    out << "  </chars>\n</font>\n";
    return out.str();
}

} // namespace tools
