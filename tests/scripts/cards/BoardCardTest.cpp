// The card actor played through the pointer: its person turning with it, the
// turn's timeline, refused clicks, the memorisation's turn back once the show
// was skipped, and the report of a speech-bubble card while the board
// resolves another turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "models/scene/Layer.h"
#include "scripts/cards/CardBoard.h"

namespace velmora::testing {
namespace {

// Whether `a` is drawn in front of `b`: a layer nearer the front (the stack
// numbers its layers from the back), or the same layer and later among its
// actors.
bool inFront(const Actor& a, const Actor& b) {
    auto* la = dynamic_cast<Layer*>(a.getLayer());
    auto* lb = dynamic_cast<Layer*>(b.getLayer());
    if (!la || !lb) return false;
    if (la != lb) return la->order > lb->order;
    auto& actors = la->getActorContainer();
    return actors.getChildIndex(&a) > actors.getChildIndex(&b);
}

// How a board is played while every frame is watched.
enum class Play {
    ShowAndItsOwnHide,  // the memorisation runs to its end
    ShowHiddenByAClick,  // a click hides the cards as soon as it may
    MissTurnsBack,      // two cards that differ, turned down again
    PairRemoved,        // a pair, taken off the board
    BurstOfClicks,      // two neighbours clicked in one frame, then clicks on a turning card
    HintTilt,           // a face-up card tilted and untilted as another card's hint tells it
    OffCentreOrigins,   // a click on a card pivoting on its corner (another game's art)
};

struct TurnRow {
    const char* name;
    int scene;
    int frameMs;
    Play play;
};

// Two cards side by side holding different persons, both quiet (no speech bubble).
std::pair<Actor*, Actor*> neighbours() {
    auto quiet = CardBoard::quietCards();
    for (Actor* a : quiet)
        for (Actor* b : quiet)
            if (b->getX() - a->getX() > 50 && b->getX() - a->getX() < 70 && a->getY() == b->getY() &&
                CardBoard::characterType(a) != CardBoard::characterType(b))
                return {a, b};
    return {nullptr, nullptr};
}

// Every frame of every kind of turn (the memorisation's show and hide, a
// click, a miss turned back, a pair taken off, a burst of clicks, a hint's
// tilt) on boards of each show style, at the driver's short frames and at
// the real window's: a card's person is drawn exactly while its card shows
// its face, at its place on the card (centred across, bottom-aligned) at the
// card's scale and angle, and over the card with no other card between them.
TEST(BoardCardTest, APersonTurnsWithItsCardInEveryTurn) {
    const TurnRow rows[] = {
        {"board 5 show, own hide, 16 ms frames", 145, 16, Play::ShowAndItsOwnHide},
        {"board 5 show hidden by a click, 10 ms", 145, 10, Play::ShowHiddenByAClick},
        {"board 8 show, own hide, 16 ms", 148, 16, Play::ShowAndItsOwnHide},
        {"board 8 show hidden by a click, 33 ms", 148, 33, Play::ShowHiddenByAClick},
        {"board 9 show, own hide, 10 ms", 149, 10, Play::ShowAndItsOwnHide},
        {"board 9 show hidden by a click, 16 ms", 149, 16, Play::ShowHiddenByAClick},
        {"board 36 show hidden by a click, 16 ms", 176, 16, Play::ShowHiddenByAClick},
        {"board 1 miss turned back, 10 ms", 141, 10, Play::MissTurnsBack},
        {"board 1 miss turned back, 16 ms", 141, 16, Play::MissTurnsBack},
        {"board 2 pair removed, 16 ms", 142, 16, Play::PairRemoved},
        {"board 2 pair removed, 33 ms", 142, 33, Play::PairRemoved},
        {"board 4 burst of clicks, 10 ms", 144, 10, Play::BurstOfClicks},
        {"board 4 burst of clicks, 16 ms", 144, 16, Play::BurstOfClicks},
        {"board 36 burst of clicks, 33 ms", 176, 33, Play::BurstOfClicks},
        {"board 1 hint tilt, 16 ms", 141, 16, Play::HintTilt},
        {"board 2 card pivoting on its corner, 16 ms", 142, 16, Play::OffCentreOrigins},
    };
    for (const TurnRow& row : rows) {
        SCOPED_TRACE(row.name);
        GameDriver::Options options = CardBoard::options(1, row.scene);
        options.frameMs = row.frameMs;
        GameDriver game(options);
        ASSERT_TRUE(game.waitUntil([] { return CardBoard::turnState() == 0; }, 3000));

        int faces = 0, faults = 0;
        std::string first;
        std::map<std::string, int> kinds;  // how many frames each kind of fault was seen
        game.onFrame([&] {
            const auto cards = CardBoard::cards();
            for (Actor* card : cards) {
                Actor* person = CardBoard::character(card);
                if (!person) continue;
                const bool face = card->drawsImage() && card->getAnimation() == "Recto";
                const auto cb = card->getBounds(nullptr), pb = person->getBounds(nullptr);
                std::string fault;
                if (person->drawsImage() != face) {
                    fault = face ? "the face shows without its person" : "the person shows without its face";
                } else if (face) {
                    ++faces;
                    if (std::abs((pb.x + pb.right()) / 2 - (cb.x + cb.right()) / 2) > 0.5 ||
                        std::abs(pb.bottom() - cb.bottom()) > 0.5)
                        fault = "the person is off its card";
                    else if (person->realScaleX != card->realScaleX || person->realScaleY != card->realScaleY ||
                             person->getAngleInDegrees() != card->getAngleInDegrees())
                        fault = "the person's scale or angle is not its card's";
                    else if (!inFront(*person, *card))
                        fault = "the person is behind its card";
                    for (Actor* other : cards)
                        if (fault.empty() && other != card && other->drawsImage() && inFront(*other, *card) &&
                            inFront(*person, *other) && other->getBounds(nullptr).intersects(pb))
                            fault = "another card is drawn between the card and its person";
                }
                if (fault.empty()) continue;
                ++kinds[fault];
                if (faults++ == 0) {
                    char at[200];
                    std::snprintf(at, sizeof at, " (card box %.1f,%.1f %.1fx%.1f, person box %.1f,%.1f %.1fx%.1f)",
                                  cb.x, cb.y, cb.width, cb.height, pb.x, pb.y, pb.width, pb.height);
                    first = "at " + std::to_string(game.nowMs()) + " ms, card " + std::to_string(card->getID()) +
                            " (" + card->getAnimation() + ", layer " + card->getLayerName() + "): " + fault + at;
                }
            }
        });

        ASSERT_TRUE(clickOk(game));
        ASSERT_TRUE(closeHelpIfShown(game));
        switch (row.play) {
        case Play::ShowAndItsOwnHide:
            ASSERT_TRUE(game.waitUntil([] { return CardBoard::canClick(); }, 20000));
            game.runFor(600);
            break;
        case Play::ShowHiddenByAClick:
            ASSERT_TRUE(skipTheShow(game));
            ASSERT_TRUE(game.waitUntil([] { return CardBoard::canClick(); }, 10000));
            game.runFor(600);
            break;
        default:
            ASSERT_TRUE(skipTheShow(game));
            ASSERT_TRUE(game.waitUntil([] { return CardBoard::canClick(); }, 10000));
            game.runFor(400);
        }
        switch (row.play) {
        case Play::MissTurnsBack:
        case Play::PairRemoved:
        case Play::OffCentreOrigins: {
            const bool pair = row.play == Play::PairRemoved;
            const auto quiet = CardBoard::quietCards();
            auto [a, b] = pair ? CardBoard::pairAmong(quiet) : CardBoard::missAmong(quiet);
            ASSERT_TRUE(a && b);
            if (row.play == Play::OffCentreOrigins) a->setOriginPoint(0, int(a->getHeight()));
            ASSERT_TRUE(game.click(a));
            game.runFor(400);
            ASSERT_TRUE(game.click(b));
            game.runFor(1500);
            if (pair)
                EXPECT_FALSE(CardBoard::onBoard(a));
            else
                EXPECT_EQ(CardBoard::faceState(a), 0);
            break;
        }
        case Play::BurstOfClicks: {
            auto [a, b] = neighbours();
            ASSERT_TRUE(a && b);
            const int flips = game.shoutCount("_customEvent_SoundCardFlip");
            game.moveTo(a->getXCenter(), a->getYCenter());
            game.press();
            game.release();
            game.moveTo(b->getXCenter(), b->getYCenter());
            game.press();
            game.release();
            for (int i = 0; i < 3; ++i) ASSERT_TRUE(game.click(a));  // refused while it turns
            EXPECT_EQ(game.shoutCount("_customEvent_SoundCardFlip"), flips + 2) << "both neighbours turn";
            game.runFor(1500);
            break;
        }
        case Play::HintTilt: {
            Actor* a = CardBoard::quietCards().front();
            ASSERT_TRUE(game.click(a));
            game.runFor(400);
            game::say(a, "Card_Hint", "_customBlock_EmphasizeSameShape");
            game.runFor(300);
            game::say(a, "Card_Hint", "_customBlock_UnEmphasizeCard");
            game.runFor(100);
            break;
        }
        default:
            break;
        }
        game.onFrame({});
        EXPECT_GT(faces, 20);
        std::string seen;
        for (const auto& [kind, count] : kinds) seen += "\n  " + kind + ": " + std::to_string(count) + " times";
        EXPECT_EQ(faults, 0) << "first: " << first << seen;
    }
}

TEST(BoardCardTest, AClickTurnsTheCardUpInThreeHundredMilliseconds) {
    CardBoard board(2);
    ASSERT_TRUE(board.dealt());
    ASSERT_TRUE(board.launchAndSkipShow());
    ASSERT_TRUE(board.game.waitUntil([] { return CardBoard::canClick(); }, 3000));
    // A card outside the bubble pair: its turn is reported at once.
    Actor* card = CardBoard::quietCards().back();
    const double top = card->getY();
    const int flips = board.game.shoutCount("_customEvent_SoundCardFlip");

    ASSERT_TRUE(board.game.click(card));  // the release came one frame ago
    EXPECT_EQ(board.game.shoutCount("_customEvent_SoundCardFlip"), flips + 1);
    EXPECT_EQ(CardBoard::faceState(card), 3);
    EXPECT_EQ(CardBoard::turnState(), 1);
    board.game.runFor(40);
    EXPECT_NEAR(card->getY(), top - 32, 8);
    board.game.runFor(70);
    EXPECT_EQ(card->getAnimation(), "Recto");
    ASSERT_NE(CardBoard::character(card), nullptr);
    EXPECT_TRUE(CardBoard::character(card)->drawsImage());
    EXPECT_TRUE(inFront(*CardBoard::character(card), *card)) << "the person is drawn over the card's face";
    board.game.runFor(200);
    EXPECT_EQ(CardBoard::faceState(card), 1);
    EXPECT_EQ(card->getY(), top);
    EXPECT_EQ(card->getLayerName(), "TILES");
    EXPECT_EQ(CardBoard::character(card)->getLayerName(), "TILES");

    // A face-up card refuses a click of its own (not the second press of the
    // double click that turned it), with the false click's sound.
    board.game.runFor(500);
    const int refused = board.game.shoutCount("_customEvent_SoundClickFalse");
    ASSERT_TRUE(board.game.click(card));
    EXPECT_EQ(board.game.shoutCount("_customEvent_SoundClickFalse"), refused + 1);
    EXPECT_EQ(CardBoard::turnState(), 1);
}

TEST(BoardCardTest, SkippingTheShowCancelsEveryCardsTurnBack) {
    CardBoard board(4);
    ASSERT_TRUE(board.dealt());
    // The show turns a card up every 0.2 s for 5 s; a click at 0.15 s hides
    // them early, even those still turning up when their hide comes.
    ASSERT_TRUE(board.game.click(board.game.actorOfType(101)));  // the intro's OK starts the show
    board.game.runFor(150);
    board.clickTable();
    ASSERT_TRUE(board.game.waitUntil([] { return CardBoard::canClick(); }, 10000));
    board.game.runFor(400);
    for (Actor* c : CardBoard::cards()) EXPECT_EQ(CardBoard::faceState(c), 0) << "card " << c->getID();

    // Turn up a pair's first card; the show's old turn back (due at about
    // 5 s) must not turn it down behind the player's back.
    auto [a, b] = CardBoard::pairAmong(CardBoard::quietCards());
    ASSERT_TRUE(board.game.click(a));
    board.game.runFor(6000);
    EXPECT_EQ(CardBoard::faceState(a), 1);
    ASSERT_TRUE(board.game.click(a));
    EXPECT_EQ(CardBoard::turnState(), 1);
    EXPECT_TRUE(CardBoard::onBoard(a));
    EXPECT_EQ(CardBoard::cardsOnBoard(), 8);
}

// While a speaking card waits for the press that closes its bubble, clicks
// on other cards are refused: the speaker's turn is reported when its bubble
// closes, and it is the first card of that turn. Played with quick clicks and
// with slow ones (the button held 300 ms).
TEST(BoardCardTest, WhileABubbleCardWaitsOtherCardsAreRefused) {
    for (bool slow : {false, true}) {
        SCOPED_TRACE(slow ? "slow clicks" : "quick clicks");
        CardBoard board(6);
        auto click = [&](Actor* card) {
            if (!slow) return board.game.click(card);
            if (!game::liveActor(card)) return false;
            board.game.moveTo(card->getX() + card->getWidth() / 2, card->getY() + card->getHeight() / 2);
            board.game.press();
            board.game.runFor(300);
            board.game.release();
            return true;
        };
        auto clickTable = [&] {
            if (!slow) return board.clickTable();
            board.game.moveTo(600, 460);
            board.game.press();
            board.game.runFor(300);
            board.game.release();
        };
        ASSERT_TRUE(board.dealt());
        ASSERT_TRUE(board.launchAndSkipShow());
        ASSERT_TRUE(board.game.waitUntil([] { return CardBoard::canClick(); }, 3000));
        auto bubbles = CardBoard::selection("_BubbleCardList").asList();
        ASSERT_TRUE(bubbles && bubbles->size() == 2);
        Actor* speaker = game::liveActor((*bubbles)[0]);
        std::vector<Actor*> others;
        for (Actor* c : CardBoard::cards())
            if (std::find(bubbles->begin(), bubbles->end(), Value::object(c)) == bubbles->end()) others.push_back(c);
        auto [c, d] = CardBoard::missAmong(others);
        ASSERT_TRUE(speaker && c && d);

        ASSERT_TRUE(click(speaker));  // the bubble opens; no report yet
        EXPECT_EQ(CardBoard::turnState(), 0);
        const int refusals = board.game.shoutCount("_customEvent_SoundClickFalse");
        ASSERT_TRUE(click(c));
        ASSERT_TRUE(click(d));
        EXPECT_EQ(board.game.shoutCount("_customEvent_SoundClickFalse"), refusals + 2);
        EXPECT_EQ(CardBoard::faceState(c), 0);
        EXPECT_EQ(CardBoard::faceState(d), 0);
        EXPECT_EQ(CardBoard::turnState(), 0);
        board.game.runFor(slow ? 100 : 600);  // the bubble takes a press
        clickTable();
        EXPECT_FALSE(game::flag(game::getValue(speaker, "Card_TurnEffect", "_BubbleCreated")));
        board.game.runFor(500);  // the next click is one of its own, not the second press of this one

        // The speaker is the first card of the turn.
        ASSERT_TRUE(board.game.waitUntil([] { return CardBoard::turnState() == 1; }, 2000));
        EXPECT_EQ(game::liveActor(CardBoard::selection("_FirstCard")), speaker);
        EXPECT_EQ(CardBoard::faceState(speaker), 1);

        // A card that does not match it: after that miss both turn back down
        // and the board waits for a fresh first card. The speaker's report was
        // made once; the face-down card is not reported again.
        Actor* e = nullptr;
        for (Actor* o : others)
            if (CardBoard::characterType(o) != CardBoard::characterType(speaker) && CardBoard::faceState(o) == 0) e = o;
        ASSERT_TRUE(e);
        ASSERT_TRUE(click(e));
        EXPECT_EQ(CardBoard::turnState(), 2);
        ASSERT_TRUE(board.game.waitUntil([] { return CardBoard::turnState() == 0; }, 3000));
        board.game.runFor(1000);
        EXPECT_EQ(CardBoard::turnState(), 0);
        EXPECT_EQ(CardBoard::faceState(speaker), 0);
        EXPECT_EQ(CardBoard::faceState(e), 0);
        // The player's next card is the first card of the turn.
        ASSERT_TRUE(click(c));
        EXPECT_EQ(CardBoard::turnState(), 1);
        EXPECT_EQ(game::liveActor(CardBoard::selection("_FirstCard")), c);
    }
}

}  // namespace
}  // namespace velmora::testing
