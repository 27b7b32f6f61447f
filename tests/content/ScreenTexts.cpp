#include "content/ScreenTexts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/ActorRegistry.h"
#include "engine/Engine.h"
#include "graphics/fonts/BitmapFont.h"
#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "platform/display/Point.h"
#include "platform/display/Tilemap.h"
#include "platform/display/Tileset.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {

namespace {

constexpr double SCREEN_W = 640, SCREEN_H = 480;
const Box SCREEN{0, 0, SCREEN_W, SCREEN_H};
// A text outside a panel keeps this margin from the window's edges: a text
// that runs to the last pixels reads as cut off. (The gauge's "score: 10"
// after a victory keeps 4 px: its field is the syringe's neighbour.)
constexpr double SCREEN_MARGIN = 3;

// A point of a display object in the game's screen pixels.
platform::display::Point onScreen(const platform::display::DisplayObject& object, double x, double y) {
    platform::display::Point p = object.localToGlobal(platform::display::Point(x, y));
    if (Engine::engine && Engine::engine->root) p = Engine::engine->root->globalToLocal(p);
    return platform::display::Point(p.x / Engine::SCALE, p.y / Engine::SCALE);
}

Box boxOnScreen(const platform::display::DisplayObject& object, const Box& local) {
    const platform::display::Point a = onScreen(object, local.left, local.top);
    const platform::display::Point b = onScreen(object, local.right, local.bottom);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool shown(const platform::display::DisplayObject* object) {
    double alpha = 1;
    for (; object; object = object->parent()) {
        if (!object->visible()) return false;
        alpha *= object->alpha();
    }
    return alpha > 0.05;
}

bool atRest(const Actor& a) {
    return !a.tweenProps.xy.active && !a.tweenProps.realScaleXY.active && !a.tweenProps.alpha.active;
}

std::vector<std::string> words(const std::string& text) {
    std::string flat = text;
    for (std::size_t at; (at = flat.find("\\n")) != std::string::npos;) flat.replace(at, 2, " ");
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    std::vector<std::string> out;
    std::istringstream in(flat);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string describe(const ScreenText& t) {
    std::string s = t.text.size() > 40 ? t.text.substr(0, 37) + "..." : t.text;
    return "\"" + s + "\"";
}

// A row may not start with a mark that belongs to the word before it.
bool startsWithClosingMark(const std::string& row) {
    const std::size_t first = row.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    const char c = row[first];
    return c == '?' || c == '!' || c == ':' || c == ';' || row.compare(first, 7, "~x00bb") == 0;
}

// In French a row other than the last may not end on a word of one letter
// ("a", "y", "~x00e0", "~x00c0"): such a word goes with the word after it.
bool endsOnOneLetterWord(const std::string& row) {
    const std::vector<std::string> ws = words(row);
    if (ws.empty()) return false;
    const std::string& w = ws.back();
    if (w.size() == 1) return std::isalpha(static_cast<unsigned char>(w[0])) != 0;
    // A letter written as its code (~xHHHH), as the game's texts write accents.
    if (w.size() == 6 && w.compare(0, 2, "~x") == 0) {
        const unsigned long code = std::strtoul(w.substr(2).c_str(), nullptr, 16);
        return code >= 0xc0 && code <= 0x24f && code != 0xd7 && code != 0xf7;
    }
    return false;
}

}  // namespace

std::string Box::str() const {
    std::ostringstream s;
    s << "(" << std::round(left) << ", " << std::round(top) << ") - (" << std::round(right) << ", " << std::round(bottom) << ")";
    return s.str();
}

Box boxOf(const Actor& a) {
    const double w = a.getWidth() * a.realScaleX, h = a.getHeight() * a.realScaleY;
    return {a.getXCenter() - w / 2, a.getYCenter() - h / 2, a.getXCenter() + w / 2, a.getYCenter() + h / 2};
}

Box ScreenText::whole() const {
    Box b{1e9, 1e9, -1e9, -1e9};
    for (const Box& r : rowBoxes)
        b = {std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right), std::max(b.bottom, r.bottom)};
    return b;
}

std::vector<ScreenText> textsOnScreen(const GameDriver& game) {
    std::vector<ScreenText> out;
    (void)game;  // the running game's engine
    if (!Engine::engine || !Engine::engine->actors) return out;
    for (Actor* a : Engine::engine->actors->liveActors()) {
        if (!game::liveActor(a) || !a->label || a->label->get_text().empty()) continue;
        const Label& label = *a->label;
        const auto& map = label.characterTilemap();
        if (!map || !map->tileset() || !shown(map.get()) || !atRest(*a)) continue;
        ScreenText t{a, label.get_text(), label.rows(), {}};
        // Rows are laid out from the top down, one line step apart; a glyph
        // lies within its row's step (its own offset below the row's top).
        const double step = std::floor(label.get_font()->getFontHeight() * label.get_fontScale()) + label.get_lineSpacing();
        std::map<long, Box> rows;
        const double grow = label.get_outline() ? 1 : 0, shadow = label.get_shadow() ? 1 : 0;
        for (const auto& tile : map->tiles()) {
            const platform::display::Rectangle* r = map->tileset()->getRect(tile->id);
            if (!r || r->width <= 0 || r->height <= 0) continue;
            // A glyph beyond the label's field is cut off by it.
            Box g{tile->x - grow, tile->y - grow, tile->x + r->width * tile->scaleX + grow + shadow,
                  tile->y + r->height * tile->scaleY + grow + shadow};
            g = {std::max(g.left, 0.0), std::max(g.top, 0.0), std::min(g.right, double(map->mapWidth())),
                 std::min(g.bottom, double(map->mapHeight()))};
            const long key = step > 0 ? long(std::floor((tile->y - label.get_padding() + 0.5) / step)) : 0;
            auto it = rows.find(key);
            if (it == rows.end())
                rows[key] = g;
            else
                it->second = {std::min(it->second.left, g.left), std::min(it->second.top, g.top),
                              std::max(it->second.right, g.right), std::max(it->second.bottom, g.bottom)};
        }
        for (const auto& [key, box] : rows) t.rowBoxes.push_back(boxOnScreen(*map, box));
        if (!t.rowBoxes.empty()) out.push_back(std::move(t));
    }
    return out;
}

std::vector<std::string> textFaults(const GameDriver& game, const Layout& layout) {
    std::vector<std::string> faults;
    const std::vector<ScreenText> texts = textsOnScreen(game);
    const bool french = game::num(game.attribute("Langage")) == 1;
    std::vector<std::pair<Box, double>> panels;  // box, border
    std::vector<std::pair<int, Box>> obstacles;
    for (const PanelKind& kind : layout.panels)
        for (Actor* p : game.actorsOfType(kind.type))
            if (shown(p) && atRest(*p)) panels.push_back({boxOf(*p), kind.border});
    for (int type : layout.obstacles)
        for (Actor* o : game.actorsOfType(type))
            if (shown(o)) obstacles.push_back({type, boxOf(*o)});
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const ScreenText& t = texts[i];
        const Box whole = t.whole();
        // Its panel: the smallest that holds the start of its first row.
        const Box& first = t.rowBoxes.front();
        const std::pair<Box, double>* panel = nullptr;
        for (const auto& p : panels)
            if (p.first.contains(first.left + 1, (first.top + first.bottom) / 2) &&
                (!panel || (p.first.right - p.first.left) * (p.first.bottom - p.first.top) <
                               (panel->first.right - panel->first.left) * (panel->first.bottom - panel->first.top)))
                panel = &p;
        if (panel) {
            const Box room = panel->first.inset(panel->second);
            if (!whole.inside(room))
                faults.push_back(describe(t) + " at " + whole.str() + " leaves its panel's inside " + room.str());
        } else if (!whole.inside(SCREEN.inset(SCREEN_MARGIN))) {
            faults.push_back(describe(t) + " at " + whole.str() + " leaves the screen's inside " +
                             SCREEN.inset(SCREEN_MARGIN).str());
        }
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            auto clash = [&]() -> std::string {
                for (const Box& a : t.rowBoxes)
                    for (const Box& b : texts[j].rowBoxes)
                        if (a.overlaps(b)) return " at " + a.str() + " overlaps " + describe(texts[j]) + " at " + b.str();
                return "";
            }();
            if (!clash.empty()) faults.push_back(describe(t) + clash);
        }
        for (const auto& [type, box] : obstacles)
            for (const Box& a : t.rowBoxes)
                if (a.overlaps(box.inset(2))) {
                    faults.push_back(describe(t) + " at " + a.str() + " covers the picture of type " + std::to_string(type) +
                                     " at " + box.str());
                    break;
                }
        // Every word is drawn (the layout drops a word wider than the field).
        std::vector<std::string> drawn;
        for (const std::string& row : t.rows)
            for (const std::string& w : words(row)) drawn.push_back(w);
        if (drawn != words(t.text)) faults.push_back(describe(t) + " loses words in its layout");
        for (std::size_t r = 1; r < t.rows.size(); ++r)
            if (startsWithClosingMark(t.rows[r]))
                faults.push_back(describe(t) + ": its row \"" + t.rows[r] + "\" starts with a mark of the word before it");
        for (std::size_t r = 0; r + 1 < t.rows.size() && french; ++r)
            if (endsOnOneLetterWord(t.rows[r]))
                faults.push_back(describe(t) + ": its row \"" + t.rows[r] + "\" ends on a word of one letter");
    }
    return faults;
}

}  // namespace velmora::testing
