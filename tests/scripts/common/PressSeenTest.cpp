// A press made before a player could see a control acts on nothing: the
// presses in the dark of a scene's fade-in (or as the last scene went) do not
// confirm a board's intro, choose a level, turn a card or press a button of
// the scene that comes; once the scene shows, the same press acts, once.
// What the player sees is read from the screen: how much of it the scene
// change's fade hides at the moment of the press.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "graphics/transitions/Transition.h"
#include "input/Input.h"
#include "models/GameModel.h"
#include "models/actor/Actor.h"
#include "scripts/board/BoardPlayer.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"
#include "support/LevelLists.h"

namespace velmora::testing {
namespace {
// Named: the file shares unity batches with other game tests.
namespace press_seen {

constexpr int LEVELS = 6, LEVEL_BUTTON = 470, FIRST_BOARD = 140;
// A press within this time of the last one at the same place would be part
// of its click: trials are kept this far apart.
constexpr int APART_MS = 510;

double cover() { return GameDriver::screenCover(); }

bool leaving() { return Engine::engine && Engine::engine->leave && Engine::engine->leave->isActive(); }

// The level selection with every level open, no medal yet and the help
// pages seen (no page comes up on the way into a board).
GameDriver::Options onLevels() {
    GameDriver::Options options;
    options.attributes = {{"LevelNumber", Value(36.0)}, {"MedalsPerLevel", levelList(0, 0)},
                          {"MaxHelpR", Value(6.0)},     {"MaxHelpV", Value(4.0)}};
    options.startScene = LEVELS;
    return options;
}

Actor* levelButton(const GameDriver& game, int level) {
    for (Actor* actor : game.actorsOfType(LEVEL_BUTTON))
        if (game::num(game::getValue(actor, "SelectionLevel", "_level")) == level) return actor;
    return nullptr;
}

// A level button clicked, then one press more where the pointer rests,
// `moment` ms after the first: before the board shows (the selection fading
// out, the board still more than half black) the press acts on nothing and
// the intro waits for the player; once it shows, the press confirms the
// intro and does nothing else (no card turned or refused: one press, one
// action, at any moment after).
TEST(PressSeenTest, APressOnTheFadingBoardConfirmsItsIntroOnlyOnceSeen) {
    int seenRows = 0, unseenRows = 0;
    for (int level : {26, 33})
        for (int moment : {1100, 1250, 1450, 2100, 3000}) {
            SCOPED_TRACE("level " + std::to_string(level) + ", pressed again " + std::to_string(moment) + " ms after");
            GameDriver game(onLevels());
            game.step(2);
            Actor* button = levelButton(game, level);
            ASSERT_NE(button, nullptr);
            const int clicks = game.shoutCount("_customEvent_SoundClick");
            // What the screen showed as the second press was made.
            const std::uint64_t presses = Input::mousePresses;
            bool seen = false, watched = false, shook = false;
            double coverAtPress = 0;
            game.onFrame([&] {
                shook = shook || (Script::engine && Script::engine->isShaking);
                if (!watched && Input::mousePresses == presses + 2) {
                    watched = true;
                    coverAtPress = leaving() ? 1 : cover();
                    seen = game.sceneID() == FIRST_BOARD + level && !leaving() && cover() <= 0.5;
                }
            });
            GameDriver::HandClicks two;
            two.count = 2;
            two.gapMs = moment;
            two.holdMs = 200;
            two.frames = {16};
            two.firstMs = 8;
            ASSERT_TRUE(game.handClicks(button, two));
            ASSERT_TRUE(watched);
            // The rows stand clear of the moment the board shows half.
            EXPECT_TRUE(coverAtPress < 0.4 || coverAtPress > 0.6) << "cover " << coverAtPress;
            ASSERT_TRUE(game.waitForScene(FIRST_BOARD + level, 8000));
            game.runFor(1500);
            game.onFrame({});
            Actor* ok = game.actorOfType(OK_BUTTON);
            const bool introUp = ok && ok->drawsImage() && ok->alpha() > 0;
            int cardsUp = 0;
            for (Actor* c : liveCards()) cardsUp += cardStatus(c) == FACE_UP;
            (seen ? seenRows : unseenRows)++;
            EXPECT_EQ(introUp, !seen) << (seen ? "the intro was not confirmed" : "the intro was confirmed unseen");
            EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), clicks + (seen ? 2 : 1))
                << "one click sound for the level, one for the intro once seen";
            EXPECT_EQ(game.shoutCount("_customEvent_SoundClickFalse"), 0);
            // Unseen, the board waits for its intro: no card shows or turns.
            // (Seen, the memorisation shows them.)
            if (!seen) {
                EXPECT_EQ(cardsUp, 0);
            }
            EXPECT_FALSE(shook);
        }
    // Both sides of the rule were met.
    EXPECT_GT(seenRows, 0);
    EXPECT_GT(unseenRows, 0);
}

// A burst as a hand makes it, on a level button: the level is chosen by its
// first press (or by a click before it), and the presses after it land in the
// selection's fade-out and in the board's first, dark moments. The burst is
// one click: the board comes, its intro waits for the player, no card shows.
struct LateBurst {
    const char* name;
    int count, gapMs, holdMs;
    int afterClickMs;  // -1: the burst's first press chooses the level; else a click, then the burst this late
    std::vector<int> frames;
};

const std::vector<LateBurst> LATE_BURSTS = {
    {"four presses 400 ms apart", 4, 400, 160, -1, {16}},
    {"six presses 250 ms apart", 6, 250, 160, -1, {16}},
    {"six presses 250 ms apart, held 210 ms", 6, 250, 210, -1, {16}},
    {"three presses 600 ms apart", 3, 600, 160, -1, {16}},
    {"a click, then three presses 250 ms apart from 800 ms", 3, 250, 160, 800, {16}},
    {"a click, then three presses 250 ms apart from 1000 ms, frames of 100 ms", 3, 250, 210, 1000, {100}},
    {"a click, then three presses 250 ms apart from 1200 ms", 3, 250, 160, 1200, {16}},
    {"a click, then three presses 250 ms apart from 1400 ms, frames of 100 ms", 3, 250, 210, 1400, {100}},
    {"a click, then three presses 250 ms apart from 1600 ms", 3, 250, 160, 1600, {16}},
};

TEST(PressSeenTest, ABurstIntoTheFadingBoardLeavesItsIntroUp) {
    for (int level : {26, 33})
        for (const LateBurst& b : LATE_BURSTS) {
            SCOPED_TRACE("level " + std::to_string(level) + ", " + b.name);
            GameDriver game(onLevels());
            game.step(2);
            Actor* button = levelButton(game, level);
            ASSERT_NE(button, nullptr);
            const double x = button->getScreenX() + button->getWidth() / 2;
            const double y = button->getScreenY() + button->getHeight() / 2;
            const int clicks = game.shoutCount("_customEvent_SoundClick");
            GameDriver::HandClicks burst;
            burst.count = b.count;
            burst.gapMs = b.gapMs;
            burst.holdMs = b.holdMs;
            burst.frames = b.frames;
            burst.firstMs = 8;
            if (b.afterClickMs >= 0) {
                GameDriver::HandClicks click = burst;
                click.count = 1;
                click.frames = {16};
                const int start = static_cast<int>(game.nowMs());
                game.handClicksAt(x, y, click);
                burst.firstMs = std::max(0, b.afterClickMs - static_cast<int>(game.nowMs() - start));
            }
            game.handClicksAt(x, y, burst);
            ASSERT_TRUE(game.waitForScene(FIRST_BOARD + level, 8000));
            game.runFor(3000);
            Actor* ok = game.actorOfType(OK_BUTTON);
            EXPECT_TRUE(ok && ok->drawsImage() && ok->alpha() > 0) << "the intro was skipped unseen";
            int cardsUp = 0;
            for (Actor* c : liveCards()) cardsUp += cardStatus(c) == FACE_UP;
            EXPECT_EQ(cardsUp, 0);
            EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), clicks + 1) << "one click, one click sound";
            EXPECT_EQ(game.shoutCount("_customEvent_SoundClickFalse"), 0);
        }
}

// What the game did, seen from outside.
struct Outcome {
    std::map<std::string, int> shouts;
    int switches = 0;
    double language = 0;
    bool shook = false;
    int cardsUp = 0;
    bool introUp = false;
};

// Every scene of the game's scene list, in each language, entered with a
// fade-in: while more than half of the screen is still black, every shown
// actor is pressed once at its centre, as a player's presses land in the
// dark. Nothing may come of them that the same scene, entered the same way
// and left alone, does not do by itself: no sound, no scene change, no other
// language, no shake, no card turned, no intro confirmed.
class PressSeenSceneTest : public ::testing::TestWithParam<int> {
protected:
    static constexpr double FADE_S = 3;

    static void SetUpTestSuite() {
        game_ = new GameDriver();
        ASSERT_TRUE(game_->waitForScene(3));
    }
    static void TearDownTestSuite() {
        delete game_;
        game_ = nullptr;
    }

    // Cuts a running fade-in short (the harness's own doing), and lets a
    // change the scene made by itself (a title card moving on) run out.
    static void endFadeIn() {
        for (int i = 0; i < 100 && Script::isTransitioning(); ++i) {
            Engine* e = Engine::engine.get();
            if (e->enter && e->enter->isActive() && !e->leave) e->enter->stop();
            game_->runFor(100);
        }
    }

    int switches() const {
        int n = 0;
        for (const auto& line : game_->traces().lines)
            if (line.text.find("Switching to scene") != std::string::npos) ++n;
        return n;
    }

    // Enters the scene afresh; with `press`, presses every shown actor
    // while the screen is more than half black. Returns what came of it, and
    // how many actors were pressed.
    Outcome visit(int scene, bool press, int* pressed) {
        Outcome out;
        game_->runFor(APART_MS);
        endFadeIn();
        // Some progress, no board in play: every level button up to 12 opens a board.
        game_->setAttribute("LevelNumber", Value(12.0));
        game_->setAttribute("MedalsPerLevel", levelList(3, 12));
        game_->setAttribute("GamePlay", Value(false));
        game_->setAttribute("Langage", Value(static_cast<double>(GetParam())));
        Script::switchScene(scene, nullptr, Script::createFadeIn(FADE_S, Value(0)));
        const bool entered = game_->waitUntil(
            [&] { return !Engine::engine->leave && game_->sceneID() == scene && Script::isTransitioning(); }, 2000);
        EXPECT_TRUE(entered) << "scene " << scene << " not entered";
        if (!entered) return out;
        game_->clear();
        game_->onFrame([&] { out.shook = out.shook || Script::engine->isShaking; });
        // The places to press, found as the scene starts (a press may end an actor).
        std::vector<std::pair<double, double>> places;
        if (press)
            for (Actor* a : Engine::engine->getAllActors())
                if (game::liveActor(a) && a->visible() && a->alpha() > 0 && a->getWidth() > 0 && a->getHeight() > 0)
                    places.push_back({a->getScreenX() + a->getWidth() / 2 + Engine::cameraX / Engine::SCALE,
                                      a->getScreenY() + a->getHeight() / 2 + Engine::cameraY / Engine::SCALE});
        *pressed = 0;
        for (const auto& [x, y] : places) {
            // The next press and its release come two frames on: the screen stays well over half black.
            if (cover() < 0.55 || game_->sceneID() != scene) break;
            game_->moveTo(x, y);
            game_->press();
            game_->release();
            ++*pressed;
        }
        // As long as the scene left alone: until it shows half, then the rest of the fade-in.
        game_->waitUntil([] { return cover() < 0.55; }, 3000);
        game_->runFor(100);
        endFadeIn();
        game_->runFor(600);
        game_->onFrame({});
        for (const std::string& s : game_->shouts()) ++out.shouts[s];
        out.switches = switches();
        out.language = game_->attribute("Langage").toFloat();
        for (Actor* c : liveCards()) out.cardsUp += cardStatus(c) == FACE_UP;
        Actor* ok = game_->actorOfType(OK_BUTTON);
        out.introUp = ok && ok->drawsImage() && ok->alpha() > 0;
        return out;
    }

    static GameDriver* game_;
};

GameDriver* PressSeenSceneTest::game_ = nullptr;

TEST_P(PressSeenSceneTest, NothingActsOnAPressBeforeItsSceneShows) {
    int scenes = 0, presses = 0;
    for (const auto& [scene, name] : GameModel::get().sceneNames) {
        SCOPED_TRACE("scene " + std::to_string(scene) + " (" + name + ")");
        int none = 0, pressed = 0;
        const Outcome quiet = visit(scene, false, &none);
        const Outcome after = visit(scene, true, &pressed);
        if (HasFatalFailure()) return;
        ++scenes;
        presses += pressed;
        for (const auto& [shout, count] : after.shouts) {
            const auto alone = quiet.shouts.find(shout);
            EXPECT_LE(count, alone == quiet.shouts.end() ? 0 : alone->second) << shout << " after presses in the dark";
        }
        EXPECT_EQ(after.switches, quiet.switches) << "a scene change";
        EXPECT_EQ(after.language, quiet.language) << "the language changed";
        EXPECT_EQ(after.shook, quiet.shook) << "the screen shook";
        EXPECT_EQ(after.cardsUp, quiet.cardsUp) << "a card turned";
        EXPECT_EQ(after.introUp, quiet.introUp) << "an intro was confirmed";
    }
    EXPECT_GT(scenes, 0);
    EXPECT_GT(presses, scenes);
    std::printf("[seen] %s: %d scenes, %d presses in the dark\n", GetParam() == 1 ? "French" : "English", scenes,
                presses);
}

INSTANTIATE_TEST_SUITE_P(Languages, PressSeenSceneTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 1 ? "French" : "English"; });

}  // namespace press_seen
}  // namespace
}  // namespace velmora::testing
