// The quote panel of the level selection under a moving pointer: whatever
// order the buttons are entered and left in, and at whatever speed, the panel
// is at every moment either whole (its background under its texts and
// buttons) or absent, and once the pointer rests on a gold button it shows
// that button's quote.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "engine/Labels.h"
#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

using game::say;

constexpr int LEVEL_SELECTION = 6, LEVEL_BUTTON = 470;
constexpr const char* PANEL_SHEET = "ActorEvents_720";
constexpr const char* LEVEL_SHEET = "SceneEvents_6";
// Levels without the gold medal: their buttons show no quote.
constexpr int SILVER_LEVEL = 4, UNWON_LEVEL = 20;

std::string labelText(Actor* actor) {
    auto* label = game::liveActor(actor) ? actor->getActorValue(Labels::LABEL).objectAs<Label>() : nullptr;
    return label ? label->get_text() : "";
}

struct Point {
    double x, y;
};

class QuotePanelHoverTest : public ::testing::Test {
protected:
    static GameDriver::Options options() {
        auto medals = Value::list();
        for (int level = 0; level < 37; ++level)
            medals.asList()->emplace_back(level == SILVER_LEVEL ? 2.0 : level == UNWON_LEVEL ? 0.0 : 3.0);
        GameDriver::Options o;
        o.startScene = LEVEL_SELECTION;
        o.attributes = {{"LevelNumber", Value(37.0)}, {"MedalsPerLevel", medals}};
        return o;
    }

    void SetUp() override {
        panel = game::liveActor(game::sayToScene(LEVEL_SHEET, "_customBlock_GetAchievmentActor"));
        ASSERT_NE(panel, nullptr);
        buttons = game.actorsOfType(LEVEL_BUTTON);
        ASSERT_EQ(buttons.size(), 37u);
        std::sort(buttons.begin(), buttons.end(), [&](Actor* a, Actor* b) { return levelOf(a) < levelOf(b); });
        game.moveTo(320, 400);  // away from the grid
        game.runFor(300);       // the panel takes shows a quarter second after its start
    }

    double levelOf(Actor* button) { return game::num(game::getValue(button, "SelectionLevel", "_level")); }
    Actor* part(const char* name) { return game::liveActor(game::getValue(panel, PANEL_SHEET, name)); }
    bool active(const char* name, const char* sheet, const char* field) {
        return game::flag(game::getValue(part(name), sheet, field));
    }
    std::string quote(const char* block, double level) {
        return game::text(say(panel, "Achievment_Text", std::string("_customBlock_") + block, {Value(level)}));
    }

    // What the panel shows now, in a few words.
    std::string look() {
        std::ostringstream s;
        s << "alpha " << panel->alpha() << ", date \"" << labelText(part("_ActorDate")) << "\", title \""
          << labelText(part("_ActorTitle")) << "\", shares " << active("_ShareFacebook", "ShareAchievement_Code", "_IsActive")
          << active("_ShareTwitter", "ShareAchievement_Code", "_IsActive") << ", link "
          << active("_ActorLink", "ActorEvents_760", "_LinkActive");
        return s.str();
    }
    bool anyContent() {
        return !labelText(part("_ActorDate")).empty() || !labelText(part("_ActorTitle")).empty() ||
               !labelText(part("_ActorText")).empty() || active("_ShareFacebook", "ShareAchievement_Code", "_IsActive") ||
               active("_ShareTwitter", "ShareAchievement_Code", "_IsActive") ||
               active("_ActorLink", "ActorEvents_760", "_LinkActive");
    }
    bool absent() { return panel->alpha() == 0 && !anyContent(); }
    // The panel shows the whole quote of this level on its background.
    bool complete(double level) {
        return panel->alpha() == 1 && labelText(part("_ActorTitle")) == quote("GetTitle", level) &&
               labelText(part("_ActorDate")) == quote("GetDateAndCount", level) &&
               labelText(part("_ActorText")) == quote("GetText", level) + "\n" + quote("GetAutor", level) &&
               active("_ShareFacebook", "ShareAchievement_Code", "_IsActive") &&
               active("_ShareTwitter", "ShareAchievement_Code", "_IsActive") &&
               active("_ActorLink", "ActorEvents_760", "_LinkActive") == !quote("GetLink", level).empty();
    }
    bool completeForSomeLevel() {
        for (int level = 1; level <= 36; ++level)
            if (complete(level)) return true;
        return false;
    }
    bool overPanel(Point p) {
        return p.x >= panel->getX() && p.x < panel->getX() + panel->getWidth() && p.y >= panel->getY() &&
               p.y < panel->getY() + panel->getHeight();
    }
    Actor* buttonAt(Point p) {
        for (Actor* b : buttons)
            if (p.x >= b->getX() && p.x < b->getX() + b->getWidth() && p.y >= b->getY() && p.y < b->getY() + b->getHeight())
                return b;
        return nullptr;
    }
    Point centre(Actor* a) { return {a->getX() + a->getWidth() / 2, a->getY() + a->getHeight() / 2}; }

    // Moves the pointer there and rests restMs; at every frame the panel never
    // shows a text or a button without its background, and after a rest long
    // enough for a whole fade-in it is whole or absent. Resting on a gold button
    // reached from outside the panel, it shows that button's quote.
    void hop(Point to, int restMs, const std::string& what) {
        SCOPED_TRACE(what);
        const bool fromOutside = !overPanel(pointer) && !game::gameFlag("HelpShown");
        pointer = to;
        game.moveTo(to.x, to.y);
        for (int waited = 10; waited < restMs; waited += 10) {
            game.step();
            if (anyContent() && panel->alpha() != 1) {
                ADD_FAILURE() << "texts or buttons without the panel's background after " << waited << " ms: " << look();
                return;
            }
        }
        if (restMs < 250) return;
        EXPECT_TRUE(absent() || completeForSomeLevel()) << look();
        Actor* under = buttonAt(to);
        if (under && fromOutside && !overPanel(to)) {
            const double level = levelOf(under);
            if (level >= 1 && level != SILVER_LEVEL && level != UNWON_LEVEL)
                EXPECT_TRUE(complete(level)) << "resting on the gold button of level " << level << ": " << look();
            else
                EXPECT_TRUE(absent()) << "resting on the button of level " << level << ": " << look();
        }
    }

    GameDriver game{options()};
    Actor* panel = nullptr;
    std::vector<Actor*> buttons;  // by level
    Point pointer{320, 400};
};

TEST_F(QuotePanelHoverTest, FromButtonToNeighbourInEveryDirectionAndSpeed) {
    // The grid's neighbours: the same row side by side, and the rows above and below.
    std::vector<std::pair<Actor*, Actor*>> pairs;
    for (Actor* a : buttons)
        for (Actor* b : buttons) {
            if (a == b) continue;
            const double dx = std::abs(centre(a).x - centre(b).x), dy = std::abs(centre(a).y - centre(b).y);
            if ((dy < 1 && dx < a->getWidth() * 1.5) || (dy > 1 && dy < a->getHeight() * 2 && dx < a->getWidth()))
                pairs.emplace_back(a, b);
        }
    ASSERT_GT(pairs.size(), 60u);
    for (auto [a, b] : pairs) {
        const std::string name = "level " + std::to_string(int(levelOf(a))) + " to " + std::to_string(int(levelOf(b)));
        for (int firstRest : {10, 300}) {
            hop({320, 400}, 300, "away before " + name);
            hop(centre(a), firstRest, name + ": onto the first");
            hop(centre(b), 300, name + ": straight onto the second after " + std::to_string(firstRest) + " ms");
        }
    }
}

TEST_F(QuotePanelHoverTest, ARandomWalkOverButtonsAndGapsAtEverySpeed) {
    std::mt19937 random(38);
    std::vector<Point> places;
    for (Actor* b : buttons) {
        places.push_back(centre(b));
        places.push_back({b->getX() + 2, b->getY() + 2});                                 // a corner
        places.push_back({b->getX() + b->getWidth() - 2, b->getY() + b->getHeight() - 2});  // the other
    }
    for (Point space : {Point{320, 400}, Point{20, 250}, Point{630, 200}, Point{320, 5}})
        places.push_back(space);
    // The gaps between buttons of a row and between rows.
    for (std::size_t i = 0; i + 1 < buttons.size(); ++i)
        if (buttons[i]->getY() == buttons[i + 1]->getY())
            places.push_back({(buttons[i]->getX() + buttons[i]->getWidth() + buttons[i + 1]->getX()) / 2,
                              centre(buttons[i]).y});
    const int rests[] = {10, 20, 30, 60, 120, 200, 250, 300, 500};
    for (int move = 0; move < 400; ++move) {
        const Point to = places[random() % places.size()];
        const int rest = rests[random() % std::size(rests)];
        std::ostringstream what;
        what << "move " << move << " to (" << to.x << ", " << to.y << "), resting " << rest << " ms";
        hop(to, rest, what.str());
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace velmora::testing
