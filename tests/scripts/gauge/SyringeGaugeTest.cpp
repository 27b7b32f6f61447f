// The syringe gauge on a board: the column's height from the score, the
// graduations at the targets, the stars beside the fill, their flight to the
// victory point, and the drain after a lost board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "graphics/fonts/Label.h"
#include "scripts/gauge/GaugeBoard.h"
#include "scripts/gauge/SyringeGauge.h"

namespace velmora::testing {
namespace {

// Reads the gauge's _Stars field afresh on each call, so a test sees stars added since its last
// look. Entries keep their place in the list, which lets tests index stars by position; a field
// that is not a list gives an empty vector. The const_cast is needed because getValue is handed a
// non-const Actor pointer.
std::vector<Actor*> stars(const Actor* gauge) {
    std::vector<Actor*> out;
    Value list = game::getValue(const_cast<Actor*>(gauge), "Syringe_Code", "_Stars");
    if (list.isList() && list.asList())
        for (const Value& v : *list.asList()) out.push_back(game::liveActor(v));
    return out;
}

TEST(SyringeGaugeTest, TheColumnsHeightsFollowTheScoresUpToTheGoldTarget) {
    GameDriver game(board());
    Actor* gauge = placeGauge(game);
    ASSERT_NE(gauge, nullptr);
    // The heights in the rows below are worked out for a gold target of 10, so another target from
    // the deal stops the test here instead of failing every row.
    ASSERT_EQ(gaugeNum(gauge, "_ScoreGold"), GOLD_0);
    EXPECT_EQ(gaugeNum(gauge, "_CalcJaugeWidth"), 17);
    struct Row {
        double score, yellow, height, yellowHeight;
    };
    // Height is 121 * score / gold, capped at 121: a score of 5 gives 60.5 and a yellow score of 2
    // gives 24.2. The last row puts both scores above gold (14 and 12) to show that each column
    // stops at 121 on its own.
    for (Row row : {Row{0, 0, 0, 0}, Row{5, 2, 60.5, 24.2}, Row{10, 4, 121, 48.4}, Row{14, 12, 121, 121}}) {
        SCOPED_TRACE("score " + std::to_string(row.score));
        gaugeSay(gauge, "_customBlock_SetJaugeHeight", {Value(row.score), Value(row.yellow)});
        EXPECT_DOUBLE_EQ(gaugeNum(gauge, "_JaugeHeight"), row.height);
        EXPECT_DOUBLE_EQ(gaugeNum(gauge, "_YellowJaugeHeight"), row.yellowHeight);
        // The tokens fly to the top of each fill.
        EXPECT_DOUBLE_EQ(game::num(gaugeSay(gauge, "_customBlock_GetJaugeCenterY")), GAUGE_Y + 165 - row.height);
        // The fills rise from y = 36 + 165 = 201, so a greater height means a smaller y: the
        // yellow score of 2 puts the top at 201 - 24.2 = 176.8.
        EXPECT_DOUBLE_EQ(game::num(gaugeSay(gauge, "_customBlock_GetYellowJaugeCenterY")),
                         GAUGE_Y + 165 - row.yellowHeight);
    }
    // The column starts 8 to the right of the gauge's corner and 8.5 is half of its width of 17,
    // which gives 501 + 16.5 = 517.5. The score plays no part in it, so one check after the loop
    // is enough.
    EXPECT_DOUBLE_EQ(game::num(gaugeSay(gauge, "_customBlock_GetJaugeCenterX")), GAUGE_X + 8 + 8.5);
    EXPECT_FALSE(game.traced("Error"));
}

TEST(SyringeGaugeTest, GraduationsMarkTheThreeTargetsBesideTheColumn) {
    GameDriver game(board());
    ASSERT_NE(placeGauge(game), nullptr);
    std::vector<double> tops;
    for (Actor* mark : game.actorsOfType(GRADUATION_TYPE)) {
        EXPECT_NEAR(mark->getX(false), GAUGE_X + 24 - 7, 1e-3);
        tops.push_back(mark->getY(false));
    }
    // Sorting frees the checks from the order in which the marks were created. Since y grows
    // downwards, the smallest value is the highest mark, the gold one.
    std::sort(tops.begin(), tops.end());
    const double bottom = GAUGE_Y + 165 + 1;
    ASSERT_EQ(tops.size(), 3u);
    // Placed actors stand on whole pixels.
    EXPECT_NEAR(tops[0], bottom - 121, 1);                    // gold
    // With the base at 202, silver is expected at 202 - 84.7 = 117.3 and bronze at 202 - 60.5 =
    // 141.5; rounding to whole pixels is why a difference of 1 is allowed.
    EXPECT_NEAR(tops[1], bottom - 121 * SILVER_0 / GOLD_0, 1);  // silver
    EXPECT_NEAR(tops[2], bottom - 121 * BRONZE_0 / GOLD_0, 1);  // bronze
}

TEST(SyringeGaugeTest, StarsAppearBesideTheFillOneMedalAtATime) {
    GameDriver game(board());
    Actor* gauge = placeGauge(game);
    ASSERT_NE(gauge, nullptr);
    const double right = GAUGE_X + gauge->getWidth();
    // The fill is set before the star is asked for, because the star takes its height from it: 201
    // - 60.5 + 1 = 141.5.
    gaugeSay(gauge, "_customBlock_SetJaugeHeight", {Value(BRONZE_0), Value(0.0)});
    gaugeSay(gauge, "_customBlock_CreateBronzeStar");
    ASSERT_EQ(stars(gauge).size(), 1u);
    Actor* bronze = stars(gauge)[0];
    EXPECT_DOUBLE_EQ(bronze->getXCenter(), right + 10);
    EXPECT_NEAR(bronze->getYCenter(), GAUGE_Y + 165 - 60.5 + 1, 0.5);

    gaugeSay(gauge, "_customBlock_SetJaugeHeight", {Value(SILVER_0), Value(0.0)});
    gaugeSay(gauge, "_customBlock_CreateSilverStar");
    ASSERT_EQ(stars(gauge).size(), 2u);
    // Star centres stand 32 apart, at 10 and then 42 from the gauge's right edge.
    EXPECT_DOUBLE_EQ(stars(gauge)[1]->getXCenter(), right + 42);
    // Leaves time for the first star to change its animation and to climb from the bronze level to
    // the silver one, near 201 - 84.7 = 116.3.
    game.runFor(900);
    EXPECT_EQ(bronze->getAnimation(), "silver") << "the first star turns silver";
    EXPECT_EQ(stars(gauge)[1]->getAnimation(), "silver");
    // The first star climbed with the fill.
    EXPECT_NEAR(bronze->getYCenter(), GAUGE_Y + 165 - 121 * SILVER_0 / GOLD_0, 1);

    // A second silver medal adds no star but still sounds.
    game.clear();
    // The log was emptied just before, so the one shout counted below belongs to this repeated
    // call and not to the first silver medal.
    gaugeSay(gauge, "_customBlock_CreateSilverStar");
    EXPECT_EQ(stars(gauge).size(), 2u);
    EXPECT_EQ(game.shoutCount("_customEvent_StarRe"), 1);
}

TEST(SyringeGaugeTest, AFirstGoldBringsThreeStarsToTheVictoryPoint) {
    GameDriver game(board());
    Actor* gauge = placeGauge(game);
    ASSERT_NE(gauge, nullptr);
    gaugeSay(gauge, "_customBlock_SetJaugeHeight", {Value(GOLD_0), Value(0.0)});
    // No bronze or silver star exists yet, so this single call has to make all three, and it
    // sounds only once for them.
    gaugeSay(gauge, "_customBlock_CreateGoldStar");
    ASSERT_EQ(stars(gauge).size(), 3u);
    EXPECT_EQ(game.shoutCount("_customEvent_StarMi"), 1);
    game.runFor(1200);
    for (Actor* s : stars(gauge)) EXPECT_EQ(s->getAnimation(), "gold");

    game.clear();
    // The point given is where the middle star ends; the other two stop 32 to either side, at 223
    // and 287.
    gaugeSay(gauge, "_customBlock_SendStarsToVictory", {Value(255.0), Value(288.0)});
    game.runFor(1300);
    const std::vector<double> xs = {255 - 32, 255, 255 + 32};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(stars(gauge)[i]->getXCenter(), xs[i], 0.5) << "star " << i;
        EXPECT_NEAR(stars(gauge)[i]->getYCenter(), 288, 0.5) << "star " << i;
    }
    // The whole list is compared, so the three notes must come in this order with no other shout
    // since the log was emptied.
    EXPECT_EQ(game.shouts(), (std::vector<std::string>{"_customEvent_StarDo", "_customEvent_StarRe",
                                                       "_customEvent_StarMi"}));
}

TEST(SyringeGaugeTest, ADefeatDrainsTheColumnAndTurnsStarsIntoViruses) {
    GameDriver game(board());
    Actor* gauge = placeGauge(game);
    ASSERT_NE(gauge, nullptr);
    // The yellow score is set too (7 of 10, a height of 84.7), so the drain has two columns of
    // different heights to empty.
    gaugeSay(gauge, "_customBlock_SetJaugeHeight", {Value(GOLD_0), Value(SILVER_0)});
    gaugeSay(gauge, "_customBlock_CreateGoldStar");
    game.runFor(1200);

    gaugeSay(gauge, "_customBlock_BreakSyringeOnFailure");
    game.runFor(250);
    for (Actor* s : stars(gauge)) {
        EXPECT_TRUE(game::flag(game::getValue(s, "ActorEvents_486", "_IsVirus")));
        EXPECT_EQ(s->getAnimation(), "Worrying") << "board 0's infection type";
    }
    // One pixel every 20 ms.
    game.runFor(750);
    // 250 + 750 ms have passed since the break, which at 20 ms a pixel takes away 50 of the 121.
    EXPECT_NEAR(gaugeNum(gauge, "_JaugeHeight"), 121 - 50, 2);
    EXPECT_TRUE(game::flag(game::getValue(gauge, "Syringe_Code", "_DropJauge")));
    // The full column needs 121 * 20 = 2420 ms; 1000 are already spent, and 40 more are allowed as
    // a margin. _DropJauge must still be set before this wait and be cleared after it.
    game.runFor(121 * 20 - 1000 + 40);
    EXPECT_LE(gaugeNum(gauge, "_JaugeHeight"), 0);
    EXPECT_LE(gaugeNum(gauge, "_YellowJaugeHeight"), 0);
    EXPECT_FALSE(game::flag(game::getValue(gauge, "Syringe_Code", "_DropJauge")));
}

TEST(SyringeGaugeTest, TheScoreTextsShowOnceGoldIsReachedWithTheBestScoreBelow) {
    for (double best : {0.0, 7.0}) {
        SCOPED_TRACE("best score " + std::to_string(best));
        GameDriver::Options options = board();
        // The list holds a single entry, the best score of level 0, which is the board being
        // played.
        options.attributes.push_back({"ScorePerLevel", Value::list({Value(best)})});
        GameDriver game(options);
        Actor* gauge = placeGauge(game);
        ASSERT_NE(gauge, nullptr);
        Actor* score = game::liveActor(game::getValue(gauge, "Syringe_Code", "_ScoreDisplay"));
        Actor* bestText = game::liveActor(game::getValue(gauge, "Syringe_Code", "_HighScoreDipslay"));
        ASSERT_NE(score, nullptr);
        // A best score of 0 means there is none to show, so that text is not even created.
        EXPECT_EQ(bestText != nullptr, best > 0);
        game.runFor(50);
        EXPECT_EQ(score->realScaleY, 0) << "hidden until gold";
        // One point short of gold, followed by the same wait as the gold case below: the texts
        // stay hidden because of the score, not for lack of time.
        gaugeSay(gauge, "_customBlock_SetJaugeHeight", {Value(GOLD_0 - 1), Value(0.0)});
        game.runFor(1300);
        EXPECT_EQ(score->realScaleY, 0);
        gaugeSay(gauge, "_customBlock_SetJaugeHeight", {Value(GOLD_0), Value(0.0)});
        game.runFor(1300);
        EXPECT_NEAR(score->realScaleY, 1, 1e-9);
        if (bestText) {
            EXPECT_NEAR(bestText->realScaleY, 1, 1e-9);
        }
    }
}

// A gold victory shows its score beside the gauge whatever kind of victory it
// is (a first win, a beaten best, a best not beaten) and whenever gold is
// reached: at the last pair's end check, or by tokens still flying after the
// victory, as a long chain's are. The texts stay up a while, then go.
TEST(SyringeGaugeTest, EveryGoldVictoryShowsItsScore) {
    struct Row {
        double best;
        // A negative value means gold is reached that long before the victory; a positive one is
        // the delay after it.
        int goldAfterVictoryMs;
    };
    // Against a score of 10, the bests 0, 7 and 12 stand for a first win, a beaten best and a best
    // not beaten, each tried with gold before and after the victory.
    for (Row row : {Row{0, -500}, Row{7, -500}, Row{12, -500}, Row{0, 1200}, Row{7, 2000}, Row{12, 2600}}) {
        SCOPED_TRACE("best " + std::to_string(row.best) + ", gold " + std::to_string(row.goldAfterVictoryMs) +
                     " ms after the victory");
        GameDriver::Options options = board();
        options.attributes.push_back({"ScorePerLevel", Value::list({Value(row.best)})});
        GameDriver game(options);
        Actor* gauge = placeGauge(game);
        ASSERT_NE(gauge, nullptr);
        Actor* score = game::liveActor(game::getValue(gauge, "Syringe_Code", "_ScoreDisplay"));
        ASSERT_NE(score, nullptr);
        if (row.goldAfterVictoryMs < 0) {
            gaugeSay(gauge, "_customBlock_SetJaugeHeight", {Value(GOLD_0), Value(0.0)});
            game.runFor(-row.goldAfterVictoryMs);
        }
        game::shoutToScene("_customEvent_Victory");
        const int victory = game.nowMs();
        int shownMs = 0;
        bool reached = row.goldAfterVictoryMs < 0;
        // Used as a clock: the condition answers false every time, so the full 7000 ms run while
        // it feeds in the late gold and samples the text. Even the latest gold, at 2600 ms, leaves
        // 4400 ms for the score to show and go.
        game.waitUntil(
            [&] {
                // The reached flag makes the late gold arrive once only; without it, the height
                // would be set again at every poll.
                if (!reached && game.nowMs() - victory >= row.goldAfterVictoryMs) {
                    gaugeSay(gauge, "_customBlock_SetJaugeHeight", {Value(GOLD_0), Value(0.0)});
                    reached = true;
                }
                // Each poll that finds the text nearly full size and opaque counts as 10 ms, so
                // the total holds only while the driver polls once per 10 ms.
                if (score->realScaleY > 0.9 && score->alpha() > 0.9) shownMs += 10;
                return false;
            },
            7000);
        EXPECT_GE(shownMs, 1000) << "the score of a gold victory was never seen";
        EXPECT_LT(score->alpha(), 0.01) << "the score goes with the stars";
    }
}

// The score's lines at its font's size are taller than the room the gauge's
// top leaves: the texts stand right of the syringe, below the stars of the
// full column, the best score under every line of the score, the widest
// numbers of the game's boards included.
TEST(SyringeGaugeTest, TheScoreTextsStandBesideTheSyringeBelowTheStars) {
    struct Row {
        double best, score;
    };
    for (int language : {0, 1})
        for (Row row : {Row{0, GOLD_0}, Row{6, GOLD_0}, Row{108, 109}}) {
            SCOPED_TRACE("language " + std::to_string(language) + ", best " + std::to_string(row.best) + ", score " +
                         std::to_string(row.score));
            GameDriver::Options options = board();
            options.attributes.push_back({"ScorePerLevel", Value::list({Value(row.best)})});
            options.attributes.push_back({"Langage", Value(language)});
            GameDriver game(options);
            Actor* gauge = placeGauge(game);
            ASSERT_NE(gauge, nullptr);
            gaugeSay(gauge, "_customBlock_SetJaugeHeight", {Value(row.score), Value(0.0)});
            gaugeSay(gauge, "_customBlock_CreateGoldStar");
            game.runFor(1300);
            std::vector<Actor*> texts = {game::liveActor(game::getValue(gauge, "Syringe_Code", "_ScoreDisplay"))};
            if (row.best > 0) texts.push_back(game::liveActor(game::getValue(gauge, "Syringe_Code", "_HighScoreDipslay")));
            // Keeps the lowest edge among the three stars, since a greater y is further down.
            double starsBottom = 0;
            for (Actor* star : stars(gauge)) starsBottom = std::max(starsBottom, star->getY() + star->getHeight());
            // Carries the limit from one text to the next: the score must start below the stars,
            // then top moves to the bottom of the score and the best score must start below that.
            double top = starsBottom;
            for (Actor* text : texts) {
                ASSERT_TRUE(text && text->label);
                const Label& label = *text->label;
                // A label without rows would have no size and could pass the position checks
                // without showing anything.
                ASSERT_FALSE(label.rows().empty());
                EXPECT_GE(text->getX(), gauge->getX() + gauge->getWidth()) << label.get_text();
                // Label sizes are divided by Engine::SCALE to bring them to the units of the
                // actor's position before the two are added.
                EXPECT_LE(text->getX() + label.getFieldWidth() / Engine::SCALE, 640) << label.get_text();
                EXPECT_GE(text->getY(false), top) << label.get_text();
                top = text->getY(false) + label.layoutHeight() / Engine::SCALE;
            }
        }
}

// Whole values are written without a decimal point and a fraction is kept. The function is static,
// so no board or gauge is needed here.
TEST(SyringeGaugeTest, NumbersAreWrittenInTheirShortestForm) {
    EXPECT_EQ(game::SyringeGauge::numberText(10), "10");
    EXPECT_EQ(game::SyringeGauge::numberText(0), "0");
    EXPECT_EQ(game::SyringeGauge::numberText(12.5), "12.5");
}

}  // namespace
}  // namespace velmora::testing
