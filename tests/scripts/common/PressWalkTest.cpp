// Every scene of the game, in both languages, walked from the game's own
// scene list: every actor that takes presses (as the press arbiter lists
// them) is pressed once, double- and triple-clicked at a hand's paces, and
// pressed during the scene's fade-in and fade-out. Each time it acts once
// or not at all, and nothing under it acts; it gives at most one refusal's
// sign. Every press of a burst on a control is answered: it acts, it is
// refused with its sign, or it belongs to the click of a press that acted or
// was refused; a press after a refusal of its click is decided again (the
// control is asked, and acts where it now accepts the press). Every other
// shown actor is pressed once at its centre: one that acts there without
// taking presses is a hole in the arbiter's decision.
//
// What acts is seen from outside: the arbiter's acts and refusals (and by
// whom), each press's answer, the scene switches asked, the sounds shouted,
// the store written.
//
// The states a player reaches are walked too: the level selection with all
// levels open, with some locked, and with a fresh store and its recovery
// page up, every board with its intro up and
// in play (cards turned, speech bubbles up on the way), with its help page up,
// and won with its end up: the walk's player knows every card, closes every
// speech bubble and heals or avoids the infected cards, and a board it cannot
// win fails the walk by name. One board a group is lost too, its end up, by
// a player who misses every pair it can. On a board the cards share one control, so each card takes one pattern, turn
// about, and one card the fades, and the board's buttons two patterns, turn
// about by board (one at its end); so do the level buttons. Elsewhere every
// control takes every pattern.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "input/Input.h"
#include "graphics/transitions/Transition.h"
#include "models/GameModel.h"
#include "models/actor/Actor.h"
#include "scripts/board/BoardPlayer.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PressArbiter.h"
#include "scripts/infection/InfectionBoard.h"
#include "support/GameDriver.h"
#include "support/LevelLists.h"
#include "support/PressBursts.h"

namespace velmora::testing {
namespace {
// Named: the file shares unity batches with other game tests.
namespace press_walk {

using game::PressArbiter;
using Role = PressArbiter::Role;

constexpr int GROUPS = 8;
constexpr int LEVELS = 6;
constexpr int FADE_MS = 1500;
// A press this long after the last one is a click of its own.
constexpr int APART_MS = 600;
// Where a press in a fade lands: this far into it.
constexpr int INTO_FADE_MS = 400;
constexpr int HOLE_MS = 250;
constexpr int RECOVERY_OFFER = 660, BOARD_HELP = 582;

std::string roleName(Role r) {
    switch (r) {
        case Role::NONE: return "none";
        case Role::CONTROL: return "control";
        case Role::CARD: return "card";
        case Role::PAGE: return "page";
        case Role::SHOW: return "show";
    }
    return "?";
}

bool shown(Actor* a) {
    return game::liveActor(a) && a->visible() && a->alpha() > 0 && a->getWidth() > 0 && a->getHeight() > 0;
}

// The actor's centre in scene pixels, where a player presses it.
double centreX(Actor* a) { return a->getScreenX() + a->getWidth() / 2 + Engine::cameraX / Engine::SCALE; }
double centreY(Actor* a) { return a->getScreenY() + a->getHeight() / 2 + Engine::cameraY / Engine::SCALE; }

bool onScreen(Actor* a) {
    const double x = a->getScreenX() + a->getWidth() / 2, y = a->getScreenY() + a->getHeight() / 2;
    return x >= 0 && y >= 0 && x < Engine::screenWidth && y < Engine::screenHeight;
}

// A control found again in a scene entered afresh: its type and place.
struct Key {
    int type;
    double x, y;
    Role role;
    std::string name() const {
        return roleName(role) + " of type " + std::to_string(type) + " at (" + std::to_string(int(x)) + ", " +
               std::to_string(int(y)) + ")";
    }
};

std::vector<std::pair<Actor*, Role>> controlsNow() {
    std::vector<std::pair<Actor*, Role>> out;
    for (const PressArbiter::Enlisted& e : PressArbiter::enlisted())
        if (e.actor && e.role != Role::NONE && shown(e.actor) && onScreen(e.actor)) out.push_back({e.actor, e.role});
    return out;
}

Actor* find(const Key& k) {
    Actor* best = nullptr;
    double bestD = 4;  // pixels
    for (auto [a, role] : controlsNow()) {
        if (a->typeID != k.type) continue;
        const double d = std::abs(centreX(a) - k.x) + std::abs(centreY(a) - k.y);
        if (d < bestD) best = a, bestD = d;
    }
    return best;
}

Role roleOf(Actor* a) {
    for (const PressArbiter::Enlisted& e : PressArbiter::enlisted())
        if (e.actor == a) return e.role;
    return Role::NONE;
}

// What the game did, counted from the start.
struct Tally {
    std::uint64_t acts = 0;
    std::uint64_t refusals = 0;
    std::uint64_t presses = 0;
    int switches = 0;
    std::size_t shouts = 0;
    std::string store;
    int scene = -1;
};

// The states a player reaches in a scene.
enum class State { Shown, SomeLocked, RecoveryPage, InPlay, HelpPage, Won, Lost };

std::string stateName(State s) {
    switch (s) {
        case State::Shown: return "shown";
        case State::SomeLocked: return "levels 13-36 locked";
        case State::HelpPage: return "its help page up";
        case State::Won: return "won, its end up";
        case State::Lost: return "lost, its end up";
        case State::RecoveryPage: return "the recovery page up";
        case State::InPlay: return "in play";
    }
    return "?";
}

class PressWalkTest : public ::testing::TestWithParam<int> {
protected:
    int language() const {
        const std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        return suite.rfind("French", 0) == 0 ? 1 : 0;
    }

    Tally tally() {
        Tally t;
        t.acts = PressArbiter::actCount();
        t.refusals = PressArbiter::refusalCount();
        t.presses = Input::mousePresses;
        for (const auto& line : game_->traces().lines)
            if (line.text.find("Switching to scene") != std::string::npos) ++t.switches;
        t.shouts = game_->shouts().size();
        t.store = game_->storeText();
        t.scene = game_->sceneID();
        return t;
    }

    // The click sounds (a control's answer to a press, taken or refused)
    // shouted in the frames that brought a press or a release, by name,
    // since the tally. (A scene's own sounds come without a press: the
    // cards turning in a memorisation, the tokens lost on a missed pair.)
    std::map<std::string, int> soundsSince(const Tally& t) const {
        std::map<std::string, int> out;
        for (const auto& [at, sound] : answers_)
            if (at >= t.shouts) ++out[sound];
        return out;
    }

    // Watches every frame for the press answers above.
    void watchAnswers() {
        answers_.clear();
        seenShouts_ = game_->shouts().size();
        seenPresses_ = Input::mousePresses;
        seenDown_ = Input::mouseDown;
        game_->onFrame([this] {
            const auto& s = game_->shouts();
            const bool edge = Input::mousePresses != seenPresses_ || Input::mouseDown != seenDown_;
            if (edge)
                for (std::size_t i = seenShouts_; i < s.size(); ++i)
                    if (s[i].rfind("_customEvent_SoundClick", 0) == 0) answers_.push_back({i, s[i]});
            seenShouts_ = s.size();
            seenPresses_ = Input::mousePresses;
            seenDown_ = Input::mouseDown;
        });
    }

    bool changed(const Tally& t) {
        const Tally now = tally();
        return now.acts != t.acts || now.switches != t.switches || now.store != t.store || now.scene != t.scene;
    }

    // Cuts a running fade-in short (the walk's own doing, to stay quick).
    void endFadeIn() {
        Engine* e = Engine::engine.get();
        if (e->enter && e->enter->isActive() && !e->leave) e->enter->stop();
        game_->waitUntil([] { return !Script::isTransitioning(); }, 5000);
    }

    // The progress a player has when the state shows: all levels open, but
    // for the levels locked after level 12 and the recovery page (a fresh
    // store).
    void progress(State state) {
        if (state == State::RecoveryPage) {
            game_->setAttribute("LevelNumber", Value(0.0));
            game_->setAttribute("MedalsPerLevel", levelList(0, 0));
        } else if (state == State::SomeLocked) {
            game_->setAttribute("LevelNumber", Value(12.0));
            game_->setAttribute("MedalsPerLevel", levelList(1, 12));
            game_->setAttribute("ScorePerLevel", levelList(10, 12));
        } else {
            game_->setAttribute("LevelNumber", Value(36.0));
            game_->setAttribute("MedalsPerLevel", levelList(1, 36));
            game_->setAttribute("ScorePerLevel", levelList(10, 36));
        }
        game_->setAttribute("MaxHelpR", Value(6.0));
        game_->setAttribute("MaxHelpV", Value(4.0));
        game_->setAttribute("GamePlay", Value(false));
        game_->setAttribute("Langage", Value(static_cast<double>(language())));
    }

    // Enters the scene afresh with a fade-in; returns on its first frame.
    bool enter(int scene, State state) {
        endFadeIn();
        game_->waitUntil([] { return !Script::isTransitioning(); }, 5000);
        progress(state);
        // What the walk counts starts again with each entry.
        game_->clear();
        answers_.clear();
        seenShouts_ = 0;
        Script::switchScene(scene, nullptr, Script::createFadeIn(FADE_MS / 1000.0, Value(0)));
        return game_->waitUntil(
            [&] { return !Engine::engine->leave && game_->sceneID() == scene && Script::isTransitioning(); }, 2000);
    }

    // Enters the scene and brings it to the state, the fade-in cut short.
    bool reach(int scene, State state) {
        if (!enter(scene, state)) return false;
        endFadeIn();
        game_->runFor(APART_MS);
        switch (state) {
            case State::Shown:
            case State::SomeLocked: return game_->sceneID() == scene;
            case State::RecoveryPage: {
                Actor* offer = game_->actorOfType(RECOVERY_OFFER);
                if (!offer || !game_->click(offer)) return false;
                if (!game_->waitUntil([&] { return game_->attribute("HelpShown").toBool(); }, 3000)) return false;
                game_->runFor(1500);  // the page has slid in
                return true;
            }
            case State::InPlay:
                if (!confirmIntro(*game_) || !skipTheShow(*game_)) return false;
                return game_->waitUntil([] { return cardsOpen(); }, 10000) && (game_->runFor(APART_MS), true);
            case State::Won:
                if (!winKnowingEveryCard(*game_)) return false;
                game_->runFor(3000);  // the end screen has come
                return game_->sceneID() == scene;
            case State::Lost:
                if (!loseOnPurpose(*game_)) return false;
                game_->runFor(3000);
                return game_->sceneID() == scene;
            case State::HelpPage: {
                // The board's help button, in play.
                if (!reach(scene, State::InPlay)) return false;
                if (!game_->click(game_->actorOfType(BOARD_HELP))) return false;
                if (!game_->waitUntil([&] { return game_->attribute("HelpShown").toBool(); }, 3000)) return false;
                game_->runFor(1500);  // the page has slid in
                return true;
            }
        }
        return false;
    }

    // Checks the row: at most one act, by the pressed control or a page or
    // show over it; at most one refusal; at most one scene switch; no sound
    // twice.
    void expectOnce(const std::string& row, const Tally& before, Actor* pressed, const std::vector<Actor*>& pages) {
        ++rows_;
        const Tally after = tally();
        const std::uint64_t acts = after.acts - before.acts;
        EXPECT_LE(acts, 1u) << row << ": acted " << acts << " times";
        EXPECT_LE(after.refusals - before.refusals, 1u) << row << ": refused with the sign more than once";
        if (acts == 1) {
            Actor* by = PressArbiter::lastActor();
            const bool over = std::find(pages.begin(), pages.end(), by) != pages.end();
            EXPECT_TRUE(by == nullptr || by == pressed || over)
                << row << ": another control acted (type " << (game::liveActor(by) ? by->typeID : -1) << ")";
        }
        EXPECT_LE(after.switches - before.switches, 1) << row << ": scene switches";
        for (const auto& [sound, n] : soundsSince(before)) EXPECT_LE(n, 1) << row << ": " << sound << " shouted " << n;
    }

    // Checks that every press of the row was answered, and that a press
    // after a refusal of its click was decided again, not passed over. A
    // page answers a press it does nothing with by holding it from what lies
    // under it (a control under it asks, and the arbiter says so); one
    // pressed where no control of it lies is asked by nothing, and holds the
    // press silently.
    void expectAnswered(const std::string& row, const Tally& before, Role pressed) {
        using Answer = PressArbiter::Answer;
        for (std::uint64_t n = before.presses + 1; n <= Input::mousePresses; ++n) {
            const Answer a = PressArbiter::answerTo(n);
            const int which = static_cast<int>(n - before.presses);
            EXPECT_NE(a, Answer::OF_REFUSED_CLICK)
                << row << ": press " << which << " was lost to the refusal of its click (its control not asked again)";
            if (pressed != Role::PAGE) {
                EXPECT_NE(a, Answer::NONE) << row << ": press " << which << " passed silently";
            }
        }
    }

    std::vector<Actor*> pagesNow() {
        std::vector<Actor*> out;
        for (const PressArbiter::Enlisted& e : PressArbiter::enlisted())
            if (e.actor && e.role == Role::PAGE) out.push_back(e.actor);
        return out;
    }

    // The patterns a control takes in the scene.
    // Many controls of one type (the cards, the level buttons) answer
    // alike: each takes one pattern, turn about, so the type takes them all.
    static bool oneOfMany(const Key& k, const std::vector<Key>& keys) {
        return std::count_if(keys.begin(), keys.end(), [&](const Key& o) { return o.type == k.type; }) >
               static_cast<long>(pressBursts().size());
    }

    std::vector<PressBurst> patternsFor(const Key& k, int index, bool board, const std::vector<Key>& keys) {
        const auto& all = pressBursts();
        if (oneOfMany(k, keys) || (board && (k.role == Role::CARD || state_ == State::Won || state_ == State::Lost)))
            return {all[(index + boardIndex_) % all.size()]};
        if (!board) return all;
        return {all[(index + boardIndex_) % all.size()], all[(index + boardIndex_ + 3) % all.size()]};
    }

    void walkState(int scene, State state, bool board) {
        const std::string where = "scene " + std::to_string(scene) + " (" + stateName(state) + ", " +
                                  (language() ? "French" : "English") + ")";
        SCOPED_TRACE(where);
        state_ = state;
        if (state == State::Lost && !reach(scene, state)) {
            // Some boards forgive every miss (the first boards, those whose
            // target the found pairs alone reach): the loss is walked on the
            // next board of the group.
            ++unlost_;
            return;
        }
        if (state != State::Lost) {
            ASSERT_TRUE(reach(scene, state))
                << where << (state == State::Won ? ": not won by a player who knows every card" : " not reached");
        }
        ++states_;
        if (state == State::Won) ++won_;
        if (state == State::Lost) ++lost_;
        // The controls as the arbiter lists them.
        std::vector<Key> keys;
        for (auto [a, role] : controlsNow()) keys.push_back({a->typeID, centreX(a), centreY(a), role});
        // In play, the cards are walked on one board that goes on (cards
        // turned, pairs resolved, bubbles up, perhaps its end) rather than
        // starting over after each card: each row still asks that one press
        // acts once. Elsewhere (and for the board's buttons) a state that
        // acted is reached afresh, after one more row in the state the act
        // left, when the control is still there (a cinematic's next caption,
        // a page's next slide).
        const bool inPlay = state == State::InPlay;
        if (inPlay)
            std::stable_partition(keys.begin(), keys.end(), [](const Key& k) { return k.role == Role::CARD; });
        if (state == State::HelpPage) {
            // The cards under the page answer alike: one of them stands for all.
            bool cardKept = false;
            std::erase_if(keys, [&](const Key& k) {
                if (k.role != Role::CARD) return false;
                if (cardKept) return true;
                cardKept = true;
                return false;
            });
        }
        controls_ += static_cast<int>(keys.size());
        bool fresh = true;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const Key& k = keys[i];
            const bool goOn = inPlay && k.role == Role::CARD;
            for (const PressBurst& b : patternsFor(k, static_cast<int>(i), board, keys)) {
                if (goOn && game_->sceneID() != scene) break;  // the board ended
                if (!goOn && game_->sceneID() != scene) fresh = false;
                if (!fresh && !goOn && !reach(scene, state)) {
                    // A loss comes of chance (the infection's spread): a
                    // second try may end in a win, and the state's walk ends.
                    if (state == State::Lost) return;
                    FAIL() << where << " not reached again";
                }
                for (int again = 0; again < 2; ++again) {
                    Actor* a = find(k);
                    if (!a || game_->sceneID() != scene) break;  // gone (a card matched, a bubble closed)
                    const std::string row = where + ", " + k.name() + ", " + b.name + (again ? ", again" : "");
                    const std::vector<Actor*> pages = pagesNow();
                    const Tally before = tally();
                    game_->handClicks(a, handOf(b));
                    game_->runFor(APART_MS);
                    expectOnce(row, before, a, pages);
                    expectAnswered(row, before, k.role);
                    fresh = !changed(before);
                    if (goOn) {
                        // The board answers again (a pair resolved, a bubble up).
                        if (!fresh)
                            game_->waitUntil([] { return cardsOpen() || game_->actorOfType(662) != nullptr; }, 3000);
                        fresh = true;
                        break;
                    }
                    if (fresh) break;
                }
            }
        }
        if (board && state != State::Shown) return;  // the fades are the board's own (shown)
        // The fades: one press on each control while the scene fades in,
        // and again while it fades out.
        // (A page that a press brings up has no fades of its own: its
        // scene's are walked with the scene shown.)
        // Many controls of one type answer a fade alike: one of them, a
        // different one scene by scene, stands for them.
        std::map<int, int> faded;
        for (const Key& k : keys) {
            if (state == State::RecoveryPage) break;
            if (oneOfMany(k, keys)) {
                const long many = std::count_if(keys.begin(), keys.end(), [&](const Key& o) { return o.type == k.type; });
                if (faded[k.type]++ != boardIndex_ % many) continue;
            }
            for (bool fadeIn : {true, false}) {
                const std::string row =
                    where + ", " + k.name() + ", pressed " + (fadeIn ? "in the fade-in" : "in the fade-out");
                if (fadeIn || !fresh) {
                    ASSERT_TRUE(enter(scene, state));
                    if (!fadeIn) endFadeIn(), game_->runFor(APART_MS);
                }
                if (!fadeIn) Script::switchScene(scene == LEVELS ? 3 : LEVELS, Script::createFadeOut(FADE_MS / 1000.0, Value(0)));
                game_->runFor(INTO_FADE_MS);
                Actor* a = find(k);
                if (!a || game_->sceneID() != scene) {
                    fresh = false;
                    continue;
                }
                const std::vector<Actor*> pages = pagesNow();
                const Tally before = tally();
                GameDriver::HandClicks one = handOf(pressBursts()[2]);
                one.count = 1;
                game_->handClicks(a, one);
                game_->waitUntil([] { return !Script::isTransitioning(); }, 5000);
                game_->runFor(APART_MS);
                Tally shifted = before;
                if (!fadeIn) ++shifted.switches;  // the walk's own switch
                expectOnce(row, shifted, a, pages);
                fresh = fadeIn && !changed(before);
            }
        }
        if (HasFailure()) return;
        walkHoles(scene, state, keys);
    }

    // Every shown actor that is not listed, pressed once at its centre: it
    // makes nothing happen that no control asked for.
    void walkHoles(int scene, State state, const std::vector<Key>& keys) {
        ASSERT_TRUE(reach(scene, state));
        std::vector<std::pair<int, std::pair<double, double>>> others;
        for (Actor* a : Engine::engine->getAllActors()) {
            if (!shown(a) || !onScreen(a) || roleOf(a) != Role::NONE) continue;
            bool listed = false;
            for (const Key& k : keys) listed = listed || (k.type == a->typeID && std::abs(k.x - centreX(a)) < 1 &&
                                                          std::abs(k.y - centreY(a)) < 1);
            if (!listed) others.push_back({a->typeID, {centreX(a), centreY(a)}});
        }
        bool fresh = true;
        for (const auto& [type, at] : others) {
            if (!fresh) {
                ASSERT_TRUE(reach(scene, state));
            }
            const Tally before = tally();
            game_->clickAt(at.first, at.second);
            // Long enough for an answer to show; the next press, elsewhere, is a click of its own.
            game_->runFor(HOLE_MS);
            ++rows_;
            const Tally after = tally();
            const bool clickSound = soundsSince(before).count("_customEvent_SoundClick") > 0;
            const bool effect = after.switches != before.switches || after.store != before.store ||
                                after.scene != before.scene || clickSound;
            EXPECT_FALSE(effect && after.acts == before.acts)
                << "an actor of type " << type << " at (" << int(at.first) << ", " << int(at.second)
                << ") acted on a press without taking presses";
            fresh = !changed(before) && !clickSound;
        }
    }

    void TearDown() override {
        if (game_) game_->onFrame({});
    }

    static void SetUpTestSuite() {
        // Frames of 16 ms, as the bursts' own.
        GameDriver::Options options;
        options.frameMs = 16;
        game_ = new GameDriver(options);
        game_->waitForScene(3);
    }
    static void TearDownTestSuite() {
        delete game_;
        game_ = nullptr;
    }

    static GameDriver* game_;
    int boardIndex_ = 0;
    int rows_ = 0, controls_ = 0, states_ = 0;
    State state_ = State::Shown;
    int won_ = 0, lost_ = 0, unlost_ = 0;
    std::vector<std::pair<std::size_t, std::string>> answers_;  // (shout index, sound)
    std::size_t seenShouts_ = 0;
    std::uint64_t seenPresses_ = 0;
    bool seenDown_ = false;
};

GameDriver* PressWalkTest::game_ = nullptr;

TEST_P(PressWalkTest, EveryControlActsOnceOrNot) {
    // The scenes from the game's scene list, this group's share.
    std::vector<int> scenes;
    for (const auto& [id, name] : GameModel::get().sceneNames) scenes.push_back(id);
    ASSERT_FALSE(scenes.empty());
    watchAnswers();
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        if (static_cast<int>(i % GROUPS) != GetParam()) continue;
        const int scene = scenes[i];
        if (!enter(scene, State::Shown)) {
            ADD_FAILURE() << "scene " << scene << " could not be entered";
            continue;
        }
        endFadeIn();
        game_->runFor(100);
        const bool board = Script().sceneHasBehavior("Board_LevelManager");
        boardIndex_ = static_cast<int>(i);
        walkState(scene, State::Shown, board);
        if (scene == LEVELS) {
            walkState(scene, State::SomeLocked, false);
            walkState(scene, State::RecoveryPage, false);
        }
        if (board) {
            walkState(scene, State::InPlay, true);
            walkState(scene, State::HelpPage, true);
            walkState(scene, State::Won, true);
            // A lost board's end costs a board played out with misses, and
            // again after each control that acted: it is walked on one board
            // a group, in one language, the groups' languages turn about.
            if (lost_ == 0 && language() == GetParam() % 2) walkState(scene, State::Lost, true);
        }
    }
    game_->onFrame({});
    std::printf("[walk] group %d, %s: %d states, %d controls, %d rows; ends walked: %d boards won, %d lost (%d "
                "boards not lost by misses)\n",
                GetParam(), language() ? "French" : "English", states_, controls_, rows_, won_, lost_, unlost_);
}

INSTANTIATE_TEST_SUITE_P(English, PressWalkTest, ::testing::Range(0, GROUPS));
INSTANTIATE_TEST_SUITE_P(French, PressWalkTest, ::testing::Range(0, GROUPS));

}  // namespace press_walk
}  // namespace
}  // namespace velmora::testing
