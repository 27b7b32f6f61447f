// The texts drawn inside the game's pictures (dialogs, banners, the level
// numbers of the level selection, the help illustrations), measured as the
// SVG renderer draws them: each lies inside its frame and its picture, no two
// overlap, and the padlock of a locked level button leaves its number readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "content/PngFile.h"
#include "content/SvgRenderer.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace velmora::testing {
namespace {

// Right and bottom lie one past the last pixel. Boxes that just touch, such as 0 to 10 and 10 to
// 20, do not overlap, and a box that reaches exactly to the edge of another is still inside it.
struct Rect {
    double left, top, right, bottom;
    bool overlaps(const Rect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    bool inside(const Rect& o) const { return left >= o.left && top >= o.top && right <= o.right && bottom <= o.bottom; }
    std::string str() const {
        std::ostringstream s;
        s << "(" << left << ", " << top << ") - (" << right << ", " << bottom << ")";
        return s.str();
    }
};

// A file that cannot be opened gives an empty string and no error, so callers have to notice that
// nothing was found in it.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The white space before the name keeps "width" from matching inside "stroke-width" and "x" inside
// "rx". The value must be a bare number: one with a unit or a percent sign does not match and
// gives the fallback.
double number(const std::string& tag, const std::string& name, double otherwise = 0) {
    std::smatch m;
    if (std::regex_search(tag, m, std::regex("\\s" + name + "=\"([-0-9.]+)\""))) return std::stod(m[1]);
    return otherwise;
}

constexpr double MARGIN = 200;  // room around the picture, so that what leaves it is drawn too

// The SVG with only the elements picked shown, on a canvas MARGIN wider on every side.
std::string onlyShowing(const std::string& svg, const std::vector<std::size_t>& starts) {
    // Works through inheritance: the new root is hidden, everything below it inherits that, and
    // the picked elements override it with their own attribute. Hidden elements still take part in
    // the layout, so what is shown stays in its place.
    std::string out = svg;
    // From the last to the first, so that the earlier offsets hold.
    std::vector<std::size_t> at = starts;
    // Sorting the reversed range in ascending order leaves the vector in descending order.
    std::sort(at.rbegin(), at.rend());
    for (std::size_t s : at) {
        // The end of the tag's name, where an attribute can go in: "<text x=" becomes "<text
        // visibility="visible" x=".
        const std::size_t space = out.find_first_of(" >", s);
        out.insert(space, " visibility=\"visible\"");
    }
    const std::size_t root = out.find("<svg");
    const std::size_t end = out.find('>', root);
    std::string tag = out.substr(root, end - root);
    const double w = number(tag, "width"), h = number(tag, "height");
    // Size and viewBox grow alike, so one unit stays one pixel: a picture 100 wide becomes 500
    // wide, with its viewBox starting at -200. Other attributes of the old root are not carried
    // over.
    std::ostringstream fresh;
    fresh << "<svg xmlns=\"http://www.w3.org/2000/svg\" visibility=\"hidden\" width=\"" << w + 2 * MARGIN << "\" height=\""
          << h + 2 * MARGIN << "\" viewBox=\"" << -MARGIN << " " << -MARGIN << " " << w + 2 * MARGIN << " " << h + 2 * MARGIN
          << "\"";
    return out.substr(0, root) + fresh.str() + out.substr(end);
}

// The box of the drawn pixels, in the picture's own coordinates (none: nothing drawn).
std::optional<Rect> drawnBox(const std::string& svg, const TempDir& dir) {
    // The same two files are overwritten at every call, so calls that share a directory must not
    // run at the same time.
    const fs::path in = dir.path() / "one.svg", out = dir.path() / "one.png";
    // The unnamed stream is closed at the end of this statement, so the file is complete when the
    // renderer reads it.
    std::ofstream(in) << svg;
    tools::SvgRenderer::render(in.string(), out.string());
    const tools::RgbaImage image = tools::PngFile::read(out.string());
    // Starts as an inside-out box that the first drawn pixel sets right; a right edge still at -1
    // means there was none.
    int l = image.width, t = image.height, r = -1, b = -1;
    // Pixels with an alpha of 40 or less, such as the faint fringe of smoothed edges, do not count
    // as drawn.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y)[3] > 40) l = std::min(l, x), t = std::min(t, y), r = std::max(r, x + 1), b = std::max(b, y + 1);
    if (r < 0) return std::nullopt;
    // Takes the margin off again: drawn pixels 210 to 229 give left 10 and right 30. What lies
    // left of or above the picture gets negative values.
    return Rect{l - MARGIN, t - MARGIN, r - MARGIN, b - MARGIN};
}

std::vector<std::size_t> starts(const std::string& svg, const std::string& tag) {
    std::vector<std::size_t> out;
    // The character after the name is checked too, so that "text" does not also find "<textPath".
    // The offsets come out in ascending order.
    for (std::size_t at = svg.find("<" + tag); at != std::string::npos; at = svg.find("<" + tag, at + 1))
        if (svg.compare(at, tag.size() + 2, "<" + tag + " ") == 0 || svg.compare(at, tag.size() + 2, "<" + tag + ">") == 0)
            out.push_back(at);
    return out;
}

struct PictureText {
    std::string text;
    Rect box;
};

// Renders the picture once per text, so that each box belongs to one text alone. The results keep
// the order of the file, and a text that draws nothing is left out, which moves the later ones up.
std::vector<PictureText> textsOf(const std::string& svg, const TempDir& dir) {
    std::vector<PictureText> out;
    for (std::size_t at : starts(svg, "text")) {
        const std::size_t open = svg.find('>', at), close = svg.find("</text>", at);
        const std::optional<Rect> box = drawnBox(onlyShowing(svg, {at}), dir);
        if (box) out.push_back({svg.substr(open + 1, close - open - 1), *box});
    }
    return out;
}

TEST(PictureTexts, EveryTextLiesInsideItsFrameAndNoneOverlap) {
    TempDir dir;
    int checked = 0;
    for (const auto& e : fs::directory_iterator(fs::path(CONTENT_SOURCE_DIR) / "graphics")) {
        if (e.path().extension() != ".svg") continue;
        const std::string svg = readFile(e.path());
        if (starts(svg, "text").empty()) continue;
        SCOPED_TRACE(e.path().filename().string());
        const std::size_t root = svg.find("<svg");
        const std::string rootTag = svg.substr(root, svg.find('>', root) - root);
        const Rect canvas{0, 0, number(rootTag, "width"), number(rootTag, "height")};
        // The frames: plain rectangles of the picture's top level, less their stroke.
        std::vector<Rect> frames;
        for (std::size_t at : starts(svg, "rect")) {
            const std::string tag = svg.substr(at, svg.find('>', at) - at);
            // A stroke without a width is 1 wide in SVG, and a width without a stroke draws
            // nothing.
            const double stroke = tag.find("stroke=") != std::string::npos ? number(tag, "stroke-width", 1) : 0;
            const Rect r{number(tag, "x"), number(tag, "y"), number(tag, "x") + number(tag, "width"),
                         number(tag, "y") + number(tag, "height")};
            // Small rectangles are taken as decoration, not frames. A stroke lies half on each
            // side of the edge, so taking off its full width leaves some clearance: x 10, width
            // 100 and stroke 4 give room from 14 to 106.
            if (r.right - r.left > 40 && r.bottom - r.top > 20)
                frames.push_back({r.left + stroke, r.top + stroke, r.right - stroke, r.bottom - stroke});
        }
        const std::vector<PictureText> texts = textsOf(svg, dir);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            ++checked;
            const PictureText& t = texts[i];
            // The frame is chosen by the text's centre, so a text that sticks out over the edge
            // still belongs to its frame and is reported.
            const double cx = (t.box.left + t.box.right) / 2, cy = (t.box.top + t.box.bottom) / 2;
            const Rect* frame = nullptr;
            // Of nested frames around the centre the smallest counts, as the tightest one the text
            // must fit.
            for (const Rect& f : frames)
                if (cx > f.left && cx < f.right && cy > f.top && cy < f.bottom &&
                    (!frame || (f.right - f.left) * (f.bottom - f.top) < (frame->right - frame->left) * (frame->bottom - frame->top)))
                    frame = &f;
            const Rect room = frame ? *frame : canvas;
            EXPECT_TRUE(t.box.inside(room)) << "\"" << t.text << "\" drawn at " << t.box.str() << " leaves "
                                            << (frame ? "its frame's inside " : "the picture ") << room.str();
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(t.box.overlaps(texts[j].box))
                    << "\"" << t.text << "\" at " << t.box.str() << " overlaps \"" << texts[j].text << "\" at " << texts[j].box.str();
        }
    }
    // Keeps the test from passing when few or no texts were found and measured.
    EXPECT_GT(checked, 60);
}

TEST(PictureTexts, ThePadlockOfALockedLevelLeavesItsNumberReadable) {
    TempDir dir;
    // The padlock: what the locked button draws in the padlock's colour.
    const std::string locked = readFile(fs::path(CONTENT_SOURCE_DIR) / "graphics/level-locked.svg");
    std::vector<std::size_t> padlock;
    // The offsets are collected tag by tag and so are not in file order; onlyShowing sorts them
    // itself.
    for (const char* tag : {"rect", "path"})
        for (std::size_t at : starts(locked, tag))
            if (locked.substr(at, locked.find('>', at) - at).find("#f4f1de") != std::string::npos) padlock.push_back(at);
    ASSERT_FALSE(padlock.empty());
    const std::optional<Rect> lock = drawnBox(onlyShowing(locked, padlock), dir);
    ASSERT_TRUE(lock);
    // The level buttons of the level selection (their image's top left) and the numbers under them.
    const std::string scene = readFile(fs::path(CONTENT_SOURCE_DIR) / "scenes/levels.json");
    std::vector<std::pair<double, double>> buttons;
    // Depends on the order of the keys and the spacing in the scene file. The regex needs a name
    // of its own, because the iterators keep a pointer to it.
    const std::regex button("\"type\": 470, \"layer\": \"[a-z]+\", \"x\": ([0-9.]+), \"y\": ([0-9.]+)");
    for (auto it = std::sregex_iterator(scene.begin(), scene.end(), button); it != std::sregex_iterator(); ++it)
        buttons.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
    // Both counts are checked before the loop below, which indexes the two lists without looking
    // at their sizes.
    ASSERT_EQ(buttons.size(), 37u);
    const std::vector<PictureText> numbers =
        textsOf(readFile(fs::path(CONTENT_SOURCE_DIR) / "graphics/selection-back.svg"), dir);
    ASSERT_EQ(numbers.size(), 37u);
    // Buttons and numbers are paired by position alone: the first button in the scene file goes
    // with the first text in the background picture, and so on. Reordering one file without the
    // other would compare the wrong pairs.
    for (std::size_t level = 0; level < 37; ++level) {
        // Moves the padlock from the button picture's coordinates to the scene's: with its left
        // edge at 5, a button at x 100 puts it at 105. The numbers' boxes are used as they are, so
        // the background's coordinates count as the scene's.
        const Rect onScreen{lock->left + buttons[level].first, lock->top + buttons[level].second,
                            lock->right + buttons[level].first, lock->bottom + buttons[level].second};
        EXPECT_FALSE(onScreen.overlaps(numbers[level].box))
            << "level " << level << ": the padlock at " << onScreen.str() << " covers its number at " << numbers[level].box.str();
    }
}

}  // namespace
}  // namespace velmora::testing
