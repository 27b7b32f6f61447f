// Every control of the game that changes scene, pressed through the pointer
// (or the key) at every moment of its scene's fade-in and fade-out, in both
// languages: the change it asks for is made, once, and the game never ends
// on a screen where nothing answers. One game is started for the whole
// suite; each trial enters the control's scene afresh with a fade-in of
// 1.5 s, the longest the game uses. A cinematic's OK is pressed once per
// caption: each caption's OK at every moment of its slide's appearance,
// during the scene's fade-in and after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "graphics/transitions/Transition.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"
#include "support/LevelLists.h"

namespace velmora::testing {
namespace {

constexpr int TITLE = 3, QUOTES = 5, LEVELS = 6, RESET = 7, PROLOGUE = 78, INTRO = 2, ABOUT = 126;
constexpr int DOCTOR = 124, BOARD_0 = 140;
constexpr int NEW_GAME_BUTTON = 108, LEVELS_BUTTON = 120, QUOTES_BUTTON = 114, ABOUT_BUTTON = 617;
constexpr int HOME_BUTTON = 123, OK_BUTTON = 101, BACK_BUTTON = 267, CLOSING_BUTTON = 771, LEVEL_BUTTON = 470;
constexpr int FRENCH_FLAG = 437, ENGLISH_FLAG = 440;
constexpr int ENTER_KEY = 13;
constexpr int FADE_IN_MS = 1500;
// A press within the desktop's double-click time (500 ms, that instant
// included) of a press that acted is part of the same double click: a
// control takes its next press one step later.
constexpr int PAGE_UP_MS = 510;

// How the player works a control.
enum class Press {
    OnActor,    // pointer onto the actor, pressed, released
    Anywhere,   // pressed and released where the pointer is (a cinematic's OK)
    EnterKey,   // the Enter key
};

struct Control {
    std::string name;
    int scene;
    int actorType;  // the control's actor (OnActor)
    Press press;
    int target;             // the scene it leads to; -1: it changes no scene
    int earlierPresses = 0; // presses before the one that changes scene (a cinematic's earlier captions)
    std::function<void(GameDriver&)> setUp = [](GameDriver&) {};
    // Which actor of the type (the last live one when empty).
    std::function<Actor*(GameDriver&)> find = nullptr;
};

// The first level's button.
Actor* firstLevel(GameDriver& game) {
    for (Actor* a : game.actorsOfType(LEVEL_BUTTON))
        if (game::num(game::getValue(a, "SelectionLevel", "_level")) == 0) return a;
    return nullptr;
}

void progress(GameDriver& game, int levelNumber, bool closingQuoteSeen) {
    game.setAttribute("LevelNumber", Value(static_cast<double>(levelNumber)));
    game.setAttribute("MedalsPerLevel", levelList(3, levelNumber));
    game.setAttribute("ScorePerLevel", levelList(100, levelNumber));
    game.setAttribute("DisplayedLastAchievment", Value(closingQuoteSeen));
    // As the way from a board to a menu leaves it (the home button, the menus' starts).
    game.setAttribute("GamePlay", Value(false));
}

std::vector<Control> controls() {
    auto none = [](GameDriver& game) { progress(game, 0, false); };
    auto some = [](GameDriver& game) { progress(game, 12, false); };
    auto all = [](GameDriver& game) { progress(game, 37, true); };
    return {
        {"NewGameWithoutProgress", TITLE, NEW_GAME_BUTTON, Press::OnActor, PROLOGUE, 0, none},
        {"NewGameWithProgress", TITLE, NEW_GAME_BUTTON, Press::OnActor, RESET, 0, some},
        {"TitleToLevels", TITLE, LEVELS_BUTTON, Press::OnActor, LEVELS, 0, some},
        {"TitleToQuotes", TITLE, QUOTES_BUTTON, Press::OnActor, QUOTES, 0, some},
        {"TitleEnterKey", TITLE, -1, Press::EnterKey, TITLE, 0, some},
        {"LevelButton", LEVELS, LEVEL_BUTTON, Press::OnActor, BOARD_0, 0, some, firstLevel},
        {"LevelsHome", LEVELS, HOME_BUTTON, Press::OnActor, TITLE, 0, some},
        {"ClosingSceneButton", LEVELS, CLOSING_BUTTON, Press::OnActor, DOCTOR, 0, all},
        {"ResetOk", RESET, OK_BUTTON, Press::OnActor, PROLOGUE, 0, some},
        {"ResetBack", RESET, BACK_BUTTON, Press::OnActor, TITLE, 0, some},
        {"PrologueOk", PROLOGUE, OK_BUTTON, Press::Anywhere, INTRO, 0, none},
        {"IntroOk", INTRO, OK_BUTTON, Press::Anywhere, BOARD_0, 2, none},
        {"AboutOk", ABOUT, OK_BUTTON, Press::Anywhere, TITLE, 2, some},
        {"QuotesHome", QUOTES, HOME_BUTTON, Press::OnActor, TITLE, 0, some},
        {"QuotesToLevels", QUOTES, LEVELS_BUTTON, Press::OnActor, LEVELS, 0, some},
        {"QuotesToAbout", QUOTES, ABOUT_BUTTON, Press::OnActor, ABOUT, 0, some},
        {"BoardHome", BOARD_0, HOME_BUTTON, Press::OnActor, TITLE, 0, some},
    };
}

class SceneChangeTest : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        game_ = new GameDriver();
        ASSERT_TRUE(game_->waitForScene(TITLE));
    }
    static void TearDownTestSuite() {
        delete game_;
        game_ = nullptr;
    }

    GameDriver& game() { return *game_; }
    virtual int language() const { return GetParam(); }

    // Cuts the running fade-in short (the harness's own doing, to keep the
    // suite fast): a change still kept would be made at once.
    void endFadeIn() {
        Engine* e = Engine::engine.get();
        if (e->enter && e->enter->isActive() && !e->leave) e->enter->stop();
        game().waitUntil([] { return !Script::isTransitioning(); }, 5000);
    }

    // Enters the scene afresh with a 1.5 s fade-in; returns on its first frame.
    bool enter(const Control& c) {
        endFadeIn();
        if (Script::isTransitioning()) return false;
        c.setUp(game());
        game().setAttribute("Langage", Value(static_cast<double>(language())));
        Script::switchScene(c.scene, nullptr, Script::createFadeIn(FADE_IN_MS / 1000.0, Value(0)));
        const bool entered = game().waitUntil(
            [&] { return !Engine::engine->leave && game().sceneID() == c.scene && Script::isTransitioning(); }, 1000);
        game().clear();
        return entered;
    }

    Actor* actorOf(const Control& c) {
        if (c.find) return c.find(game());
        return c.actorType < 0 ? nullptr : game().actorOfType(c.actorType);
    }

    // The pointer goes onto the control before its moment (hovering changes no scene).
    void aim(const Control& c) {
        if (c.press == Press::EnterKey) return;
        double x = 400, y = 300;
        if (c.press == Press::OnActor) {
            Actor* a = actorOf(c);
            ASSERT_NE(a, nullptr) << c.name;
            x = a->getX() + a->getWidth() / 2;
            y = a->getY() + a->getHeight() / 2;
        }
        game().moveTo(x, y);
    }

    // One press and release (or key stroke) of the control.
    void work(const Control& c) {
        if (c.press == Press::EnterKey) {
            game().key(ENTER_KEY);
            return;
        }
        game().press();
        game().release();
    }

    // The two flags overlap in the middle: the pointer goes onto the outer
    // quarter of the flag of that language.
    void aimAtFlag(int language) {
        Actor* flag = game().actorOfType(language == 1 ? FRENCH_FLAG : ENGLISH_FLAG);
        ASSERT_NE(flag, nullptr);
        const double quarter = flag->getWidth() / 4;
        const double x = language == 1 ? flag->getX() + 3 * quarter : flag->getX() + quarter;
        game().moveTo(x, flag->getY() + flag->getHeight() / 2);
    }

    int switches() const {
        int n = 0;
        for (const auto& line : game_->traces().lines)
            if (line.text.find("Switching to scene") != std::string::npos) ++n;
        return n;
    }

    // The press changed nothing: no change asked, no click.
    void expectNothing(const Control& c, const std::string& when) {
        SCOPED_TRACE(c.name + " " + when);
        EXPECT_EQ(switches(), 0);
        EXPECT_EQ(game().sceneID(), c.scene);
        EXPECT_EQ(game().shoutCount("_customEvent_SoundClick"), 0);
        EXPECT_EQ(game().shoutCount("_customEvent_SoundClickFalse"), 0);
    }

    // The change was made once, to the control's target, and the scene
    // arrived at answers (its fade-in runs or has run).
    void expectArrived(const Control& c, const std::string& when) {
        SCOPED_TRACE(c.name + " " + when);
        const bool arrived = game().waitUntil(
            [&] { return game().sceneID() == c.target && !Engine::engine->leave && switches() >= 1; }, 6000);
        ASSERT_TRUE(arrived) << "still in scene " << game().sceneID();
        endFadeIn();
        game().runFor(50);
        EXPECT_EQ(switches(), 1);
        EXPECT_EQ(game().sceneID(), c.target);
        EXPECT_FALSE(game().traced("switchScene refused"));
    }

    static GameDriver* game_;
};

GameDriver* SceneChangeTest::game_ = nullptr;

// Pressed at each moment of the fade-in (0 to 1.5 s in 100 ms steps), the
// scene change is made once the fade-in has ended at the latest. (The
// cinematics' OK is swept caption by caption below.)
TEST_P(SceneChangeTest, PressedDuringFadeInChangesSceneOnce) {
    for (const Control& c : controls()) {
        if (c.press == Press::Anywhere) continue;
        for (int moment = 0; moment <= FADE_IN_MS; moment += 100) {
            ASSERT_TRUE(enter(c)) << c.name;
            const int start = game().nowMs();
            aim(c);
            // A cinematic's earlier captions go by as fast as the player clicks.
            for (int i = 0; i < c.earlierPresses; ++i) work(c);
            const int now = game().nowMs() - start;
            if (moment > now) game().runFor(moment - now);
            ASSERT_EQ(game().sceneID(), c.scene) << c.name;
            // What the player sees as they press: a control in a scene still
            // more than half black is not seen, and a press there acts on
            // nothing, nor do the presses of its double click after it. The
            // player presses again once the scene shows, a click of its own.
            if (c.press != Press::EnterKey && GameDriver::screenCover() > 0.5) {
                const int darkAt = static_cast<int>(game().nowMs());
                work(c);
                game().waitUntil([] { return GameDriver::screenCover() <= 0.5; }, FADE_IN_MS);
                game().runFor(std::max(20, PAGE_UP_MS - static_cast<int>(game().nowMs() - darkAt)));
                expectNothing(c, "pressed in the dark " + std::to_string(moment) + " ms into the fade-in");
            }
            work(c);
            expectArrived(c, "pressed " + std::to_string(moment) + " ms into the fade-in");
            if (HasFatalFailure()) return;
        }
    }
}

// Pressed once the scene shows, then again at each moment of the fade-out
// that press started: the one change is made, once.
TEST_P(SceneChangeTest, PressedAgainInFadeOutChangesSceneOnce) {
    for (const Control& c : controls()) {
        for (int moment = 100; moment <= FADE_IN_MS; moment += 100) {
            ASSERT_TRUE(enter(c)) << c.name;
            endFadeIn();
            // The press that led here had its double-click time: the next is a click of its own.
            game().runFor(PAGE_UP_MS);
            // A cinematic's OK confirms nothing before its first caption is up.
            if (Script().sceneHasBehavior("Cine_Control")) {
                ASSERT_TRUE(game().waitUntil(
                    [] { return game::num(Script().getValueForScene("Cine_Control", "_TextIndex")) >= 1; }, 1000));
            }
            aim(c);
            // One press per caption, each once its caption is up.
            for (int i = 0; i < c.earlierPresses; ++i) {
                work(c);
                game().runFor(PAGE_UP_MS);
            }
            work(c);
            const int start = game().nowMs();
            // Pressed again while the scene is still there (a cinematic leaves 500 ms after its last OK).
            game().waitUntil([&] { return game().nowMs() - start >= moment - 20 || game().sceneID() != c.scene; },
                             FADE_IN_MS);
            if (game().sceneID() == c.scene && Engine::engine->leave) {
                aim(c);
                // A press after the change was made would be one on the next scene's controls.
                if (game().sceneID() == c.scene && Engine::engine->leave && !Engine::engine->leave->isComplete())
                    work(c);
            }
            expectArrived(c, "pressed again " + std::to_string(moment) + " ms into the fade-out");
            if (HasFatalFailure()) return;
        }
    }
}

// The flags change no scene: pressed at any moment of the title's fade-in or
// fade-out, the other language is chosen and the title still answers.
TEST_P(SceneChangeTest, FlagPressedInTitleFadesSwitches) {
    const int language = GetParam();
    const int other = 1 - language;
    const Control title{"Title", TITLE, other == 1 ? FRENCH_FLAG : ENGLISH_FLAG, Press::OnActor, -1};
    for (int moment = 0; moment <= FADE_IN_MS; moment += 100) {
        SCOPED_TRACE(moment);
        // The last trial's press, at the same place, had its double-click
        // time: this press is a click of its own, not the end of a burst
        // begun before this title appeared.
        game().runFor(PAGE_UP_MS);
        ASSERT_TRUE(enter(title));
        const int start = game().nowMs();
        // The flags are found 100 ms into the title.
        game().runFor(moment);
        aimAtFlag(other);
        if (GameDriver::screenCover() > 0.5) {
            // Not seen yet: the press acts on nothing; pressed again once the
            // title shows, a click of its own.
            const int darkAt = static_cast<int>(game().nowMs());
            work(title);
            EXPECT_EQ(game().attribute("Langage").toFloat(), language) << "pressed in the dark " << moment << " ms in";
            game().waitUntil([] { return GameDriver::screenCover() <= 0.5; }, FADE_IN_MS);
            game().runFor(std::max(0, PAGE_UP_MS - static_cast<int>(game().nowMs() - darkAt)));
        }
        work(title);
        EXPECT_EQ(game().attribute("Langage").toFloat(), other) << "pressed " << game().nowMs() - start << " ms in";
    }
    // A burst begun on the last title's flag goes on into this one: its next
    // press, within the double-click time and at the same place, is no press
    // on the flag that appeared under it; a press of its own after it is.
    {
        game().runFor(PAGE_UP_MS);
        ASSERT_TRUE(enter(title));
        endFadeIn();
        aimAtFlag(other);
        work(title);
        ASSERT_EQ(game().attribute("Langage").toFloat(), other);
        // The next title shows at once (its fade-in cut short), well within the click's time.
        ASSERT_TRUE(enter(title));
        endFadeIn();
        aimAtFlag(other);
        work(title);
        EXPECT_EQ(game().attribute("Langage").toFloat(), language) << "the burst's press switched the new title's flag";
        game().runFor(PAGE_UP_MS);
        work(title);
        EXPECT_EQ(game().attribute("Langage").toFloat(), other);
    }
    // During the fade-out the Enter key started.
    for (int moment = 0; moment <= 400; moment += 100) {
        SCOPED_TRACE(moment);
        game().runFor(PAGE_UP_MS);
        ASSERT_TRUE(enter(title));
        endFadeIn();
        game().key(ENTER_KEY);
        game().runFor(moment);
        aimAtFlag(other);
        work(title);
        EXPECT_EQ(game().attribute("Langage").toFloat(), other);
        expectArrived({"TitleAfterFlag", TITLE, -1, Press::EnterKey, TITLE}, "flag in the fade-out");
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SceneChangeTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 1 ? "French" : "English"; });

// A cinematic: its scene, where its end leads, how many captions (one OK each) it shows.
struct Cinematic {
    std::string name;
    Control control;
    std::size_t captions;
};

// A cinematic in a language: the parameter is an index into this table.
struct CinematicCase {
    Cinematic cinematic;
    int language;
};

const std::vector<CinematicCase>& cinematicCases() {
    static const std::vector<CinematicCase> cases = [] {
        std::vector<CinematicCase> all;
        for (const Control& c : controls())
            if (c.press == Press::Anywhere)
                for (int language : {0, 1})
                    all.push_back({{c.name.substr(0, c.name.size() - 2), c, std::size_t(c.earlierPresses + 1)}, language});
        return all;
    }();
    return cases;
}

class CinematicOkTest : public SceneChangeTest {
protected:
    const Cinematic& cinematic() const { return cinematicCases()[std::size_t(GetParam())].cinematic; }
    int language() const override { return cinematicCases()[std::size_t(GetParam())].language; }

    // How many captions the cinematic's game data holds in the language.
    std::size_t captionsInData() {
        const char* list = language() == 1 ? "_TextSequenceFr" : "_TextSequence_En";
        const Value captions = Script::engine->behaviors.getAttribute("Cine_Control", list);
        return captions.isList() ? captions.asList()->size() : 0;
    }
    double textIndex() { return game::num(Script::engine->behaviors.getAttribute("Cine_Control", "_TextIndex")); }
    bool captionUp() { return textIndex() >= 1; }
    int exits() { return game().shoutCount("_customEvent_ExitScene"); }

    // The OK of caption `slide` (from 0) pressed `moment` ms after its slide
    // began to appear: the scene's start for the first caption, the OK of the
    // caption before for the others, which the player pressed as soon as the
    // first caption was up. The other OKs follow at once. Exactly one press per
    // caption ends the cinematic: a press lost or taken twice fails the trial
    // (a press before the first caption is up confirms nothing and is made again).
    void trial(std::size_t slide, bool duringFadeIn, int moment) {
        const Control& c = cinematic().control;
        const std::string when = "caption " + std::to_string(slide + 1) + "'s OK pressed " + std::to_string(moment) +
                                 " ms into its slide" + (duringFadeIn ? ", the scene fading in" : "");
        SCOPED_TRACE(when);
        ASSERT_TRUE(enter(c)) << c.name;
        const int sceneStart = game().nowMs();
        if (!duringFadeIn) endFadeIn();
        aim(c);
        // A caption is up once it shows and the OK that brought it has had
        // its time, counted again from each press made during it: a press
        // before that confirms nothing.
        int lastOk = -PAGE_UP_MS;
        // The scene must show too: a press while it is still more than half
        // black confirms nothing, as one before the caption is up.
        auto pageUp = [&] {
            return captionUp() && game().nowMs() - lastOk >= PAGE_UP_MS && GameDriver::screenCover() <= 0.5;
        };
        auto confirm = [&] {
            lastOk = game().nowMs();  // the press's own time: the click starts with it
            work(c);
        };
        int from = game().nowMs();
        if (slide > 0) {
            for (std::size_t i = 0; i < slide; ++i) {
                ASSERT_TRUE(game().waitUntil(pageUp, 1000));
                confirm();
            }
            from = game().nowMs();
        }
        if (moment > game().nowMs() - from) game().runFor(moment - (game().nowMs() - from));
        for (std::size_t press = slide; press < cinematic().captions; ++press) {
            ASSERT_EQ(game().sceneID(), c.scene);
            ASSERT_EQ(exits(), 0) << "the cinematic ended before its last caption's OK";
            if (duringFadeIn && press == slide && game().nowMs() - sceneStart < FADE_IN_MS - 50) {
                EXPECT_TRUE(Engine::engine->enter && Engine::engine->enter->isActive()) << "pressed in the fade-in";
            }
            // The player presses each later OK as soon as its caption is up.
            if (press > slide) {
                ASSERT_TRUE(game().waitUntil(pageUp, 1000));
            }
            const bool early = !pageUp();
            const double shown = textIndex();
            if (!early) {
                confirm();
                continue;
            }
            const bool locked = game().nowMs() - lastOk < PAGE_UP_MS;
            const bool dark = GameDriver::screenCover() > 0.5;
            const int pressedAt = game().nowMs();
            work(c);
            // A press while the OK's time runs starts that time again, and so
            // does one in the dark: the OK, not seen when that click began,
            // takes none of its presses.
            if (locked || dark) lastOk = pressedAt;
            // Nothing to confirm before the caption is up: the press is
            // ignored and the caption still shows.
            ASSERT_EQ(textIndex(), shown) << "a press before its caption was up moved the captions on";
            ASSERT_TRUE(game().waitUntil(pageUp, 1000));
            if (shown == 0) {
                ASSERT_EQ(textIndex(), 1);
            }
            --press;  // that caption's OK is still to press (unsigned wrap back to 0 is defined)
        }
        expectArrived(c, when);
        EXPECT_EQ(exits(), 1);
    }
};

// Every caption's OK of every cinematic, in both languages, pressed at each
// moment (0 to 1.5 s in 100 ms steps) of its slide's appearance, while the
// scene fades in and once it has: the cinematic shows its captions one per
// press and its end leads to the next scene, once.
TEST_P(CinematicOkTest, EachCaptionOkAtEveryMoment) {
    ASSERT_TRUE(enter(cinematic().control));
    ASSERT_TRUE(game().waitUntil([&] { return captionUp(); }, 1000));
    ASSERT_EQ(captionsInData(), cinematic().captions) << "the table above follows the game data";
    for (std::size_t slide = 0; slide < cinematic().captions; ++slide)
        for (bool duringFadeIn : {true, false})
            for (int moment = 0; moment <= FADE_IN_MS; moment += 100) {
                trial(slide, duringFadeIn, moment);
                if (HasFatalFailure()) return;
            }
}

INSTANTIATE_TEST_SUITE_P(Cinematics, CinematicOkTest, ::testing::Range(0, int(cinematicCases().size())),
                         [](const auto& info) {
                             const CinematicCase& c = cinematicCases()[std::size_t(info.param)];
                             return c.cinematic.name + (c.language == 1 ? "French" : "English");
                         });

}  // namespace
}  // namespace velmora::testing
