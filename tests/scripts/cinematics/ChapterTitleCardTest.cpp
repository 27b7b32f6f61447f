// The chapter title cards as the player meets them: the title and the date
// line in the player's language, then the next board 2.5 s later.
#include <gtest/gtest.h>

#include <string>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

constexpr int TEXT_ACTOR = 537;

// One row per card: the scene to enter, its two texts in each language, and the scene that must
// follow it.
struct Card {
    int scene;
    const char* titleEN;
    const char* dateEN;
    const char* titleFR;
    const char* dateFR;
    int next;
};
// The texts are compared character for character with what the label returns, so an accent stays
// in its escaped form, as in the French title of scene 304.
const Card CARDS[] = {
    {301, "First cases", "Chapter 2", "Premiers cas", "Chapitre 2", 143},
    {302, "Everyday habits", "Chapter 3", "Les gestes du quotidien", "Chapitre 3", 148},
    {303, "Test, trace, isolate", "Chapter 4", "Tester, tracer, isoler", "Chapitre 4", 153},
    {304, "The second wave", "Chapter 5", "La deuxi~x00e8me vague", "Chapitre 5", 159},
    {305, "Vaccination", "Chapter 6", "La vaccination", "Chapitre 6", 165},
    {306, "Living with the virus", "Chapter 7", "Vivre avec le virus", "Chapitre 7", 171},
};

// The text shown by the card's first (title) or second (date) text actor.
constexpr std::size_t TITLE = 0, DATE = 1;
// A missing actor records a failure but does not stop the test: with one text actor, asking for
// DATE (1) fails the size check and returns an empty string. An actor without a label also gives
// an empty string, but with no failure recorded.
std::string textOf(GameDriver& game, std::size_t which) {
    auto actors = game.actorsOfType(TEXT_ACTOR);
    if (actors.size() <= which) {
        ADD_FAILURE() << "the card has " << actors.size() << " text actors";
        return {};
    }
    return actors[which]->label ? actors[which]->label->get_text() : std::string();
}

TEST(TitleCardTest, ACardShowsItsTextsInTheLanguageAndGoesAfter2500Ms) {
    // 0 expects the English texts and 1 the French. Each language gets a new game, which then
    // plays all six cards in turn.
    for (double language : {0.0, 1.0}) {
        GameDriver game;
        game.setAttribute("Langage", Value(language));
        for (const Card& card : CARDS) {
            SCOPED_TRACE("scene " + std::to_string(card.scene) + ", language " + Value(language).toString());
            game.clear();
            ASSERT_TRUE(game.gotoScene(card.scene));
            // Taken once the scene has been entered, so the time spent getting there does not
            // count towards the 2500 ms.
            const int start = game.nowMs();
            EXPECT_FALSE(game.traced("Could not init Behavior"));
            EXPECT_FALSE(game.traced("Assuming top layer"));
            auto actors = game.actorsOfType(TEXT_ACTOR);
            ASSERT_EQ(actors.size(), 2u);
            // The heights tie the indexes to the layout: the first actor found must be the title,
            // 40 below it the date. If that order changed, the text checks below would compare the
            // wrong lines.
            EXPECT_EQ(actors[TITLE]->getY(), 200);
            EXPECT_EQ(actors[DATE]->getY(), 240);
            EXPECT_EQ(textOf(game, TITLE), language == 0 ? card.titleEN : card.titleFR);
            EXPECT_EQ(textOf(game, DATE), language == 0 ? card.dateEN : card.dateFR);

            ASSERT_TRUE(game.waitUntil([] { return Script::isTransitioning(); }, 4000));
            EXPECT_NEAR(game.nowMs() - start, 2500, 30);
            // The transition begins while the card is still the current scene; the scene number
            // changes only later.
            EXPECT_EQ(game.sceneID(), card.scene) << "the card fades out before the board comes";
            EXPECT_TRUE(game.waitForScene(card.next, 5000));
        }
    }
}

// A card moves on by its time alone: a double click at a desktop's pace on
// it skips nothing, sounds nothing, and the board after it still waits for
// the player's OK on its intro text.
TEST(TitleCardTest, ADoubleClickOnACardSkipsNothing) {
    constexpr int OK_BUTTON = 101;
    // Two cards, three gaps and two frame lengths make twelve runs, each in its own game.
    for (const Card& card : {CARDS[0], CARDS[4]})
        for (int gapMs : {100, 350, 450})
            for (int frameMs : {16, 150}) {
                SCOPED_TRACE("scene " + std::to_string(card.scene) + ", presses " + std::to_string(gapMs) +
                             " ms apart, frames of " + std::to_string(frameMs) + " ms");
                GameDriver game;
                ASSERT_TRUE(game.gotoScene(card.scene));
                const int start = game.nowMs();
                game.clear();
                GameDriver::HandClicks hand;
                hand.gapMs = gapMs;
                hand.frames = {frameMs};
                hand.firstMs = 300;
                game.handClicksAt(320, 220, hand);
                ASSERT_TRUE(game.waitUntil([] { return Script::isTransitioning(); }, 4000));
                // The margin is wider than in the first test because a 150 ms frame can notice the
                // end of the wait nearly a whole frame late. A card ended by the clicks, which
                // start at about 300 ms, would still fall far below 2340 ms.
                EXPECT_NEAR(game.nowMs() - start, 2500, 160) << "the card was cut short";
                EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), 0);
                ASSERT_TRUE(game.waitForScene(card.next, 5000));
                game.runFor(1000);
                // The button must still be there a second after the board came up, so neither
                // press was carried over to it.
                EXPECT_NE(game.actorOfType(OK_BUTTON), nullptr) << "the board's intro was confirmed";
                EXPECT_EQ(game.shoutCount("_customEvent_ButtonOk"), 0);
            }
}

TEST(TitleCardTest, ALanguageOtherThanEnglishOrFrenchLeavesTheCardBlank) {
    GameDriver game;
    game.setAttribute("Langage", Value(2.0));
    ASSERT_TRUE(game.gotoScene(301));
    EXPECT_EQ(textOf(game, TITLE), "");
    EXPECT_EQ(textOf(game, DATE), "");
    // Blank texts do not hold the card up: it still leads to the same board as in the other
    // languages.
    EXPECT_TRUE(game.waitForScene(143, 8000));
}

TEST(TitleCardTest, ACardWithoutANextSceneGoesToTheTitleScene) {
    GameDriver game;
    ASSERT_TRUE(game.gotoScene(303));
    // The next scene is emptied while the card is up, before its time runs out and the value is
    // needed.
    Script::engine->behaviors.setAttribute("TransitionCode", "NextScene", Value());
    EXPECT_TRUE(game.waitUntil([] { return Script::isTransitioning(); }, 4000));
    EXPECT_TRUE(game.traced("names no next scene"));
    EXPECT_TRUE(game.waitUntil([&] { return game.sceneID() != 303; }, 5000));
    // Scene 3 is the fallback when no next scene is named.
    EXPECT_EQ(game.sceneID(), 3);
}

}  // namespace
}  // namespace velmora::testing
