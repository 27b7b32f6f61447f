// One press, one target, played through the window's pointer path with
// presses held as a hand holds them: a double or triple click on the
// recovery page's close button closes the page and chooses no level under
// it; a burst on a level button leaves the board's intro up and turns no
// card; the one press that confirms an intro acts on nothing under it.
// Every press is answered, and a refusal holds nothing back (below).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "input/Input.h"
#include "models/actor/Actor.h"
#include "scripts/board/BoardPlayer.h"
#include "scripts/cards/CardBoard.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PressArbiter.h"
#include "support/GameDriver.h"
#include "support/LevelLists.h"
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

// Every press is answered: it acts, it is refused with its sign (the refusal
// sound, and the shake where the control shakes), or it belongs to the click
// of a press that acted or was refused. A refusal answers its own press only:
// a later press of the same click gets no second sign, but acts where the
// control now accepts it. One table for every control that refuses, played
// through the pointer path with presses held as a hand holds them, on boards
// 5 and 20 and the level selection, in English and in French.
namespace answered {

constexpr int LOCKED_LEVEL = 20, END_BUTTON = 163, HELP_PAGE = 556, HELP_BACK = 545, HELP_CLOSE = 547;
constexpr int HOLD_MS = 100;

double centreX(Actor* a) { return a->getScreenX() + a->getWidth() / 2 + Engine::cameraX / Engine::SCALE; }
double centreY(Actor* a) { return a->getScreenY() + a->getHeight() / 2 + Engine::cameraY / Engine::SCALE; }

// What the player hears and sees of the presses: the refusal sounds, the
// shakes begun, the click sounds, and each press's answer as the arbiter
// tells it.
struct Player {
    explicit Player(GameDriver::Options options) : game(std::move(options)) {
        game.onFrame([this] {
            const bool now = Script::engine && Script::engine->isShaking;
            shakes += now && !shaking;
            shaking = now;
        });
    }
    ~Player() { game.onFrame({}); }

    int refusals() const { return game.shoutCount("_customEvent_SoundClickFalse"); }
    int clicks() const { return game.shoutCount("_customEvent_SoundClick"); }

    // A press held as a hand holds it, at a scene point; its time and number.
    struct Press {
        std::int64_t at;
        std::uint64_t number;
    };
    Press tapAt(double x, double y) {
        game.moveTo(x, y);
        const Press p{game.nowMs(), Input::mousePresses + 1};
        game.press();
        game.runFor(HOLD_MS);
        // A card tests the board's gates as its press is released.
        openAtRelease = cardsOpen();
        game.release();
        presses.push_back(p.number);
        return p;
    }
    Press tap(Actor* a) { return tapAt(centreX(a), centreY(a)); }
    // Runs until `ms` after `from`.
    void until(std::int64_t from, int ms) {
        if (from + ms > game.nowMs()) game.runFor(int(from + ms - game.nowMs()));
    }

    GameDriver game;
    int shakes = 0;
    bool shaking = false;
    bool openAtRelease = false;  // the board took card clicks as the last press was released
    std::vector<std::uint64_t> presses;  // every press of the row
};

using Answer = game::PressArbiter::Answer;

// Every press of the row was answered, and no press of a refused click was
// passed over (its control not asked again).
void expectAnswered(Player& p, const std::string& row) {
    for (std::uint64_t n : p.presses) {
        const Answer a = game::PressArbiter::answerTo(n);
        EXPECT_NE(a, Answer::NONE) << row << ": press " << n << " passed silently";
        EXPECT_NE(a, Answer::OF_REFUSED_CLICK) << row << ": press " << n << " was lost to the refusal before it";
    }
    p.presses.clear();
}

bool uninfected(Actor* c) { return game::flag(game::say(c, "Card_Infection", "_customBlock_IsUninfected")); }

// Face-down, healthy cards outside the speech-bubble pair, other than `not`.
std::vector<Actor*> freeCards(const std::vector<Actor*>& not_ = {}) {
    std::vector<Actor*> out;
    for (Actor* c : CardBoard::quietCards())
        if (CardBoard::onBoard(c) && CardBoard::faceState(c) == FACE_DOWN && uninfected(c) &&
            std::find(not_.begin(), not_.end(), c) == not_.end())
            out.push_back(c);
    return out;
}

Actor* missing(Actor* first, const std::vector<Actor*>& among) {
    for (Actor* c : among)
        if (CardBoard::characterType(c) != CardBoard::characterType(first)) return c;
    return nullptr;
}

bool turning(Actor* c) { return CardBoard::faceState(c) == 3 || CardBoard::faceState(c) == FACE_UP; }

GameDriver::Options onBoard(int level, double language) {
    GameDriver::Options o;
    o.frameMs = 16;
    o.seed = 7;
    o.startScene = FIRST_BOARD + level;
    o.attributes = {{"LevelNumber", Value(36.0)}, {"MaxHelpR", Value(6.0)}, {"MaxHelpV", Value(4.0)},
                    {"Langage", Value(language)}};
    return o;
}

// The memorisation: a press on a card before every card is up is refused (the
// card cannot turn yet); the same place pressed again once every card is up,
// within the double-click time, hides the cards early.
void refusedDuringTheShow(Player& p, const std::string& row) {
    GameDriver& game = p.game;
    ASSERT_TRUE(confirmIntro(game)) << row;
    std::set<const Actor*> started;
    auto shown = [] {
        return game::num(Script::engine->behaviors.getAttribute("Board_CardsShow", "_IterationNumber"));
    };
    // The last card of the show has begun its turn.
    ASSERT_TRUE(game.waitUntil(
        [&] {
            for (Actor* c : liveCards())
                if (cardStatus(c) != FACE_DOWN) started.insert(c);
            return shown() > 0 && double(started.size()) >= shown();
        },
        20000))
        << row;
    Actor* up = nullptr;
    for (Actor* c : liveCards())
        if (cardStatus(c) == FACE_UP) up = c;
    ASSERT_NE(up, nullptr) << row;
    const int refusals = p.refusals(), shakes = p.shakes, clicks = p.clicks();
    const Player::Press first = p.tap(up);
    EXPECT_EQ(p.refusals(), refusals + 1) << row << ": the card before every card is up";
    EXPECT_EQ(p.shakes, shakes + 1) << row;
    auto hiding = [] { return Script::engine->behaviors.getAttribute("Board_CardsShow", "_HidingEarlier").toBool(); };
    EXPECT_FALSE(hiding()) << row;
    ASSERT_TRUE(game.waitUntil(
        [&] {
            for (Actor* c : liveCards())
                if (started.count(c) && cardStatus(c) != FACE_UP) return false;
            return true;
        },
        2000))
        << row;
    game.step();
    const Player::Press again = p.tapAt(centreX(up), centreY(up));
    ASSERT_LT(again.at - first.at, game::PressArbiter::DOUBLE_CLICK_MS) << row << ": not the same click";
    EXPECT_TRUE(hiding()) << row << ": the press once every card is up did not hide them";
    EXPECT_EQ(p.clicks(), clicks + 1) << row;
    EXPECT_EQ(p.refusals(), refusals + 1) << row << ": a second refusal";
    EXPECT_EQ(p.shakes, shakes + 1) << row;
    expectAnswered(p, row);
    ASSERT_TRUE(game.waitUntil(cardsOpen, 10000)) << row;
    game.runFor(600);
}

// The board resolves a miss: `first` (turned already, or turned now) and a
// card that misses it. Then a third card pressed `pace` ms after the miss's
// second card and again every `pace` ms (pace 0: once, then again as soon as
// the board reopens). The first press is refused with the sign, the presses
// while the miss resolves get none, and the first press released once the
// board reopens turns the card; nothing after it acts again. Returns the card
// turned (the next row's first card).
Actor* refusedWhileAMissResolves(Player& p, const std::string& row, Actor* first, int pace) {
    GameDriver& game = p.game;
    if (!first) {
        const std::vector<Actor*> free = freeCards();
        EXPECT_FALSE(free.empty()) << row;
        if (free.empty()) return nullptr;
        first = free.front();
        p.tap(first);
        game.runFor(400);
    }
    EXPECT_EQ(CardBoard::turnState(), 1) << row << ": the first card is not turned";
    Actor* second = missing(first, freeCards({first}));
    Actor* third = nullptr;
    for (Actor* c : freeCards({first, second}))
        if (!third) third = c;
    EXPECT_TRUE(second && third) << row << ": no cards left for the row";
    if (!second || !third) return nullptr;
    const int refusals = p.refusals(), shakes = p.shakes, clicks = p.clicks();
    const Player::Press miss = p.tap(second);
    EXPECT_EQ(p.clicks(), clicks + 1) << row << ": the miss's second card";
    p.presses.clear();
    p.until(miss.at, pace ? pace : 300);
    const Player::Press refused = p.tap(third);
    EXPECT_EQ(p.refusals(), refusals + 1) << row << ": the press while the miss resolves";
    EXPECT_EQ(p.shakes, shakes + 1) << row;
    EXPECT_EQ(CardBoard::faceState(third), FACE_DOWN) << row;
    int turnedAt = -1, firstOpen = -1;
    if (pace == 0) {
        EXPECT_TRUE(game.waitUntil(cardsOpen, 2000)) << row;
        firstOpen = 1;
        EXPECT_TRUE(uninfected(third)) << row << ": the card was infected as the miss ended (pick another seed)";
        const Player::Press again = p.tap(third);
        EXPECT_LT(again.at - refused.at, game::PressArbiter::DOUBLE_CLICK_MS) << row << ": not the same click";
        if (turning(third)) turnedAt = 1;
    } else {
        for (int k = 1; k < 6; ++k) {
            p.until(refused.at, k * pace);
            p.tap(third);
            if (firstOpen < 0 && p.openAtRelease) firstOpen = k;
            if (turnedAt < 0 && turning(third)) turnedAt = k;
        }
    }
    EXPECT_GE(firstOpen, 0) << row << ": the board never reopened";
    EXPECT_EQ(turnedAt, firstOpen) << row << ": the first press once the board reopened did not turn the card";
    EXPECT_EQ(p.clicks(), clicks + 2) << row << ": the card's click";
    EXPECT_EQ(p.refusals(), refusals + 1) << row << ": one click, one refusal";
    EXPECT_EQ(p.shakes, shakes + 1) << row;
    expectAnswered(p, row);
    game.runFor(400);
    return turning(third) ? third : nullptr;
}

// A double click on a face-down card turns it once.
void aDoubleClickTurnsOnce(Player& p, const std::string& row) {
    GameDriver& game = p.game;
    ASSERT_TRUE(game.waitUntil(cardsOpen, 3000)) << row;
    const std::vector<Actor*> free = freeCards();
    ASSERT_FALSE(free.empty()) << row;
    const int refusals = p.refusals(), clicks = p.clicks();
    GameDriver::HandClicks two = handOf(BURSTS[2]);
    const std::uint64_t before = Input::mousePresses;
    game.handClicks(free.front(), two);
    for (std::uint64_t n = before + 1; n <= Input::mousePresses; ++n) p.presses.push_back(n);
    EXPECT_TRUE(turning(free.front())) << row;
    EXPECT_EQ(p.clicks(), clicks + 1) << row << ": a double click on a card acts once";
    EXPECT_EQ(p.refusals(), refusals) << row;
    expectAnswered(p, row);
    ASSERT_TRUE(game.waitUntil(cardsOpen, 3000)) << row;
    game.runFor(600);
}

// The speaking card, then another card 250 ms later (refused: the board
// waits for the bubble), then that card again once the bubble waits for the
// click: the press closes the bubble, with no second refusal.
void refusedUnderAComingBubble(Player& p, const std::string& row) {
    GameDriver& game = p.game;
    ASSERT_TRUE(game.waitUntil(cardsOpen, 3000)) << row;
    auto pair = CardBoard::selection("_BubbleCardList").asList();
    ASSERT_TRUE(pair && !pair->empty()) << row;
    Actor* speaker = game::liveActor(pair->front());
    ASSERT_TRUE(speaker && CardBoard::faceState(speaker) == FACE_DOWN && uninfected(speaker)) << row;
    const std::vector<Actor*> free = freeCards();
    ASSERT_FALSE(free.empty()) << row;
    Actor* other = free.front();
    const int refusals = p.refusals(), shakes = p.shakes;
    const Player::Press spoke = p.tap(speaker);
    p.until(spoke.at, 250);
    const Player::Press refused = p.tap(other);
    EXPECT_EQ(p.refusals(), refusals + 1) << row << ": the card while the bubble comes";
    EXPECT_EQ(p.shakes, shakes + 1) << row;
    auto waits = [&] { return game::flag(game::getValue(speaker, "Card_TurnEffect", "_BubbleCreated")); };
    ASSERT_TRUE(game.waitUntil(waits, 1000)) << row;
    const Player::Press again = p.tap(other);
    EXPECT_LT(again.at - refused.at, game::PressArbiter::DOUBLE_CLICK_MS) << row << ": not the same click";
    EXPECT_FALSE(waits()) << row << ": the press once the bubble waits did not close it";
    EXPECT_EQ(p.refusals(), refusals + 1) << row << ": a second refusal";
    EXPECT_EQ(p.shakes, shakes + 1) << row;
    EXPECT_EQ(CardBoard::faceState(other), FACE_DOWN) << row << ": the press that closed the bubble turned a card";
    expectAnswered(p, row);
    game.runFor(600);
}

// A burst on a control that refuses it: one sign.
void aBurstRefusedOnce(Player& p, const std::string& row, Actor* control, const PressBurst& b, bool shakes) {
    GameDriver& game = p.game;
    ASSERT_NE(control, nullptr) << row;
    const int refusals = p.refusals(), shook = p.shakes, clicks = p.clicks();
    const std::uint64_t before = Input::mousePresses;
    game.handClicks(control, handOf(b));
    game.runFor(100);
    for (std::uint64_t n = before + 1; n <= Input::mousePresses; ++n) p.presses.push_back(n);
    EXPECT_EQ(p.refusals(), refusals + 1) << row << ": one click, one refusal sound";
    EXPECT_EQ(p.shakes, shook + (shakes ? 1 : 0)) << row << ": one click, one shake";
    EXPECT_EQ(p.clicks(), clicks) << row;
    expectAnswered(p, row);
    game.runFor(600);
}

Actor* openHelpPage() {
    Actor* page = Script::createRecycledActor(Script::getActorType(HELP_PAGE), 50, 530, 0);
    game::say(page, "HelpDisplay_Code", "_customBlock_InitializeNewHelpDisplay", {Value(3.0)});
    return page;
}

// A help page slides in: its close button pressed as it arrives is refused
// (the page does not close while it slides; the closing sound is the
// refusal's sign), and the same place pressed again once the page rests,
// within the double-click time, closes it.
void refusedWhileThePageSlides(Player& p, const std::string& row) {
    GameDriver& game = p.game;
    Actor* page = openHelpPage();
    ASSERT_NE(page, nullptr) << row;
    auto moving = [&] { return game::flag(game::getValue(page, "HelpDisplay_Code", "moving")); };
    // The page and its close button slide as one piece, up to y 50.
    Actor* close = nullptr;
    ASSERT_TRUE(game.waitUntil(
        [&] {
            close = game.actorOfType(HELP_CLOSE);
            return close && moving() && std::abs(page->getY() - 50) <= 3;
        },
        3000))
        << row << ": the page never came near its place while sliding";
    const int refusals = p.refusals(), closing = game.shoutCount("_customEvent_SoundDiapositive2");
    const double x = centreX(close), y = centreY(close);
    const Player::Press refused = p.tapAt(x, y);
    game.runFor(20);
    EXPECT_EQ(game.shoutCount("_customEvent_SoundDiapositive2"), closing + 1) << row << ": the sliding page's sign";
    EXPECT_TRUE(game.attribute("HelpShown").toBool()) << row << ": the sliding page closed";
    ASSERT_TRUE(game.waitUntil([&] { return !moving(); }, 2000)) << row;
    const Player::Press again = p.tapAt(x, y);
    EXPECT_LT(again.at - refused.at, game::PressArbiter::DOUBLE_CLICK_MS) << row << ": not the same click";
    game.runFor(100);
    EXPECT_EQ(game.shoutCount("_customEvent_SoundDiapositive2"), closing + 2) << row << ": the page did not close";
    EXPECT_EQ(p.refusals(), refusals) << row;
    expectAnswered(p, row);
    EXPECT_TRUE(game.waitUntil([&] { return !game.attribute("HelpShown").toBool(); }, 3000)) << row;
    game.runFor(600);
}

TEST(PressArbiterTest, EveryPressIsAnsweredAndARefusalHoldsNothingBack) {
    for (double language : {0.0, 1.0}) {
        const std::string lang = language ? "French" : "English";
        for (int level : {5, 20}) {
            const std::string board = "board " + std::to_string(level) + ", " + lang;
            Player p(onBoard(level, language));
            ASSERT_TRUE(p.game.waitForScene(FIRST_BOARD + level, 8000)) << board;
            refusedDuringTheShow(p, board + ", a card refused during the show");
            // Each row's card turned is the next row's first card (none: the
            // row turns one).
            Actor* first =
                refusedWhileAMissResolves(p, board + ", refused as a miss resolves, again as it reopens", nullptr, 0);
            first = refusedWhileAMissResolves(p, board + ", pressed every 300 ms", first, 300);
            first = refusedWhileAMissResolves(p, board + ", pressed every 450 ms", first, 450);
            // The turn's second card, then a fresh turn.
            if (Actor* second = first ? missing(first, freeCards({first})) : nullptr) p.tap(second);
            p.game.runFor(600);
            aDoubleClickTurnsOnce(p, board + ", a double click on a card");
            refusedUnderAComingBubble(p, board + ", refused as the bubble comes, again once it waits");
            for (int b : {4, 5})
                aBurstRefusedOnce(p, board + ", the end button in play, " + BURSTS[b].name,
                                  p.game.actorOfType(END_BUTTON), BURSTS[b], true);
        }
        // The level selection, levels 13-36 locked, and a help page at the
        // end of its order.
        GameDriver::Options o;
        o.frameMs = 16;
        o.startScene = LEVELS;
        o.attributes = {{"LevelNumber", Value(12.0)}, {"MedalsPerLevel", levelList(1, 12)},
                        {"MaxHelpR", Value(6.0)}, {"MaxHelpV", Value(4.0)}, {"Langage", Value(language)}};
        Player p(o);
        p.game.runFor(1500);
        for (int b : {4, 5})
            aBurstRefusedOnce(p, lang + ", a locked level, " + BURSTS[b].name, levelButton(p.game, LOCKED_LEVEL),
                              BURSTS[b], true);
        refusedWhileThePageSlides(p, lang + ", a help page's close button as the page slides in, again once it rests");
        openHelpPage();
        p.game.runFor(1500);  // the page has slid in
        for (int b : {4, 5})
            aBurstRefusedOnce(p, lang + ", the help's back arrow on its first page, " + BURSTS[b].name,
                              p.game.actorOfType(HELP_BACK), BURSTS[b], false);
    }
}

// A press held on a card until its hint shows is answered by the hint (its
// release turns nothing), and starts no click: the card clicked again right
// after, where the first press was, turns.
TEST(PressArbiterTest, AHintAnswersItsHeldPressAndStartsNoClick) {
    constexpr int HINT_BOARD = 10;  // the first board with similarity hints
    Player p(onBoard(HINT_BOARD, 0));
    GameDriver& game = p.game;
    ASSERT_TRUE(game.waitForScene(FIRST_BOARD + HINT_BOARD, 8000));
    ASSERT_TRUE(confirmIntro(game));
    ASSERT_TRUE(skipTheShow(game));
    ASSERT_TRUE(game.waitUntil(cardsOpen, 10000));
    game.runFor(400);
    Actor* card = nullptr;
    for (Actor* c : freeCards())
        if (!card && game::num(game::getValue(c, "Card_Hint", "_HasHintType")) > 0) card = c;
    ASSERT_NE(card, nullptr) << "no card with a hint";
    const int clicks = p.clicks(), refusals = p.refusals();
    game.moveTo(centreX(card), centreY(card));
    const std::uint64_t held = Input::mousePresses + 1;
    const std::int64_t at = game.nowMs();
    game.press();
    game.runFor(350);
    ASSERT_TRUE(game::flag(game::getValue(card, "Card_Hint", "_ShowingHint"))) << "the hint did not show";
    game.release();
    EXPECT_EQ(game::PressArbiter::answerTo(held), Answer::SHOWN);
    EXPECT_EQ(CardBoard::faceState(card), FACE_DOWN);
    p.until(at, 420);
    p.tap(card);
    EXPECT_TRUE(turning(card)) << "the click after the hint did not turn the card";
    EXPECT_EQ(p.clicks(), clicks + 1);
    EXPECT_EQ(p.refusals(), refusals);
    p.presses.clear();
}

}  // namespace answered

}  // namespace press_arbiter
}  // namespace
}  // namespace velmora::testing
