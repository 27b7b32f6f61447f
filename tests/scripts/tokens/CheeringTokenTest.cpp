// Cheering tokens: where a token starts, its flight to a point, to the gauge
// and to the red counter, its looks, and the evaporation and the burst; a
// flight moves the token it was sent to, whatever was created after it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scripts/cards/CardBoard.h"
#include "scripts/tokens/TokenBoard.h"

namespace velmora::testing {
namespace {

GameDriver::Options board0() {
    GameDriver::Options options;
    options.startScene = 140;
    options.seed = 3;
    return options;
}

TEST(CheeringTokenTest, ATokenLandsOnItsTargetAt700MsWithThreeSparks) {
    GameDriver game(board0());
    game.runFor(200);
    // The board's intro character clears "animationScore" on every step it
    // sees it set; without it the flag the landing sets stays readable.
    constexpr int INTRO_CHARACTER = 103;
    for (Actor* intro : game.actorsOfType(INTRO_CHARACTER)) Script::recycleActor(intro);
    Actor* token = createOn(TOKEN, 200, 300, "bulle");
    ASSERT_NE(token, nullptr);
    EXPECT_NEAR(token->getXCenter(), 200, 1);
    EXPECT_NEAR(token->getYCenter(), 300, 1);
    EXPECT_EQ(token->getAnimation(), "Normal") << "an ordinary token keeps its first look";
    // Cleared first, so the true read after the flight can only come from the landing.
    game.setAttribute("animationScore", Value(false));

    game::say(token, "ActorEvents_201", "_customBlock_SendToTarget", {Value(400.0), Value(120.0)});
    const int start = game.nowMs();
    game.step();
    EXPECT_EQ(token->getLayerName(), "tovaki");
    EXPECT_LE(token->getYVelocity(), 0) << "the launch points upwards";
    // It pops in towards 0.6 over 0.3 s, and shrinks towards 0.2 from 200 ms.
    game.runFor(150 - (game.nowMs() - start));
    EXPECT_NEAR(token->realScaleX, 0.3, 0.03);
    // Now about 450 ms after the launch: the shrink has run for some 250 ms, so the scale must be
    // back under 0.35.
    game.runFor(300);
    EXPECT_LT(token->realScaleX, 0.35);

    // Taken while the token lives: the handle turns false once the token is recycled, whereas the
    // raw pointer would stay non-null.
    game::ActorHandle handle(token);
    // landing() returns at the step where the token goes, or after 1000 ms if it never does; the
    // clock read next is therefore the landing time, and a timeout would read about 1000 instead
    // of 700.
    std::vector<Actor*> sparks = landing(game, token, 1000);
    EXPECT_NEAR(game.nowMs() - start, 700, 40);
    EXPECT_FALSE(handle) << "the token is recycled as it lands";
    ASSERT_EQ(sparks.size(), 3u);
    for (Actor* s : sparks) {
        EXPECT_NEAR(s->getXCenter(), 400, 8);
        EXPECT_NEAR(s->getYCenter(), 120, 8);
        EXPECT_EQ(s->getLayerName(), "tovaki");
    }
    EXPECT_TRUE(game.attribute("animationScore").toBool());
}

TEST(CheeringTokenTest, AFoundPairSendsItsTokenFromTheCardToTheGauge) {
    CardBoard board(8);
    ASSERT_TRUE(board.dealt());
    ASSERT_TRUE(board.launchAndSkipShow());
    GameDriver& game = board.game;
    Actor* gauge = placeSyringe(game);
    ASSERT_TRUE(game.waitUntil([] { return CardBoard::canClick(); }, 3000));
    // The gauge itself gives the point the token aims at, so the checks hold wherever the board
    // has placed it.
    const double gx = game::num(game::say(gauge, "Syringe_Code", "_customBlock_GetJaugeCenterX"));
    const double gy = game::num(game::say(gauge, "Syringe_Code", "_customBlock_GetJaugeCenterY"));
    game.setAttribute("animationScore", Value(false));

    auto [a, b] = CardBoard::pairAmong(CardBoard::quietCards());
    ASSERT_TRUE(a && b);
    game.click(a);
    game.runFor(350);
    // Read before the click, so the start is compared with where the card stood, whatever the
    // found pair does to it afterwards.
    const double bx = b->getXCenter(), by = b->getYCenter();
    game.click(b);
    // The wait ends at the first step that shows a token, while it has hardly left its start; a
    // later look would break the 2-pixel checks below.
    ASSERT_TRUE(game.waitUntil([&] { return !game.actorsOfType(TOKEN).empty(); }, 1500));
    std::vector<Actor*> tokens = game.actorsOfType(TOKEN);
    ASSERT_EQ(tokens.size(), 1u) << "the first pair of a sequence earns one token";
    Actor* token = tokens.front();
    EXPECT_NEAR(token->getXCenter(), bx, 2) << "it starts on the pair's second card";
    EXPECT_NEAR(token->getYCenter(), by, 2);
    EXPECT_EQ(token->getAnimation(), "Normal");
    std::vector<Actor*> sparks = landing(game, token, 1000);
    ASSERT_EQ(sparks.size(), 3u);
    EXPECT_NEAR(sparks[0]->getXCenter(), gx, 8);
    EXPECT_NEAR(sparks[0]->getYCenter(), gy, 8);
    EXPECT_TRUE(game.attribute("animationScore").toBool());
    EXPECT_EQ(managerNum("_ScoreVisual"), 1);
}

TEST(CheeringTokenTest, FlightsMoveTheTokenTheyAreSentToNotTheLastCreatedActor) {
    GameDriver game(board0());
    game.runFor(200);
    Actor* gauge = placeSyringe(game);
    ASSERT_NE(gauge, nullptr);
    game.step();
    const double gx = game::num(game::say(gauge, "Syringe_Code", "_customBlock_GetJaugeCenterX"));
    const double gy = game::num(game::say(gauge, "Syringe_Code", "_customBlock_GetJaugeCenterY"));
    const double yellowY = game::num(game::say(gauge, "Syringe_Code", "_customBlock_GetYellowJaugeCenterY"));

    struct Case {
        const char* message;
        const char* look;
        double y;
    };
    // Both flights end at the same x; the yellow one differs by its height on the gauge and by the
    // look the message sets.
    for (const Case& c : {Case{"_customBlock_SendTovakiToJauge", "Normal", gy},
                          Case{"_customBlock_SendToJaugeYellow", "Yellow", yellowY}}) {
        SCOPED_TRACE(c.message);
        Actor* sent = createOn(TOKEN, 150, 400, "bulle");
        Actor* later = createOn(TOKEN, 300, 400, "bulle");  // created after it: the last created actor
        ASSERT_TRUE(sent && later);
        // Addressed to the older token while a newer one exists: a flight that moved the last
        // created actor would carry off the newer one, and the checks below would find it away
        // from 300, 400.
        game::say(sent, "ActorEvents_201", c.message);
        EXPECT_EQ(sent->getAnimation(), c.look);
        game::ActorHandle laterHandle(later);
        std::vector<Actor*> sparks = landing(game, sent, 1000);
        ASSERT_EQ(sparks.size(), 3u);
        EXPECT_NEAR(sparks[0]->getXCenter(), gx, 8);
        EXPECT_NEAR(sparks[0]->getYCenter(), c.y, 8);
        ASSERT_TRUE(laterHandle) << "the other token stays";
        EXPECT_NEAR(later->getXCenter(), 300, 1);
        EXPECT_NEAR(later->getYCenter(), 400, 1);
        EXPECT_EQ(later->getAnimation(), "Normal");
        // The sent token went as it landed; removing this one too lets the second case start
        // without leftovers.
        Script::recycleActor(later);
        game.step();
    }
}

TEST(CheeringTokenTest, ARedTokenRaisesTheCount50MsBeforeItLands) {
    GameDriver game(board0());
    game.runFor(200);
    Actor* counter = placeCounter(game);
    ASSERT_NE(counter, nullptr);
    game.step();
    const double cx = counter->getXCenter(), cy = counter->getYCenter();
    // As a dying virus sends it: a token at the virus, then one made after it.
    Actor* token = createOn(TOKEN, 100, 200, "tovaki");
    // If this spark is still there when landing() notes the existing ones, it is left out, so the
    // three counted below are those of the landing.
    createOn(SPARK, 100, 200, "tovaki");
    game::say(token, "ActorEvents_201", "_customBlock_SendTovakiToRedTovakiCount");
    const int start = game.nowMs();
    EXPECT_EQ(token->getAnimation(), "Red");
    // A timeout needs no check of its own: it would leave the clock near 1000 ms and the count at
    // 0, and both checks below would fail.
    game.waitUntil([&] { return redCount(counter) > 0; }, 1000);
    EXPECT_NEAR(game.nowMs() - start, 650, 30);
    EXPECT_EQ(redCount(counter), 1);
    EXPECT_TRUE(game::liveActor(token)) << "the count rises before the token lands";
    std::vector<Actor*> sparks = landing(game, token, 200);
    ASSERT_EQ(sparks.size(), 3u);
    EXPECT_NEAR(sparks[0]->getXCenter(), cx, 8);
    EXPECT_NEAR(sparks[0]->getYCenter(), cy, 8);
}

TEST(CheeringTokenTest, AnEvaporatingTokenDriftsFadesAndGoesWithAShake) {
    GameDriver game(board0());
    game.runFor(200);
    Actor* token = createOn(TOKEN, 300, 300, "bulle");
    // Counted beforehand, so the difference shows the one shout, made by the message itself before
    // any step.
    const int clicks = game.shoutCount("_customEvent_SoundClickFalse");
    // In degrees this range is centred on 180, to the left: the cosine is negative from 135 to
    // 225, so the token must move left whichever angle it takes.
    game::say(token, "ActorEvents_201", "_customBlock_EvaporateTovaki", {Value(135.0), Value(225.0)});
    EXPECT_EQ(game.shoutCount("_customEvent_SoundClickFalse"), clicks + 1);
    EXPECT_EQ(token->getLayerName(), "tovaki");
    game.step();
    EXPECT_NEAR(token->realScaleX, 0.15, 0.01);
    EXPECT_LT(token->getXVelocity(), 0);
    game.runFor(450);
    EXPECT_LT(token->getXCenter(), 300);
    EXPECT_LT(token->alpha(), 1);
    EXPECT_GT(token->realScaleX, 0.15);
    game::ActorHandle handle(token);
    // One step and 450 ms have passed, so this run and the next look on either side of the token's
    // end: near 650 ms and near 750 ms.
    game.runFor(200);
    EXPECT_TRUE(handle) << "still there at 650 ms";
    game.runFor(100);
    EXPECT_FALSE(handle) << "gone at 750 ms";
}

TEST(CheeringTokenTest, ABurstTurnsYellowGrowsFadesAndGoesAt850Ms) {
    GameDriver game(board0());
    game.runFor(200);
    Actor* token = createOn(TOKEN, 300, 300, "bulle");
    game::say(token, "ActorEvents_201", "_customBlock_ExplodingTovaki");
    EXPECT_EQ(token->getAnimation(), "Yellow");
    game::ActorHandle handle(token);
    // The token is looked at after 500, 800 and 900 ms; the last two stand 50 ms on either side of
    // the 850 ms end.
    game.runFor(500);
    EXPECT_GT(token->realScaleX, 1.5);
    EXPECT_LT(token->alpha(), 1);
    game.runFor(300);
    EXPECT_TRUE(handle);
    game.runFor(100);
    EXPECT_FALSE(handle);
}

}  // namespace
}  // namespace velmora::testing
