// The speech bubble a card of the bubble pair shows when it is turned: it
// stands by its card, never over it, inside the board's panel, clear of the
// board's buttons, gauge, red counter and infection label, and over as few
// other cards as the board leaves room for. The placement is checked on the
// geometry of every board as the running scene lays it out, and in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "behavior/Script.h"
#include "scripts/board/BoardPlayer.h"
#include "scripts/cards/CardBoard.h"
#include "scripts/characters/SpeechBubblePlacement.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

using Placement = game::SpeechBubblePlacement;
using Box = Placement::Box;

constexpr double SCREEN_W = 640, SCREEN_H = 480, CARD_W = 52, CARD_H = 64;
constexpr int SPEECH_BUBBLE = 662;

const Placement::Room SCREEN{{0, 0, SCREEN_W, SCREEN_H}, {}};
// The board's panel as its art draws it: the table's tiles from the third
// row down, its right rim a thin line just right of the last column of cards.
constexpr Box PANEL{0, 64, 483, 480};
// The board's pictures a bubble must leave visible: the syringe gauge, the
// end-of-level, retry and help buttons, the red counter, the infection label.
constexpr int GAUGE = 453, END_OF_LEVEL = 163, RETRY = 161, HELP = 582, RED_COUNTER = 688, LABEL = 586;

bool onScreen(const Box& b) { return b.left >= 0 && b.top >= 0 && b.right <= SCREEN_W && b.bottom <= SCREEN_H; }
std::string str(const Box& b) {
    return "(" + std::to_string(int(b.left)) + ", " + std::to_string(int(b.top)) + ") - (" + std::to_string(int(b.right)) +
           ", " + std::to_string(int(b.bottom)) + ")";
}

// Every board's cards, from the level design the boards are made from.
std::vector<std::vector<Box>> boards() {
    std::ifstream in(std::string(VELMORA_SOURCE_TREE) + "/content/levels.json");
    const nlohmann::json levels = nlohmann::json::parse(in)["levels"];
    std::vector<std::vector<Box>> out;
    for (const auto& level : levels) {
        std::vector<Box> cards;
        for (const auto& c : level["cards"]) {
            const double x = c["x"], y = c["y"];
            cards.push_back({x, y, x + CARD_W, y + CARD_H});
        }
        out.push_back(cards);
    }
    return out;
}

std::vector<Placement::Card> othersThan(const std::vector<Box>& cards, std::size_t i) {
    std::vector<Placement::Card> out;
    for (std::size_t j = 0; j < cards.size(); ++j)
        if (j != i) out.push_back({cards[j], 1});
    return out;
}

TEST(SpeechBubblePlacementTest, BubblesLeaveTheirCardFreeAndStayOnScreen) {
    const auto all = boards();
    ASSERT_EQ(all.size(), 37u);
    for (std::size_t level = 0; level < all.size(); ++level) {
        const std::vector<Box>& cards = all[level];
        for (std::size_t i = 0; i < cards.size(); ++i) {
            SCOPED_TRACE("level " + std::to_string(level) + ", card at " + str(cards[i]));
            const Placement::Place p = Placement::place(cards[i], othersThan(cards, i), SCREEN);
            EXPECT_FALSE(p.box().overlaps(cards[i])) << "the bubble at " << str(p.box()) << " covers its card";
            EXPECT_TRUE(onScreen(p.box())) << str(p.box());
            // The tail points at the card: the bubble stands right above or below it.
            EXPECT_TRUE((p.box().bottom <= cards[i].top && p.box().bottom >= cards[i].top - 2) ||
                        (p.box().top >= cards[i].bottom && p.box().top <= cards[i].bottom + 2))
                << str(p.box());
        }
    }
}

// Where the board leaves room, no other card is covered either.
TEST(SpeechBubblePlacementTest, WhereRoomAllowsTheBubbleCoversNoOtherCard) {
    const auto all = boards();
    struct Case {
        int level;
        double x, y;
        const char* where;
    };
    for (const Case& c : {Case{2, 136, 139, "top row of four, room above"}, Case{0, 310, 207, "top row of two, room above"},
                          Case{0, 136, 275, "bottom row of two, room below"}}) {
        SCOPED_TRACE(std::string("level ") + std::to_string(c.level) + ", " + c.where);
        const std::vector<Box>& cards = all[c.level];
        std::size_t i = 0;
        while (i < cards.size() && !(cards[i].left == c.x && cards[i].top == c.y)) ++i;
        ASSERT_LT(i, cards.size());
        const Placement::Place p = Placement::place(cards[i], othersThan(cards, i), SCREEN);
        int covered = 0;
        for (std::size_t j = 0; j < cards.size(); ++j) covered += j != i && p.box().overlaps(cards[j]);
        EXPECT_EQ(covered, 0) << "the bubble at " << str(p.box());
    }
}

// A face-up card (the first of the turn) weighs more than face-down ones.
TEST(SpeechBubblePlacementTest, TheBubbleAvoidsTheTurnsOtherCard) {
    const Box card{194, 207, 246, 271};
    const Box faceUpAbove{194, 139, 246, 203};
    const Box faceDownBelow1{136, 275, 188, 339}, faceDownBelow2{194, 275, 246, 339};
    const Placement::Place p =
        Placement::place(card, {{faceUpAbove, 3}, {faceDownBelow1, 1}, {faceDownBelow2, 1}}, SCREEN);
    EXPECT_FALSE(p.box().overlaps(faceUpAbove)) << str(p.box());
}

Box boxOf(const Actor& a) {
    const double w = a.getWidth() * a.realScaleX, h = a.getHeight() * a.realScaleY;
    return {a.getXCenter() - w / 2, a.getYCenter() - h / 2, a.getXCenter() + w / 2, a.getYCenter() + h / 2};
}
Box restingBoxOf(const Actor& a) { return {a.getX(), a.getY(), a.getX() + a.getWidth(), a.getY() + a.getHeight()}; }

// An actor's picture at its full size about its centre: the red counter
// pops up from nothing when it gets a token, maybe while a bubble is up.
Box fullSizeBoxOf(const Actor& a) {
    const double w = a.getWidth() * std::max(1.0, a.realScaleX), h = a.getHeight() * std::max(1.0, a.realScaleY);
    return {a.getXCenter() - w / 2, a.getYCenter() - h / 2, a.getXCenter() + w / 2, a.getYCenter() + h / 2};
}

// The board's pictures a bubble must leave visible, where they stand now.
std::vector<std::pair<std::string, Box>> picturesToKeepClear() {
    std::vector<std::pair<std::string, Box>> out;
    for (const auto& [type, name] : {std::pair{GAUGE, "the syringe gauge"}, {END_OF_LEVEL, "the end-of-level button"},
                                     {RETRY, "the retry button"}, {HELP, "the help button"},
                                     {RED_COUNTER, "the red counter"}, {LABEL, "the infection label"}})
        for (Actor* a : game::liveActorsOfType(type)) out.emplace_back(name, fullSizeBoxOf(*a));
    return out;
}

// What is wrong with a bubble at `b` for the card at `card`, one line each:
// it covers its card, leaves the panel, covers a picture it must leave
// visible, or does not stand right by its card (above or below it, or
// beside it at its height, its tail pointing at it).
std::vector<std::string> misplaced(const Box& b, const Box& card,
                                   const std::vector<std::pair<std::string, Box>>& keepClear) {
    std::vector<std::string> out;
    if (b.overlaps(card)) out.push_back("covers its card at " + str(card));
    if (!b.inside(PANEL)) out.push_back("leaves the board's panel " + str(PANEL));
    for (const auto& [name, box] : keepClear)
        if (b.overlaps(box)) out.push_back("covers " + name + " at " + str(box));
    const bool columns = b.left < card.right && card.left < b.right, rows = b.top < card.bottom && card.top < b.bottom;
    const bool aboveOrBelow = (b.bottom <= card.top && b.bottom >= card.top - 2) ||
                              (b.top >= card.bottom && b.top <= card.bottom + 2);
    const bool beside = (b.right <= card.left && b.right >= card.left - 2) ||
                        (b.left >= card.right && b.left <= card.right + 2);
    if (!((aboveOrBelow && columns) || (beside && rows))) out.push_back("stands away from its card at " + str(card));
    return out;
}

// On every board of the level design, as its scene lays it out with the
// buttons, gauge, counter, help button and label in place: the bubble of
// each of its cards (any card may hold a speaker of the bubble pair).
TEST(SpeechBubblePlacementTest, BubblesStayInThePanelLeavingButtonsVisible) {
    GameDriver::Options o;
    o.attributes = {{"MaxHelpV", Value(4)}, {"MaxHelpR", Value(6)}, {"LevelNumber", Value(37)}};
    GameDriver game(o);
    int checked = 0;
    for (int scene = 140; scene <= 176; ++scene) {
        SCOPED_TRACE("board " + std::to_string(scene - 140));
        ASSERT_TRUE(game.gotoScene(scene));
        game.runFor(300);
        ASSERT_TRUE(clickOk(game));
        game.runFor(1200);  // the buttons, the counter, the gauge, the help button and the label are in
        ASSERT_TRUE(game.waitUntil([] { return CardBoard::turnState() >= 0; }, 3000));  // dealt
        const auto keepClear = picturesToKeepClear();
        // The gauge, two buttons, the counter and the help button; the label on infected boards.
        ASSERT_GE(keepClear.size(), 5u);
        const Placement::Room room = Placement::roomOnBoard();
        EXPECT_TRUE(room.frame.left == PANEL.left && room.frame.top == PANEL.top && room.frame.right == PANEL.right &&
                    room.frame.bottom == PANEL.bottom)
            << "the room's frame " << str(room.frame) << " is not the panel the board draws";
        EXPECT_EQ(room.keepClear.size(), keepClear.size());
        const std::vector<Actor*> cards = CardBoard::cards();
        std::vector<Box> boxes;
        for (Actor* c : cards) boxes.push_back(restingBoxOf(*c));
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Placement::Place p = Placement::place(boxes[i], othersThan(boxes, i), room);
            for (const std::string& fault : misplaced(p.box(), boxes[i], keepClear))
                ADD_FAILURE() << "the bubble at " << str(p.box()) << " (" << p.animation << ") " << fault;
            ++checked;
        }
    }
    EXPECT_GT(checked, 700);
}

// Makes `card` the only card of the bubble pair still to speak: its turn
// shows the second line.
void lastToSpeak(Actor* card) {
    Value pair = Value::list();
    pair.asList()->push_back(Value::object(card));
    Script::engine->behaviors.setAttribute("Board_CardSelection", "_BubbleCardList", pair);
    Script::engine->behaviors.setAttribute("Board_CardSelection", "_BubbleCharacter",
                                           game::say(card, "Card_TurnEffect", "_customBlock_GetCharacterType"));
}

// The bubbles players saw over the board's buttons, turned in play in both
// languages: board 1's right-hand card of the top row (the bubble ran onto
// the syringe gauge), board 4's right-hand card of the bottom row (under the
// card, past the panel, over the infection label and the help button), and
// board 27's, where neither above nor below has room.
TEST(SpeechBubbleTest, InPlayBubblesByTheButtonsLeaveThemVisible) {
    struct Case {
        int scene;
        bool bottomRow;
    };
    for (const Case& c : {Case{141, false}, Case{144, true}, Case{167, true}})
        for (int language : {0, 1}) {
            SCOPED_TRACE("board " + std::to_string(c.scene - 140) + (language ? ", French" : ", English"));
            bool turned = false;
            // A seed whose deal leaves that card healthy (an infected card cannot be turned).
            for (std::uint32_t seed = 1; seed <= 8 && !turned; ++seed) {
                GameDriver::Options o;
                o.seed = seed;
                o.startScene = c.scene;
                o.attributes = {{"MaxHelpV", Value(4)}, {"MaxHelpR", Value(6)}, {"LevelNumber", Value(37)},
                                {"Langage", Value(language)}};
                GameDriver game(o);
                Memory memory;
                ASSERT_TRUE(watchTheShow(game, memory));
                Actor* speaker = nullptr;
                for (Actor* card : CardBoard::cards()) {
                    if (!speaker) {
                        speaker = card;
                        continue;
                    }
                    const double dy = c.bottomRow ? card->getY() - speaker->getY() : speaker->getY() - card->getY();
                    if (dy > 0 || (dy == 0 && card->getX() > speaker->getX())) speaker = card;
                }
                ASSERT_NE(speaker, nullptr);
                if (!game::flag(game::say(speaker, "Card_Infection", "_customBlock_IsUninfected"))) continue;
                turned = true;
                lastToSpeak(speaker);
                const Box card = restingBoxOf(*speaker);
                ASSERT_TRUE(game.click(speaker));
                game.runFor(400);  // the bubble has popped open
                Actor* bubble = game.actorOfType(SPEECH_BUBBLE);
                ASSERT_NE(bubble, nullptr);
                const Box b = boxOf(*bubble);
                for (const std::string& fault : misplaced(b, card, picturesToKeepClear()))
                    ADD_FAILURE() << "the bubble at " << str(b) << " (" << bubble->getAnimation() << ") " << fault;
                // Its text stands inside the bubble's body.
                game.runFor(300);
                Actor* text = nullptr;  // the bubble's words, not its sign that it waits for a click
                for (Actor* t : game.actorsOfType(537))
                    if (t->label && t->label->get_text() != "Click to go on" &&
                        t->label->get_text() != "Cliquez pour continuer")
                        text = t;
                ASSERT_NE(text, nullptr);
                EXPECT_GE(text->getX(), b.left + 4) << bubble->getAnimation();
                EXPECT_LE(text->getX(), b.left + 40) << bubble->getAnimation();
            }
            EXPECT_TRUE(turned) << "no seed left the card healthy";
        }
}

// In play: the two cards of the bubble pair turned one after the other, on a
// board of two rows, of four and of six.
TEST(SpeechBubbleTest, InPlayTheBubbleNeverCoversTheCardItSpeaksFor) {
    int turned = 0;
    for (int scene : {140, 142, 176})
        for (std::uint32_t seed : {1u, 2u}) {
            SCOPED_TRACE("scene " + std::to_string(scene) + ", seed " + std::to_string(seed));
            CardBoard board(seed, scene);
            ASSERT_TRUE(board.dealt());
            ASSERT_TRUE(board.launchAndSkipShow());
            auto pair = CardBoard::selection("_BubbleCardList").asList();
            ASSERT_TRUE(pair && pair->size() == 2);
            const std::vector<Value> speakers(pair->begin(), pair->end());
            for (const Value& v : speakers) {
                Actor* card = game::liveActor(v);
                ASSERT_NE(card, nullptr);
                // The board takes a first or a second card.
                ASSERT_TRUE(board.game.waitUntil(
                    [] {
                        const double state = CardBoard::turnState();
                        return (state == 0 || state == 1) &&
                               game::flag(game::sayToScene("Board_CardsShow", "_customBlock_CanPlay_Show")) &&
                               game::flag(game::sayToScene("Board_LevelManager", "_customBlock_CanPlayLevelManager"));
                    },
                    3000));
                // An infected card cannot be turned.
                if (!game::flag(game::say(card, "Card_Infection", "_customBlock_IsUninfected"))) continue;
                ++turned;
                ASSERT_TRUE(board.game.click(card));
                board.game.runFor(400);  // the bubble has popped open
                Actor* bubble = board.game.actorOfType(SPEECH_BUBBLE);
                ASSERT_NE(bubble, nullptr);
                const Box b = boxOf(*bubble), c = boxOf(*card);
                EXPECT_FALSE(b.overlaps(c)) << "the bubble at " << str(b) << " covers its card at " << str(c);
                EXPECT_TRUE(onScreen(b)) << str(b);
                EXPECT_TRUE(b.inside(PANEL)) << str(b);
                // The player dismisses it with a click on the table.
                board.game.runFor(300);
                board.game.clickAt(600, 460);
                board.game.runFor(600);
            }
        }
    EXPECT_GE(turned, 8) << "too few bubble cards could be turned";
}

// A seeded board after its show, with the card that speaks first and cards
// of other persons than the speaker's and each other's, healthy, so that
// every turn among them is a miss.
struct SpeakingBoard {
    static GameDriver::Options options(int scene, double language) {
        GameDriver::Options o;
        o.seed = 1;
        o.startScene = scene;
        o.attributes = {{"MaxHelpR", Value(0.0)}, {"Langage", Value(language)}};
        return o;
    }
    explicit SpeakingBoard(int scene = 140, double language = 0) : game(options(scene, language)) {
        Memory memory;
        if (!watchTheShow(game, memory)) return;
        auto pair = CardBoard::selection("_BubbleCardList").asList();
        if (!pair || pair->empty()) return;
        speaker = game::liveActor(pair->front());
        if (!speaker) return;
        for (Actor* c : CardBoard::quietCards()) {
            bool same = CardBoard::characterType(c) == CardBoard::characterType(speaker);
            for (Actor* k : others) same = same || CardBoard::characterType(c) == CardBoard::characterType(k);
            if (!same && game::flag(game::say(c, "Card_Infection", "_customBlock_IsUninfected"))) others.push_back(c);
        }
    }
    // The show was watched, and a speaker and three other cards are there.
    bool ready() const { return speaker && others.size() >= 3; }

    GameDriver game;
    Actor* speaker = nullptr;
    std::vector<Actor*> others;
};

// After a bubble: the press that dismisses it and the presses after it. The
// dismissing press acts on nothing else, on the table or on a card. A later
// press on a healthy face-down card that the board's gates let through (no
// pair being resolved, no card turning) turns that card, however soon it
// follows the double-click time of the dismissal; only the gates refuse one. The bubble card is the
// first or the second of its turn.
TEST(SpeechBubbleTest, AfterABubbleNoPressTheGatesLetThroughIsLost) {
    int checked = 0;
    for (bool bubbleFirst : {true, false})
        for (bool dismissOnCard : {false, true})
            for (int delayMs : {0, 10, 30, 100, 260}) {
                SCOPED_TRACE(std::string(bubbleFirst ? "bubble card first" : "bubble card second") +
                             (dismissOnCard ? ", dismissed on a card" : ", dismissed on the table") + ", next press " +
                             std::to_string(delayMs) + " ms later");
                SpeakingBoard board;
                ASSERT_TRUE(board.ready());
                GameDriver& game = board.game;
                Actor* speaker = board.speaker;
                const std::vector<Actor*>& others = board.others;
                auto clicks = [&] { return game.shoutCount("_customEvent_SoundClick"); };
                auto refusals = [&] { return game.shoutCount("_customEvent_SoundClickFalse"); };
                // A press the gates let through: it turns the card.
                auto expectTurns = [&](Actor* card, const std::string& which) {
                    ASSERT_EQ(CardBoard::faceState(card), FACE_DOWN) << which;
                    if (!cardsOpen()) return;  // a gate holds it: not this check's concern
                    const int before = clicks(), refusedBefore = refusals();
                    ASSERT_TRUE(game.click(card));
                    game.runFor(20);
                    EXPECT_EQ(clicks(), before + 1) << which << " did not turn";
                    EXPECT_EQ(refusals(), refusedBefore) << which << " was refused";
                    ++checked;
                };
                if (!bubbleFirst) {
                    expectTurns(others[2], "the turn's first card");
                    ASSERT_TRUE(game.waitUntil(cardsOpen, 3000));
                }
                ASSERT_TRUE(game.click(speaker));
                game.runFor(600);  // the bubble has been up for 500 ms
                ASSERT_NE(game.actorOfType(SPEECH_BUBBLE), nullptr);
                const std::int64_t dismissedAt = game.nowMs();
                if (dismissOnCard) {
                    // The press that dismisses the bubble does only that: the
                    // card under it neither turns nor refuses the click.
                    const int before = clicks(), refusedBefore = refusals();
                    ASSERT_TRUE(game.click(others[0]));
                    EXPECT_EQ(clicks(), before) << "the card pressed to dismiss the bubble turned";
                    EXPECT_EQ(refusals(), refusedBefore) << "the press that dismissed the bubble was refused";
                    EXPECT_EQ(CardBoard::faceState(others[0]), FACE_DOWN);
                } else {
                    game.clickAt(600, 460);  // the table beside the board
                }
                game.runFor(10);
                EXPECT_FALSE(game::flag(game::getValue(speaker, "Card_TurnEffect", "_BubbleCreated"))) << "not dismissed";
                if (dismissOnCard || !bubbleFirst) {
                    ASSERT_TRUE(game.waitUntil(cardsOpen, 3000));
                }
                // The presses of the double-click time after the dismissal
                // belong to its click; from then on none is lost.
                const std::int64_t next = dismissedAt + 600 + delayMs;
                if (next > game.nowMs()) game.runFor(int(next - game.nowMs()));
                expectTurns(others[1], "the press after the dismissal");
            }
    EXPECT_GE(checked, 20);
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// A text actor's laid-out text, left-aligned from its corner.
Box textBox(const Actor& a) {
    return {a.getX(), a.getY(), a.getX() + a.label->layoutWidth() / Engine::SCALE,
            a.getY() + a.label->layoutHeight() / Engine::SCALE};
}

// The texts on screen now, by text actor.
std::vector<std::pair<Actor*, std::string>> textsShown() {
    std::vector<std::pair<Actor*, std::string>> out;
    for (Actor* t : game::liveActorsOfType(537))
        if (t->label) out.emplace_back(t, t->label->get_text());
    return out;
}

// A bubble that waits for the player's click says so: from the moment a
// press would close it, a sign in its body's lower right corner, in the
// player's language; the sign goes with the bubble.
TEST(SpeechBubbleTest, ABubbleThatWaitsForAClickSaysSo) {
    for (double language : {0.0, 1.0}) {
        SCOPED_TRACE(language);
        SpeakingBoard board(140, language);
        ASSERT_TRUE(board.ready());
        GameDriver& game = board.game;
        Actor* speaker = board.speaker;
        const std::string sign = language == 1 ? "Cliquez pour continuer" : "Click to go on";
        auto signActor = [&]() -> Actor* {
            for (const auto& [actor, text] : textsShown())
                if (text == sign) return actor;
            return nullptr;
        };
        ASSERT_TRUE(game.click(speaker));
        game.runFor(300);
        EXPECT_EQ(signActor(), nullptr) << "no sign before a press would close the bubble";
        game.runFor(400);
        Actor* bubble = game.actorOfType(SPEECH_BUBBLE);
        ASSERT_NE(bubble, nullptr);
        Actor* shown = signActor();
        ASSERT_NE(shown, nullptr) << "the waiting bubble gives no sign that it waits for a click";
        const double bodyLeft = bubble->getX() + Placement::bodyLeftOf(bubble->getAnimation());
        const Box body{bodyLeft, bubble->getY() + Placement::BODY_TOP, bodyLeft + Placement::BODY_WIDTH,
                       bubble->getY() + Placement::BODY_BOTTOM};
        const Box at = textBox(*shown);
        EXPECT_TRUE(at.inside(body)) << "the sign at " << str(at) << " leaves the body " << str(body);
        for (const auto& [actor, text] : textsShown()) {
            if (actor != shown) {
                EXPECT_FALSE(textBox(*actor).overlaps(at)) << "the sign covers \"" << text << "\"";
            }
        }
        game.runFor(20000);
        EXPECT_NE(signActor(), nullptr) << "the bubble still waits, and says so";
        game.clickAt(600, 460);
        game.runFor(400);
        EXPECT_EQ(signActor(), nullptr) << "the sign goes with the bubble";
    }
}

// A click as a hand makes it: press and release 60 ms apart, at its own
// time inside frames of `frameMs`.
bool handClickOn(GameDriver& game, Actor* card, int frameMs) {
    GameDriver::HandClicks hand;
    hand.count = 1;
    hand.frames = {frameMs};
    hand.firstMs = frameMs / 2;
    return game.handClicks(card, hand);
}

// The same on the table beside the board.
void handClickTable(GameDriver& game, int frameMs) {
    GameDriver::HandClicks hand;
    hand.count = 1;
    hand.frames = {frameMs};
    hand.firstMs = frameMs / 2;
    game.handClicksAt(600, 460, hand);
}

// Whether a card's bubble waits for the press that closes it.
bool aBubbleWaits() {
    for (Actor* c : CardBoard::cards())
        if (game::flag(game::getValue(c, "Card_TurnEffect", "_BubbleCreated"))) return true;
    return false;
}

// A hand's click on a card turns it (its flip sound) or is refused (the
// refused-click sound): exactly one of the two, counted. A click that closes
// a waiting bubble does only that: neither.
void expectTurnedOrRefused(GameDriver& game, Actor* card, int frameMs, int& turned, int& refused) {
    const int flips = game.shoutCount("_customEvent_SoundClick");
    const int refusals = game.shoutCount("_customEvent_SoundClickFalse");
    const bool waited = aBubbleWaits();
    // The bubble up before the click (a bubble takes presses from the moment it shows).
    Actor* up = game.actorOfType(SPEECH_BUBBLE);
    const game::ActorHandle before(up && up->drawsImage() ? up : nullptr);
    const bool wasUp = before.get() != nullptr;
    ASSERT_TRUE(handClickOn(game, card, frameMs));
    game.runFor(20);
    const bool wasTurned = game.shoutCount("_customEvent_SoundClick") > flips;
    const bool wasRefused = game.shoutCount("_customEvent_SoundClickFalse") > refusals;
    game.runFor(280);  // a closed bubble has shrunk away
    // The click closed the bubble that was up (a recycled bubble reads as gone).
    const bool closes = wasUp && !before.get();
    EXPECT_TRUE(closes || !waited) << "the click closed no waiting bubble";
    if (closes) {
        EXPECT_FALSE(wasTurned || wasRefused) << "the click that closed a bubble: turned " << wasTurned << ", refused "
                                              << wasRefused;
        EXPECT_FALSE(aBubbleWaits()) << "the click closed no bubble";
        return;
    }
    EXPECT_TRUE(wasTurned != wasRefused) << "turned " << wasTurned << ", refused " << wasRefused;
    turned += wasTurned;
    refused += wasRefused;
}

// Every click on a card while a pair speaks, as a hand makes it (press and
// release 60 ms apart, at its own time inside frames of 16 or 150 ms): it
// turns the card, or is refused with the refused-click sound; none is lost
// without a sign. A speaking card is turned but its turn waits for the press
// that closes its bubble: until then no other card turns, so that no turn
// goes on without it (a click is refused); a press once the bubble takes one
// closes it and does nothing else. On boards 0 to 2: the speaking card first
// of its turn, second after another card, or first with its twin second
// (both speak, the first bubble closed on the table); two clicks on
// other cards 300 ms apart (each a click of its own: a press on another card
// is no part of a double click), from the moment the last speaking card is
// pressed to 1.5 s after. Once the board has settled, no card is left face up
// but the first card of a turn in progress, a speaking pair turned in one
// turn has left the board, and a speaker turned second has turned back with
// the turn's first card.
TEST(SpeechBubbleTest, EveryClickOnACardWhileAPairSpeaksTurnsItOrIsRefused) {
    enum Order { SPEAKER_FIRST, SPEAKER_SECOND, PAIR_IN_ONE_TURN };
    const char* orderNames[] = {"speaker first", "speaker second", "the speaking pair in one turn"};
    int refused = 0, turned = 0;
    for (int scene : {140, 141, 142})
        for (Order order : {SPEAKER_FIRST, SPEAKER_SECOND, PAIR_IN_ONE_TURN})
            for (int frameMs : {16, 150})
                for (int delayMs : {0, 200, 400, 560, 1500}) {
                    SCOPED_TRACE("scene " + std::to_string(scene) + ", " + orderNames[order] + ", frames of " +
                                 std::to_string(frameMs) + " ms, clicks " + std::to_string(delayMs) + " ms after");
                    SpeakingBoard board(scene);
                    ASSERT_TRUE(board.ready());
                    GameDriver& game = board.game;
                    Actor* speaker = board.speaker;
                    const std::vector<Actor*>& others = board.others;
                    if (!game::flag(game::say(speaker, "Card_Infection", "_customBlock_IsUninfected"))) continue;
                    Actor* twin = CardBoard::twinCard(speaker);
                    ASSERT_NE(twin, nullptr);
                    auto handClick = [&](Actor* card) { return handClickOn(game, card, frameMs); };
                    ASSERT_TRUE(game.waitUntil(cardsOpen, 3000));
                    if (order == SPEAKER_SECOND) {
                        ASSERT_TRUE(handClick(others[2]));
                        ASSERT_TRUE(game.waitUntil(cardsOpen, 3000));
                    }
                    ASSERT_TRUE(handClick(speaker));
                    if (order == PAIR_IN_ONE_TURN) {
                        game.runFor(800);  // its bubble takes a press, on the table
                        handClickTable(game, frameMs);
                        ASSERT_TRUE(game.waitUntil(cardsOpen, 3000));
                        game.runFor(600);  // a click of its own
                        ASSERT_TRUE(handClick(twin));
                    }
                    game.runFor(delayMs);
                    for (int k = 0; k < 2; ++k) {
                        Actor* card = others[std::size_t(k)];
                        if (CardBoard::faceState(card) != FACE_DOWN) continue;
                        SCOPED_TRACE("click " + std::to_string(k + 1) + " on a card");
                        expectTurnedOrRefused(game, card, frameMs, turned, refused);  // 300 ms
                    }
                    // Settle: any bubble left is closed by a press on the table.
                    game.runFor(1500);
                    game.clickAt(600, 460);
                    game.runFor(3000);
                    Value first = CardBoard::selection("_FirstCard");
                    const bool turnOpen = CardBoard::turnState() == 1;
                    for (Actor* c : CardBoard::cards()) {
                        if (!CardBoard::onBoard(c) || CardBoard::faceState(c) == FACE_DOWN) continue;
                        EXPECT_TRUE(turnOpen && game::liveActor(first) == c)
                            << "a card at (" << c->getX() << ", " << c->getY() << ") is left face up outside any turn";
                    }
                    if (order == PAIR_IN_ONE_TURN) {
                        EXPECT_FALSE(CardBoard::onBoard(speaker)) << "the speaking pair was not found";
                        EXPECT_FALSE(CardBoard::onBoard(twin)) << "the speaking pair was not found";
                    } else if (order == SPEAKER_SECOND) {
                        // Its turn with the first card was a miss: both turned back.
                        EXPECT_EQ(CardBoard::faceState(speaker), FACE_DOWN) << "the speaker left its turn";
                        EXPECT_EQ(CardBoard::faceState(others[2]), FACE_DOWN) << "the turn's first card";
                    }
                }
    // Refused while a speaker waits (80 today; a click that closes a bubble
    // is neither); turned once a closed first card's turn waits for a second.
    EXPECT_GT(refused, 70);
    EXPECT_GT(turned, 0);
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// Every click on a card after a speaking pair has been found and its bubble
// closed, while the pair leaves the board and its reward flies: the click
// turns the card or is refused with the refused-click sound, at any moment
// from the double-click time of the closing press to 2 s after it, on
// frames of 16 or 150 ms.
TEST(SpeechBubbleTest, EveryClickOnACardAfterASpeakingPairIsFoundTurnsItOrIsRefused) {
    int turned = 0, refused = 0;
    for (int scene : {140, 141, 142})
        for (int frameMs : {16, 150})
            for (int delayMs = 600; delayMs <= 2600; delayMs += 200) {
                SCOPED_TRACE("scene " + std::to_string(scene) + ", frames of " + std::to_string(frameMs) +
                             " ms, click " + std::to_string(delayMs) + " ms after the closing press");
                SpeakingBoard board(scene);
                ASSERT_TRUE(board.ready());
                GameDriver& game = board.game;
                Actor* speaker = board.speaker;
                if (!game::flag(game::say(speaker, "Card_Infection", "_customBlock_IsUninfected"))) continue;
                Actor* twin = CardBoard::twinCard(speaker);
                ASSERT_NE(twin, nullptr);
                auto handClick = [&](Actor* card) { return handClickOn(game, card, frameMs); };
                ASSERT_TRUE(game.waitUntil(cardsOpen, 3000));
                ASSERT_TRUE(handClick(speaker));
                game.runFor(800);
                handClickTable(game, frameMs);  // the speaker's bubble closes
                ASSERT_TRUE(game.waitUntil(cardsOpen, 3000));
                game.runFor(600);  // a click of its own
                ASSERT_TRUE(handClick(twin));
                game.runFor(800);  // the twin's bubble takes a press
                ASSERT_NE(game.actorOfType(SPEECH_BUBBLE), nullptr);
                game.clickAt(600, 460);
                game.runFor(delayMs);
                Actor* card = board.others[0];
                ASSERT_EQ(CardBoard::faceState(card), FACE_DOWN);
                expectTurnedOrRefused(game, card, frameMs, turned, refused);
            }
    // Both answers are met: refused while the pair leaves, turned after.
    EXPECT_GT(turned, 10);
    EXPECT_GT(refused, 10);
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// The face-down card on the board whose picture holds the scene point, if any.
Actor* faceDownCardAt(double x, double y) {
    for (Actor* c : CardBoard::cards())
        if (CardBoard::onBoard(c) && CardBoard::faceState(c) == FACE_DOWN && x >= c->getX() &&
            x <= c->getX() + c->getWidth() && y >= c->getY() && y <= c->getY() + c->getHeight())
            return c;
    return nullptr;
}

// How a player closes the bubble by its sign: a mouse click as a hand makes
// it on a fast or a slow machine (press and release 60 ms apart inside
// frames of 16 or 150 ms), or a touch (the finger lands and presses in one
// frame).
enum class Press { CLICK_16, CLICK_150, TOUCH, DOUBLE_150, DOUBLE_300 };
const char* nameOf(Press p) {
    switch (p) {
        case Press::CLICK_16: return "a click in frames of 16 ms";
        case Press::CLICK_150: return "a click in frames of 150 ms";
        case Press::TOUCH: return "a touch";
        case Press::DOUBLE_150: return "a double click 150 ms apart";
        case Press::DOUBLE_300: return "a double click 300 ms apart";
    }
    return "";
}

void pressAt(GameDriver& game, Press p, double x, double y) {
    GameDriver::HandClicks hand;
    hand.count = 1;
    switch (p) {
        case Press::CLICK_16: hand.frames = {16}; hand.firstMs = 8; break;
        case Press::CLICK_150: hand.frames = {150}; hand.firstMs = 75; break;
        case Press::DOUBLE_150: hand.count = 2; hand.gapMs = 150; hand.holdMs = 100; hand.frames = {16}; hand.firstMs = 8; break;
        case Press::DOUBLE_300: hand.count = 2; hand.gapMs = 300; hand.holdMs = 200; hand.frames = {16}; hand.firstMs = 8; break;
        case Press::TOUCH:
            game.pressAt(x, y);
            game.runFor(40);
            game.release();
            game.step();
            return;
    }
    game.handClicksAt(x, y, hand);
}

// What a press on a bubble's sign did: it closed the bubble and nothing else.
struct SignPress {
    bool found = false;       // the sign lies over a face-down card
    std::string faults;       // one line per fault
};

// On the board, with the speaking card first or second of its turn: once
// its bubble has waited 700 ms, the press on the sign's centre closes the
// bubble, and the face-down card under the sign is neither turned nor
// refused (no flip, no refused-click sound, no shake); the speaking card's
// turn goes on as it would after a press on the table.
SignPress pressTheSign(int scene, double language, bool speakerFirst, Press how) {
    SignPress out;
    SpeakingBoard board(scene, language);
    if (!board.ready()) {
        out.faults = "no speaking board";
        return out;
    }
    GameDriver& game = board.game;
    Actor* speaker = board.speaker;
    if (!game::flag(game::say(speaker, "Card_Infection", "_customBlock_IsUninfected"))) return out;
    if (!game.waitUntil(cardsOpen, 3000)) {
        out.faults = "the board takes no card";
        return out;
    }
    if (!speakerFirst) {
        game.click(board.others[2]);
        if (!game.waitUntil(cardsOpen, 3000)) {
            out.faults = "the board takes no second card";
            return out;
        }
    }
    game.click(speaker);
    game.runFor(700);
    const std::string signText = language == 1 ? "Cliquez pour continuer" : "Click to go on";
    Actor* sign = nullptr;
    for (const auto& [actor, text] : textsShown())
        if (text == signText) sign = actor;
    if (!sign) {
        out.faults = "no sign";
        return out;
    }
    const Box at = textBox(*sign);
    const double x = (at.left + at.right) / 2, y = (at.top + at.bottom) / 2;
    Actor* under = faceDownCardAt(x, y);
    if (!under) return out;
    out.found = true;
    const int flips = game.shoutCount("_customEvent_SoundClick");
    const int refusals = game.shoutCount("_customEvent_SoundClickFalse");
    bool shook = false;
    game.onFrame([&] { shook = shook || Script::engine->isShaking; });
    pressAt(game, how, x, y);
    game.runFor(400);
    game.onFrame({});
    auto fault = [&](const std::string& f) { out.faults += f + "; "; };
    if (game::flag(game::getValue(speaker, "Card_TurnEffect", "_BubbleCreated"))) fault("the bubble is still up");
    if (game.shoutCount("_customEvent_SoundClick") != flips) fault("a card turned");
    if (game.shoutCount("_customEvent_SoundClickFalse") != refusals) fault("the click was refused");
    if (shook) fault("the screen shook");
    if (CardBoard::onBoard(under) && CardBoard::faceState(under) != FACE_DOWN) fault("the card under the sign turned");
    if (speakerFirst) {
        // The speaking card is the turn's first card: the board waits for a second.
        if (CardBoard::faceState(speaker) != FACE_UP) fault("the speaking card left its turn");
        if (!game.waitUntil([] { return CardBoard::turnState() == 1; }, 1000)) fault("the board waits for no second card");
    } else {
        // A miss: both cards turn back, and the board takes a first card again.
        if (!game.waitUntil([&] { return cardsOpen() && CardBoard::turnState() == 0; }, 3000))
            fault("the turn was not resolved");
        game.runFor(400);  // the cards' turn face down
        if (CardBoard::faceState(speaker) != FACE_DOWN) fault("the speaking card stayed up");
    }
    return out;
}

// "Click to go on" means only that: the press that closes a speech bubble
// acts on nothing else. On every board where the sign lies over a face-down
// card (found in play), with the speaking card first or second of its turn,
// a click on the sign closes the bubble and turns or refuses no card. One
// test per language.
void everyBoardsSign(double language) {
    int over = 0;
    std::set<int> boardsOver;
    for (int scene = 140; scene <= 176; ++scene)
        for (bool speakerFirst : {true, false}) {
            SCOPED_TRACE("board " + std::to_string(scene - 140) + (language ? ", French" : ", English") +
                         (speakerFirst ? ", speaking card first" : ", speaking card second"));
            const SignPress p = pressTheSign(scene, language, speakerFirst, Press::CLICK_16);
            EXPECT_EQ(p.faults, "");
            over += p.found;
            if (p.found) boardsOver.insert(scene - 140);
        }
    // The sign lies over a card on every board but 0, 1, 3, 4 and 9 (61 of
    // the 74 rows today): a change of the bubbles' places that leaves fewer
    // rows to check is seen here.
    EXPECT_GE(over, 55);
    EXPECT_GE(boardsOver.size(), 30u);
}

TEST(SpeechBubbleSignTest, InEnglishTheClickOnTheSignClosesTheBubbleAndNothingElse) { everyBoardsSign(0); }
TEST(SpeechBubbleSignTest, InFrenchTheClickOnTheSignClosesTheBubbleAndNothingElse) { everyBoardsSign(1); }

// The same for every kind of press: a click on a slow machine and a touch,
// on three boards where the sign lies over a card.
TEST(SpeechBubbleSignTest, EveryKindOfPressOnTheSignClosesTheBubbleAndNothingElse) {
    int checked = 0;
    for (Press how : {Press::CLICK_150, Press::TOUCH})
        for (bool speakerFirst : {true, false}) {
            int found = 0;
            for (int scene : {142, 145, 152, 160, 168}) {
                if (found == 3) break;
                SCOPED_TRACE(std::string(nameOf(how)) + ", board " + std::to_string(scene - 140) +
                             (speakerFirst ? ", speaking card first" : ", speaking card second"));
                const SignPress p = pressTheSign(scene, 0, speakerFirst, how);
                EXPECT_EQ(p.faults, "");
                found += p.found;
                checked += p.found;
            }
        }
    EXPECT_GE(checked, 10);
}

// A double click on the sign, as players double-click out of habit: the
// first press closes the bubble, the second belongs to that click and acts
// on nothing (the face-down card under the sign neither turns nor refuses).
TEST(SpeechBubbleSignTest, ADoubleClickOnTheSignClosesTheBubbleAndNothingElse) {
    int checked = 0;
    for (double language : {0.0, 1.0})
        for (Press how : {Press::DOUBLE_150, Press::DOUBLE_300})
            for (bool speakerFirst : {true, false}) {
                int found = 0;
                for (int scene : {142, 145, 152, 160, 168, 172}) {
                    if (found == 3) break;
                    SCOPED_TRACE(std::string(nameOf(how)) + ", board " + std::to_string(scene - 140) +
                                 (language ? ", French" : ", English") +
                                 (speakerFirst ? ", speaking card first" : ", speaking card second"));
                    const SignPress p = pressTheSign(scene, language, speakerFirst, how);
                    EXPECT_EQ(p.faults, "");
                    found += p.found;
                    checked += p.found;
                }
            }
    EXPECT_GE(checked, 20);
}

// A double click on the speaking card itself: the card turns and shows its
// bubble; the second press belongs to the click (no refused click, no shake,
// the bubble stays up until a press of its own).
TEST(SpeechBubbleTest, ADoubleClickOnTheSpeakingCardTurnsItOnce) {
    for (int gap : {150, 300, 450})
        for (int scene : {140, 145, 152, 160, 168}) {
            SCOPED_TRACE("board " + std::to_string(scene - 140) + ", presses " + std::to_string(gap) + " ms apart");
            SpeakingBoard board(scene);
            if (!board.ready()) continue;
            GameDriver& game = board.game;
            if (!game.waitUntil(cardsOpen, 3000)) continue;
            const int clicks = game.shoutCount("_customEvent_SoundClick");
            const int refusals = game.shoutCount("_customEvent_SoundClickFalse");
            bool shook = false;
            game.onFrame([&] { shook = shook || Script::engine->isShaking; });
            GameDriver::HandClicks hand;
            hand.count = 2;
            hand.gapMs = gap;
            hand.holdMs = gap > 200 ? 200 : 100;
            hand.frames = {16};
            hand.firstMs = 8;
            ASSERT_TRUE(game.handClicks(board.speaker, hand));
            game.runFor(300);
            game.onFrame({});
            EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), clicks + 1);
            EXPECT_EQ(game.shoutCount("_customEvent_SoundClickFalse"), refusals) << "the second press was refused";
            EXPECT_FALSE(shook);
            EXPECT_NE(game.actorOfType(SPEECH_BUBBLE), nullptr) << "the second press closed the bubble";
        }
}

// A click on the bubble once the double-click time of the card's click is
// over closes it, even in the bubble's first half second; a click on a
// face-down card 1.2 s later then turns that card (none is swallowed).
TEST(SpeechBubbleTest, AClickOnAYoungBubbleClosesItAndTheNextClickTurnsACard) {
    int checked = 0;
    for (int scene : {145, 160, 168, 172})
        for (int afterMs : {520, 560, 600, 900}) {
            SCOPED_TRACE("board " + std::to_string(scene - 140) + ", the bubble clicked " + std::to_string(afterMs) +
                         " ms after the card");
            SpeakingBoard board(scene);
            if (!board.ready()) continue;
            GameDriver& game = board.game;
            if (!game.waitUntil(cardsOpen, 3000)) continue;
            GameDriver::HandClicks hand;
            hand.count = 1;
            hand.holdMs = 200;
            hand.gapMs = 300;
            hand.frames = {16};
            hand.firstMs = 8;
            const std::int64_t start = game.nowMs() + hand.firstMs;
            ASSERT_TRUE(game.handClicks(board.speaker, hand));
            ASSERT_TRUE(game.waitUntil([&] { return game.actorOfType(SPEECH_BUBBLE) != nullptr; }, 500));
            Actor* bubble = game.actorOfType(SPEECH_BUBBLE);
            const game::ActorHandle up(bubble);
            hand.firstMs = int(start + afterMs - game.nowMs());
            ASSERT_GT(hand.firstMs, 0);
            ASSERT_TRUE(game.handClicks(bubble, hand));
            game.runFor(300);
            EXPECT_EQ(up.get(), nullptr) << "the click on the bubble was dropped";
            Actor* card = nullptr;
            for (Actor* c : board.others)
                if (CardBoard::onBoard(c) && CardBoard::faceState(c) == FACE_DOWN) card = c;
            ASSERT_NE(card, nullptr);
            game.runFor(1200 - 300);
            if (!cardsOpen()) continue;  // the board is resolving the turn: not this check's concern
            const int clicks = game.shoutCount("_customEvent_SoundClick");
            ASSERT_TRUE(game.handClicks(card, hand));
            game.runFor(50);
            EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), clicks + 1) << "the card's click was swallowed";
            ++checked;
        }
    EXPECT_GE(checked, 12);
}

// A click ends where a press lands elsewhere, as a desktop counts clicks: the
// press that closes the bubble over a face-down card, a press on another
// place (the speaking card, refused as it is face up, or the table), then a
// press on that face-down card again, all within the double-click time of
// the first: the last press is a click of its own and turns the card.
TEST(SpeechBubbleTest, APressElsewhereEndsTheClickThatClosedTheBubble) {
    int checked = 0;
    for (bool betweenOnSpeaker : {true, false})
        for (int gap : {120, 180, 240})
            for (int scene : {140, 145, 160}) {
                SCOPED_TRACE("board " + std::to_string(scene - 140) + ", presses " + std::to_string(gap) +
                             " ms apart, the one between on " + (betweenOnSpeaker ? "the speaking card" : "the table"));
                SpeakingBoard board(scene);
                if (!board.ready()) continue;
                GameDriver& game = board.game;
                if (!game.waitUntil(cardsOpen, 3000)) continue;
                ASSERT_TRUE(game.click(board.speaker));
                game.runFor(700);
                const game::ActorHandle bubble(game.actorOfType(SPEECH_BUBBLE));
                ASSERT_NE(bubble.get(), nullptr);
                Actor* card = nullptr;
                for (Actor* c : board.others)
                    if (!card && CardBoard::onBoard(c) && CardBoard::faceState(c) == FACE_DOWN) card = c;
                ASSERT_NE(card, nullptr);
                // The table: left of the board's leftmost card.
                double tableX = card->getXCenter(), tableY = card->getYCenter();
                for (Actor* c : liveCards()) tableX = std::min(tableX, c->getX() - 12);
                const double betweenX = betweenOnSpeaker ? board.speaker->getXCenter() : tableX;
                const double betweenY = betweenOnSpeaker ? board.speaker->getYCenter() : tableY;
                const int clicks = game.shoutCount("_customEvent_SoundClick");
                auto pressAndRelease = [&](double x, double y) {
                    game.pressAt(x, y);  // a frame (10 ms)
                    game.runFor(70);
                    game.release();      // a frame
                    game.runFor(gap - 100);
                };
                pressAndRelease(card->getXCenter(), card->getYCenter());
                pressAndRelease(betweenX, betweenY);
                if (!cardsOpen()) continue;  // a gate holds the board: not this check's concern
                pressAndRelease(card->getXCenter(), card->getYCenter());
                EXPECT_NE(CardBoard::faceState(card), FACE_DOWN) << "the press after a press elsewhere was lost";
                EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), clicks + 1);
                game.runFor(300);
                EXPECT_EQ(bubble.get(), nullptr) << "the first press did not close the bubble";
                ++checked;
            }
    EXPECT_GE(checked, 12);
}

// The press that closes a bubble is the bubble's: the home button under the
// pointer does not answer it (the board stays).
TEST(SpeechBubbleTest, ThePressThatClosesABubbleOnTheHomeButtonOnlyClosesIt) {
    constexpr int HOME_BUTTON = 123;
    for (int scene : {140, 152, 168}) {
        SCOPED_TRACE("board " + std::to_string(scene - 140));
        SpeakingBoard board(scene);
        ASSERT_TRUE(board.ready());
        GameDriver& game = board.game;
        ASSERT_TRUE(game.waitUntil(cardsOpen, 3000));
        ASSERT_TRUE(game.click(board.speaker));
        game.runFor(700);
        ASSERT_NE(game.actorOfType(SPEECH_BUBBLE), nullptr);
        const int clicks = game.shoutCount("_customEvent_SoundClick");
        ASSERT_TRUE(game.click(game.actorOfType(HOME_BUTTON)));
        game.runFor(1500);
        EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), clicks);
        // The board's actors are gone with a board that was left.
        ASSERT_EQ(game.sceneID(), scene) << "the home button answered the press that closed the bubble";
        EXPECT_FALSE(game::flag(game::getValue(board.speaker, "Card_TurnEffect", "_BubbleCreated")));
    }
}

}  // namespace
}  // namespace velmora::testing
