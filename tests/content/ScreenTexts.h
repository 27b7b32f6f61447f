#pragma once
// What the player reads on the screen at one moment: every text actor's label
// as it is drawn (one box a row, from the glyphs' own tiles, in screen pixels
// of the game), and the checks a screen's texts must pass: each text lies
// inside its panel or else on the screen, no two texts overlap, no text covers
// a button or a picture it stands beside, no word is dropped by the layout and
// no row starts with a punctuation mark that belongs to the word before it
// nor ends on a word of one letter.
#include <set>
#include <string>
#include <vector>

namespace velmora {
class Actor;
}

namespace velmora::testing {

class GameDriver;

struct Box {
    double left, top, right, bottom;
    bool overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    bool inside(const Box& o) const { return left >= o.left && top >= o.top && right <= o.right && bottom <= o.bottom; }
    bool contains(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    Box inset(double by) const { return {left + by, top + by, right - by, bottom - by}; }
    std::string str() const;
};

// The drawn box of an actor: its size scaled about its centre.
Box boxOf(const Actor& a);

struct ScreenText {
    const Actor* actor;
    std::string text;               // the label's text
    std::vector<std::string> rows;  // as laid out
    std::vector<Box> rowBoxes;      // the drawn glyphs of each row with a glyph, in screen pixels
    Box whole() const;
};

// The texts the player sees now: live actors with a label and a text, shown
// (visible and not transparent down the display tree) and at rest (not sliding
// or growing).
std::vector<ScreenText> textsOnScreen(const GameDriver& game);

// A picture that holds texts: texts whose first row starts inside it lie in
// it, `border` pixels from its edges.
struct PanelKind {
    int type;
    double border;
};
// Pictures texts must not cover (buttons, illustrations): by actor type.
struct Layout {
    std::vector<PanelKind> panels;
    std::set<int> obstacles;
};

// The faults of the texts on the screen now, one line each (none: the screen is right).
std::vector<std::string> textFaults(const GameDriver& game, const Layout& layout);

}  // namespace velmora::testing
