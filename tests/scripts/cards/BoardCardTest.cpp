// The card actor played through the pointer: the turn's timeline, refused
// clicks, the memorisation's turn back once the show was skipped, and the
// report of a speech-bubble card while the board resolves another turn.
#include <gtest/gtest.h>

#include <algorithm>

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

// Every frame of a card's turn up and down, on the memorisation's show and in
// play: whenever the card shows its face, its person is drawn on it.
TEST(BoardCardTest, AFaceNeverShowsWithoutItsPerson) {
    CardBoard board(2);
    ASSERT_TRUE(board.dealt());
    int faces = 0;
    auto watch = [&] {
        for (Actor* card : CardBoard::cards()) {
            if (card->getAnimation() != "Recto" || !card->drawsImage() || card->realScaleX < 0.05) continue;
            Actor* person = CardBoard::character(card);
            ASSERT_NE(person, nullptr);
            ++faces;
            EXPECT_TRUE(person->drawsImage() && inFront(*person, *card))
                << "card " << card->getID() << " shows its face without its person (layer " << card->getLayerName()
                << ", the person's " << person->getLayerName() << (person->drawsImage() ? ", drawn" : ", not drawn")
                << ")";
        }
    };
    board.game.onFrame(watch);
    ASSERT_TRUE(board.launchAndSkipShow());
    ASSERT_TRUE(board.game.waitUntil([] { return CardBoard::canClick(); }, 3000));
    Actor* card = CardBoard::quietCards().back();
    ASSERT_TRUE(board.game.click(card));
    board.game.runFor(600);
    board.game.onFrame({});
    EXPECT_GT(faces, 20);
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
    EXPECT_EQ(CardBoard::character(card)->getLayerName(), "text");

    // A face-up card refuses the click, with the false click's sound.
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
