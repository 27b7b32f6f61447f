// One press, one target, played through the window's pointer path with
// presses held as a hand holds them: a double or triple click on the
// recovery page's close button closes the page and chooses no level under
// it; a burst on a level button leaves the board's intro up and turns no
// card; the one press that confirms an intro acts on nothing under it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "input/Input.h"
#include "models/actor/Actor.h"
#include "scripts/board/BoardPlayer.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"
#include "support/PressBursts.h"

namespace velmora::testing {
namespace {
// Named: the file shares unity batches with other game tests.
namespace press_arbiter {

constexpr int LEVELS = 6, LEVEL_BUTTON = 470, RECOVERY_OFFER = 660, CLOSE = 547, FIRST_BOARD = 140;

const std::vector<PressBurst>& BURSTS = pressBursts();

Actor* levelButton(const GameDriver& game, int level) {
    for (Actor* actor : game.actorsOfType(LEVEL_BUTTON))
        if (game::num(game::getValue(actor, "SelectionLevel", "_level")) == level) return actor;
    return nullptr;
}

Value numbers(double each) {
    ValueList list(37, Value(each));
    return Value::list(std::move(list));
}

bool anyMedal(const GameDriver& game) {
    const Value list = game.attribute("MedalsPerLevel");
    if (!list.isList()) return false;
    for (const Value& v : *list.asList())
        if (v.toFloat() != 0) return true;
    return false;
}

// A fresh store, the level selection, "Progress lost?": the recovery page
// is up; a burst on its close button closes it and does nothing else. The
// level button under the button is not chosen, and the recovery is still
// offered (nothing recovered, no board started).
TEST(PressArbiterTest, ABurstOnTheRecoveryPagesCloseButtonOnlyClosesIt) {
    for (double language : {0.0, 1.0})
        for (const PressBurst& b : BURSTS) {
            SCOPED_TRACE(std::string(b.name) + (language ? ", French" : ", English"));
            GameDriver::Options options;
            options.attributes = {{"LevelNumber", Value(0.0)}, {"Langage", Value(language)}};
            options.startScene = LEVELS;
            GameDriver game(options);
            game.step(2);
            ASSERT_TRUE(game.click(game.actorOfType(RECOVERY_OFFER)));
            ASSERT_TRUE(game.waitUntil([&] { return game.actorOfType(CLOSE) != nullptr; }, 3000));
            game.runFor(1500);  // the page has slid in
            const int closeSounds = game.shoutCount("_customEvent_SoundDiapositive2");
            ASSERT_TRUE(game.handClicks(game.actorOfType(CLOSE), handOf(b)));
            game.runFor(2500);
            EXPECT_FALSE(game.attribute("HelpShown").toBool()) << "the page did not close";
            EXPECT_EQ(game.shoutCount("_customEvent_SoundDiapositive2"), closeSounds + 1);
            EXPECT_EQ(game.sceneID(), LEVELS) << "a board started";
            EXPECT_EQ(game.attribute("LevelNumber").toFloat(), 0) << "a level was chosen";
            EXPECT_FALSE(anyMedal(game)) << "the progress was recovered";
            EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), 0) << "a level button answered";
            EXPECT_TRUE(game::flag(game::sayToScene("SceneEvents_6", "_customBlock_GetCheatStatus")))
                << "the recovery was used up";
        }
}

// The board's intro after a level button: what a burst on the button leaves.
struct IntroSeen {
    bool board = false;     // the board came
    bool introUp = false;   // its intro still waits for the player
    int cardsUp = 0;        // cards face up
    int clicks = 0;         // click sounds since the level's click
    int refusals = 0;
};

GameDriver::Options onLevels() {
    GameDriver::Options options;
    options.attributes = {{"LevelNumber", Value(36.0)}, {"MedalsPerLevel", numbers(0)},
                          {"MaxHelpR", Value(6.0)},     {"MaxHelpV", Value(4.0)}};
    options.startScene = LEVELS;
    return options;
}

IntroSeen afterBurst(GameDriver& game, int level, const GameDriver::HandClicks& clicks) {
    IntroSeen seen;
    game.step(2);
    Actor* button = levelButton(game, level);
    if (!button) return seen;
    const int clicksBefore = game.shoutCount("_customEvent_SoundClick");
    game.handClicks(button, clicks);
    seen.board = game.waitForScene(FIRST_BOARD + level, 8000);
    game.runFor(3000);
    Actor* ok = game.actorOfType(OK_BUTTON);
    seen.introUp = ok && ok->drawsImage() && ok->alpha() > 0;
    for (Actor* c : liveCards()) seen.cardsUp += cardStatus(c) == FACE_UP;
    seen.clicks = game.shoutCount("_customEvent_SoundClick") - clicksBefore;
    seen.refusals = game.shoutCount("_customEvent_SoundClickFalse");
    return seen;
}

// A burst on a level button at any desktop pace is one click: the board
// comes, its intro waits for the player, and no card is face up.
TEST(PressArbiterTest, ABurstOnALevelButtonLeavesTheBoardsIntroUp) {
    for (int level : {26, 33})
        for (const PressBurst& b : BURSTS) {
            if (b.count == 1) continue;
            SCOPED_TRACE("level " + std::to_string(level) + ", " + b.name);
            GameDriver game(onLevels());
            const IntroSeen seen = afterBurst(game, level, handOf(b));
            ASSERT_TRUE(seen.board);
            EXPECT_TRUE(seen.introUp) << "the intro was skipped unseen";
            EXPECT_EQ(seen.cardsUp, 0);
            EXPECT_EQ(seen.clicks, 1) << "one click, one click sound";
            EXPECT_EQ(seen.refusals, 0);
        }
}

// A press on the intro once the board is in confirms it and acts on nothing
// under it (no card turned or refused).
TEST(PressArbiterTest, TheIntrosPressOnlyConfirmsIt) {
    for (int level : {26, 33}) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameDriver game(onLevels());
        GameDriver::HandClicks twice;
        twice.count = 2;
        twice.gapMs = 1200;
        twice.holdMs = 200;
        twice.frames = {16};
        twice.firstMs = 8;
        twice.count = 1;
        const IntroSeen seen = afterBurst(game, level, twice);
        ASSERT_TRUE(seen.board);
        EXPECT_TRUE(seen.introUp);
        EXPECT_EQ(seen.clicks, 1);
        // Now the intro, at the same point: the press confirms it, and nothing else.
        const int clicks = game.shoutCount("_customEvent_SoundClick");
        const int refusals = game.shoutCount("_customEvent_SoundClickFalse");
        bool shook = false;
        game.onFrame([&] { shook = shook || Script::engine->isShaking; });
        GameDriver::HandClicks once = twice;
        once.count = 1;
        game.handClicksAt(Input::mouseX / Engine::SCALE, Input::mouseY / Engine::SCALE, once);
        game.runFor(1000);
        game.onFrame({});
        EXPECT_EQ(game.actorOfType(OK_BUTTON), nullptr) << "the intro was not confirmed";
        EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), clicks + 1) << "one press, two actions";
        EXPECT_EQ(game.shoutCount("_customEvent_SoundClickFalse"), refusals);
        EXPECT_FALSE(shook);
    }
}

}  // namespace press_arbiter
}  // namespace
}  // namespace velmora::testing
