// Where the game's actors end up once their behaviours have placed them,
// played on the built game: dialog buttons never cover each other and stay
// on the screen, the quote panel shown over any level button of the level
// selection stays on the screen with everything it carries, its buttons inside it,
// and every board's cards lie within its panel while the intro's characters,
// caption and time bar stay clear of both.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "behavior/Script.h"
#include "content/ContentLoader.h"
#include "engine/Engine.h"
#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace fs = std::filesystem;

namespace velmora::testing {
namespace {

constexpr double SCREEN_W = 640, SCREEN_H = 480;

struct Box {
    double left, top, right, bottom;
    bool overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    bool onScreen() const { return left >= 0 && top >= 0 && right <= SCREEN_W && bottom <= SCREEN_H; }
    std::string str() const {
        std::ostringstream s;
        s << "(" << left << ", " << top << ") - (" << right << ", " << bottom << ")";
        return s.str();
    }
};

// The drawn box of an actor: its size scaled about its centre.
Box boxOf(const Actor& a) {
    const double w = a.getWidth() * a.realScaleX, h = a.getHeight() * a.realScaleY;
    return {a.getXCenter() - w / 2, a.getYCenter() - h / 2, a.getXCenter() + w / 2, a.getYCenter() + h / 2};
}

const tools::ContentModel& model() {
    static const tools::ContentModel m = tools::ContentLoader::load(CONTENT_SOURCE_DIR);
    return m;
}

// The dialog buttons: the actor types whose event sheet plays a class built on the dialog button.
std::set<int> dialogButtonTypes() {
    std::set<std::string> classes;
    const std::regex base(R"(:\s*DialogButton\s*\(\s*actor)");
    for (const auto& e : fs::recursive_directory_iterator(fs::path(PROJECT_SOURCE_ROOT) / "src/scripts")) {
        if (e.path().extension() != ".cpp") continue;
        std::ifstream in(e.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (std::regex_search(text, base)) classes.insert(e.path().stem().string());
    }
    std::set<int> out;
    for (const tools::ActorTypeDef& t : model().actorTypes)
        for (const tools::BehaviorDef& b : model().behaviors)
            if (b.id == t.eventSnippetID && classes.count(b.className.empty() ? b.name : b.className)) out.insert(t.id);
    return out;
}

TEST(GameLayout, DialogButtonsNeverCoverEachOtherAndStayOnScreen) {
    const std::set<int> dialogTypes = dialogButtonTypes();
    ASSERT_TRUE(dialogTypes.count(101)) << "the OK button is a dialog button";
    ASSERT_GE(dialogTypes.size(), 2u);
    int scenesWithTwo = 0;
    bool boardSeen = false;
    for (const tools::SceneDef& s : model().scenes) {
        int placed = 0;
        for (const tools::ActorInstanceDef& a : s.actors) placed += dialogTypes.count(a.type) ? 1 : 0;
        if (placed == 0) continue;
        // The boards share one layout: one of them stands for all.
        const bool board = s.id >= 140 && s.id <= 176;
        if (board && boardSeen) continue;
        boardSeen = boardSeen || board;
        scenesWithTwo += placed >= 2 ? 1 : 0;
        SCOPED_TRACE("scene " + std::to_string(s.id) + " (" + s.name + ")");
        GameDriver::Options options;
        options.startScene = s.id;
        GameDriver game(options);
        game.runFor(300);  // the buttons' start: placement and rest scale
        std::vector<std::pair<int, Box>> buttons;
        for (int type : dialogTypes)
            for (Actor* a : game.actorsOfType(type)) buttons.push_back({type, boxOf(*a)});
        EXPECT_EQ(int(buttons.size()), placed);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_TRUE(buttons[i].second.onScreen()) << "type " << buttons[i].first << " at " << buttons[i].second.str();
            for (std::size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(buttons[i].second.overlaps(buttons[j].second))
                    << "type " << buttons[i].first << " at " << buttons[i].second.str() << " covers type "
                    << buttons[j].first << " at " << buttons[j].second.str();
        }
    }
    EXPECT_GE(scenesWithTwo, 1) << "the reset confirmation holds OK and Back";
}

TEST(GameLayout, TheQuotePanelStaysOnScreenOverEveryLevelButton) {
    constexpr int LEVEL_SELECTION = 6, LEVEL_BUTTON = 470, QUOTE_PANEL = 720;
    GameDriver::Options options;
    options.startScene = LEVEL_SELECTION;
    Value gold = Value::list(), scores = Value::list();
    for (int i = 0; i < 37; ++i) {
        gold.asList()->push_back(Value(3));
        scores.asList()->push_back(Value(10));
    }
    options.attributes = {{"LevelNumber", Value(37)}, {"MedalsPerLevel", gold}, {"ScorePerLevel", scores},
                          {"DisplayedLastAchievment", Value(true)}};
    GameDriver game(options);
    game.runFor(500);
    Actor* panel = game.actorOfType(QUOTE_PANEL);
    ASSERT_NE(panel, nullptr);
    const std::vector<Actor*> buttons = game.actorsOfType(LEVEL_BUTTON);
    ASSERT_EQ(buttons.size(), 37u);
    int shown = 0;
    for (Actor* button : buttons) {
        const double level = game::num(game::getValue(button, "SelectionLevel", "_level"));
        if (level < 1) continue;  // the introduction board has no quote
        SCOPED_TRACE("level " + std::to_string(int(level)));
        game.moveTo(button->getXCenter(), button->getYCenter());
        const bool showing = game.waitUntil(
            [&] { return game::flag(game::getValue(panel, "ActorEvents_720", "_KeepShowing")); }, 5000);
        EXPECT_TRUE(showing) << "the panel shows over the button";
        if (showing) {
            ++shown;
            const Box box = boxOf(*panel);
            EXPECT_TRUE(box.onScreen()) << "the panel at " << box.str();
            // The texts, the link and the share buttons it carries lie on the screen too.
            for (int type : {537, 760, 837, 839})
                for (Actor* a : game.actorsOfType(type)) {
                    if (a->getLayerName() != "achievment") continue;
                    EXPECT_GE(a->getX(), 0) << "type " << type;
                    EXPECT_GE(a->getY(), 0) << "type " << type;
                    EXPECT_LE(a->getX(), SCREEN_W) << "type " << type;
                    EXPECT_LE(a->getY(), SCREEN_H) << "type " << type;
                    if (type != 537) {
                        // The pointer reaches the link and share buttons without leaving the
                        // panel (leaving it hides them).
                        const Box b = boxOf(*a);
                        EXPECT_TRUE(b.left >= box.left && b.top >= box.top && b.right <= box.right && b.bottom <= box.bottom)
                            << "type " << type << " at " << b.str() << " outside the panel at " << box.str();
                    }
                }
        }
        // Away from the buttons and the panel: the panel hides.
        game.moveTo(320, 470);
        game.waitUntil([&] { return !game::flag(game::getValue(panel, "ActorEvents_720", "_KeepShowing")); }, 2000);
        game.runFor(50);
    }
    EXPECT_EQ(shown, 36);
}

// The board panel drawn by the scene's tile layer "TILES": the box of its tiles, less
// the outer rim tile (7), a line drawn on its left edge just right of the panel.
constexpr int OUTER_RIM_TILE = 7;
constexpr double RIM = 3;  // the rim line's thickness in the panel art

struct Panel {
    Box inside;  // where cards may lie: within the rim lines
    Box whole;   // the panel with its rim lines
};

std::optional<Panel> panelOf(const tools::SceneDef& s) {
    for (const tools::LayerDef& layer : s.layers) {
        if (layer.name != "TILES" || layer.tiles.empty()) continue;
        double tw = 32, th = 32;
        for (const tools::TilesetDef& t : model().tilesets)
            if (t.id == layer.tileset) tw = t.tileWidth, th = t.tileHeight;
        Box b{1e9, 1e9, -1e9, -1e9};
        for (std::size_t r = 0; r < layer.tiles.size(); ++r)
            for (std::size_t c = 0; c < layer.tiles[r].size(); ++c) {
                const int id = layer.tiles[r][c];
                if (id < 0 || id == OUTER_RIM_TILE) continue;
                b = {std::min(b.left, c * tw), std::min(b.top, r * th), std::max(b.right, (c + 1) * tw),
                     std::max(b.bottom, (r + 1) * th)};
            }
        if (b.left > b.right) return std::nullopt;
        return Panel{{b.left + RIM, b.top + RIM, b.right, b.bottom - RIM}, {b.left, b.top, b.right + RIM, b.bottom}};
    }
    return std::nullopt;
}

bool inside(const Box& inner, const Box& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// The caption's text block: its wrap width from its left edge, as tall as its laid-out lines.
Box captionBox(const Actor& caption) {
    const Label& label = *caption.label;
    return {caption.getX(), caption.getY(), caption.getX() + label.getFieldWidth() / Engine::SCALE,
            caption.getY() + label.layoutHeight() / Engine::SCALE};
}

TEST(GameLayout, BoardCardsLieInThePanelAndTheIntroCoversNeitherCardsNorPanel) {
    constexpr int DOCTOR = 99, INTRO_CHARACTER = 103, OK_BUTTON = 101, CAPTION = 219, TIME_BAR = 379;
    const std::set<int> cardTypes = {2, 6, 214, 216};
    int boards = 0;
    for (const tools::SceneDef& s : model().scenes) {
        if (s.id < 140 || s.id > 176) continue;
        ++boards;
        SCOPED_TRACE("scene " + std::to_string(s.id) + " (" + s.name + ")");
        const std::optional<Panel> panel = panelOf(s);
        ASSERT_TRUE(panel) << "a board has its panel of tiles";
        // Both languages: the French intros run longer.
        for (int language : {0, 1}) {
            SCOPED_TRACE(language ? "French" : "English");
            GameDriver::Options options;
            options.startScene = s.id;
            options.attributes = {{"Langage", Value(language)}};
            GameDriver game(options);
            game.runFor(300);  // the intro: caption set, cards placed, characters in place
            std::vector<Box> cards;
            for (int type : cardTypes)
                for (Actor* a : game.actorsOfType(type)) cards.push_back(boxOf(*a));
            ASSERT_FALSE(cards.empty());
            for (const Box& c : cards)
                EXPECT_TRUE(inside(c, panel->inside)) << "a card at " << c.str() << " outside the panel's inside " << panel->inside.str();
            std::vector<std::pair<std::string, Box>> intro;
            for (int type : {DOCTOR, INTRO_CHARACTER})
                for (Actor* a : game.actorsOfType(type)) intro.push_back({"type " + std::to_string(type), boxOf(*a)});
            for (Actor* a : game.actorsOfType(TIME_BAR)) intro.push_back({"the time bar", boxOf(*a)});
            Actor* caption = game.actorOfType(CAPTION);
            ASSERT_TRUE(caption && caption->label);
            ASSERT_FALSE(caption->label->get_text().empty());
            const Box text = captionBox(*caption);
            intro.push_back({"the caption", text});
            EXPECT_TRUE(text.onScreen()) << "the caption at " << text.str();
            for (Actor* ok : game.actorsOfType(OK_BUTTON))
                EXPECT_FALSE(text.overlaps(boxOf(*ok))) << "the caption at " << text.str() << " covers the OK button";
            for (const auto& [what, box] : intro) {
                EXPECT_FALSE(box.overlaps(panel->whole)) << what << " at " << box.str() << " covers the panel " << panel->whole.str();
                for (const Box& c : cards) EXPECT_FALSE(box.overlaps(c)) << what << " at " << box.str() << " covers a card at " << c.str();
            }
        }
    }
    EXPECT_EQ(boards, 37);
}

}  // namespace
}  // namespace velmora::testing
