// The small actors of the infection: the virus's looks, shake and deaths
// (ordinary, after a pill, with the double bonus), the pill, the particle and
// the infection-type label.
#include <gtest/gtest.h>

#include "scripts/infection/InfectionBoard.h"
#include "scripts/infection/InfectionLabel.h"
#include "scripts/infection/Virus.h"

namespace velmora::testing {
namespace {

// The type the level manager answers: -1 on a board without start infection.
void answerType(double type) {
    // Type -1 is written as type 0 with an initial infection number of 0, while type 0 is written
    // as 0 with a number of 1. Only that second value tells a board without infection from one of
    // type 0, so both must be set together.
    InfectionBoard::levelValue("_InfectionType", Value(type < 0 ? 0.0 : type));
    InfectionBoard::levelValue("_InitialInfectionNumber", Value(type < 0 ? 0.0 : 1.0));
}

// The 20 ms run lets the new actor's scripts start before the caller reads its state, so callers
// count their times from 20 ms after creation.
Actor* create(GameDriver& game, int type) {
    Actor* a = Script::createRecycledActor(Script::getActorType(type), 300, 200, 0);
    game.runFor(20);
    return a;
}

TEST(VirusTest, TheVirusAndTheLabelLookTheLevelsInfectionType) {
    InfectionBoard board;
    ASSERT_TRUE(board.ready(0));
    struct Row {
        double type;
        const char *living, *death, *label;
    };
    // Types -1 and 9 expect the same fallback looks. Type 1 shares their virus animations too, so
    // only its label, "Resistant", sets it apart.
    const Row rows[] = {{-1, "Normal", "Heal", "Normal"},           {0, "Benin", "BeninHeal", "Worrying"},
                        {1, "Normal", "Heal", "Resistant"},         {2, "Omnipresent", "OmnipresentHeal", "Widespread"},
                        {3, "Serious", "SeriousHeal", "Serious"},   {4, "Insidious", "InsidiousHeal", "Insidious"},
                        {9, "Normal", "Heal", "Normal"}};
    for (const Row& row : rows) {
        SCOPED_TRACE("type " + std::to_string(row.type));
        // Must come before both create calls, because the looks are checked as soon as those
        // return.
        answerType(row.type);
        Actor* virus = create(board.game, 88);
        ASSERT_NE(virus, nullptr);
        EXPECT_EQ(virus->getAnimation(), row.living);
        EXPECT_TRUE(virus->isAnimationPlaying());
        // Switches the animation without killing the virus, so the pointer stays usable until it
        // is recycled by hand below.
        game::say(virus, "Virus_Code", "_customBlock_SetDeathAnimation");
        EXPECT_EQ(virus->getAnimation(), row.death);
        Actor* label = create(board.game, 586);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getAnimation(), row.label);
        Script::recycleActor(virus);
        Script::recycleActor(label);
    }
    // One check after the loop covers the rows of the whole table.
    EXPECT_FALSE(board.game.traced("Error"));
}

TEST(VirusTest, APillDeathBurstsIntoTenSparksAndDiesFiftyMillisecondsLater) {
    InfectionBoard board;
    ASSERT_TRUE(board.ready(0));
    Actor* virus = create(board.game, 88);
    // The handle turns false once the actor is recycled, which the raw pointer cannot show.
    game::ActorHandle life(virus);
    game::say(virus, "Virus_Code", "_customBlock_SetSpecialDeath", {Value(true)});
    EXPECT_TRUE(game::flag(game::say(virus, "Virus_Code", "_customBlock_IsVirusDeathSpecial")));
    // Counted before the kill, so that only the sparks of this death are measured.
    const std::size_t sparksBefore = board.game.actorsOfType(263).size();
    game::say(virus, "Virus_Code", "_customBlock_KillVirus");
    // The steps add up from the kill: no new sparks at 480 ms, ten at 520 ms with the sound still
    // to come, and the sound by 570 ms.
    board.game.runFor(480);
    EXPECT_EQ(board.game.actorsOfType(263).size(), sparksBefore);
    board.game.runFor(40);
    EXPECT_EQ(board.game.actorsOfType(263).size(), sparksBefore + 10);
    EXPECT_EQ(board.game.shoutCount("_customEvent_SoundVirusDeath"), 0);
    board.game.runFor(50);
    EXPECT_EQ(board.game.shoutCount("_customEvent_SoundVirusDeath"), 1);
    EXPECT_TRUE(board.game.waitUntil([&] { return !life; }, 2000)) << "the dead virus was not recycled";
}

TEST(VirusTest, WithoutTheRedBonusEvenTheDoubleBonusGivesNothing) {
    for (bool noRed : {false, true}) {
        SCOPED_TRACE(noRed ? "NoRedTovakiBonus" : "red bonus");
        InfectionBoard board;
        ASSERT_TRUE(board.ready(0));
        InfectionBoard::levelValue("_NoRedTovakiBonus", Value(noRed));
        // Reads the attribute afresh at each call; the two values kept below are the baseline for
        // the rewards.
        auto level = [](const char* f) { return game::num(Script::engine->behaviors.getAttribute("Board_LevelManager", f)); };
        const double score = level("_ScoreReal"), tokens = level("_TovakiNumber");
        Actor* virus = create(board.game, 88);
        game::ActorHandle life(virus);
        // The kind of death is chosen before the kill. With the red bonus it is worth one point by
        // 300 ms and one token by 1600 ms; with _NoRedTovakiBonus set, neither changes.
        game::say(virus, "Virus_Code", "_customBlock_SetDeathFromPairAndSpecial", {Value(true)});
        game::say(virus, "Virus_Code", "_customBlock_KillVirus");
        board.game.runFor(300);
        EXPECT_EQ(level("_ScoreReal"), score + (noRed ? 0 : 1));
        // At 600 ms the virus without rewards is already gone, while the other must still be
        // alive.
        board.game.runFor(300);
        // Recycled once its death has played and every reward is out.
        EXPECT_EQ(bool(life), !noRed);
        board.game.runFor(1000);
        EXPECT_EQ(level("_TovakiNumber"), tokens + (noRed ? 0 : 1));
        EXPECT_FALSE(life);
    }
}

TEST(VirusTest, AShakeMovesTheVirusFor400Milliseconds) {
    InfectionBoard board;
    ASSERT_TRUE(board.ready(0));
    Actor* virus = create(board.game, 88);
    board.game.runFor(100);
    EXPECT_FALSE(virus->isBehaviorEnabled("Back and Forth Horizontally"));
    // The resting position, taken before the shake, from which each sample below is measured.
    const double x = virus->getXCenter();
    game::say(virus, "Virus_Code", "_customBlock_ShakeVirus");
    EXPECT_EQ(board.game.shoutCount("_customEvent_SoundClickFalse"), 1);
    EXPECT_TRUE(virus->isBehaviorEnabled("Back and Forth Horizontally"));
    bool moved = false;
    // Nineteen steps of 20 ms sample the first 380 ms. The flag gathers over them all, since a
    // swinging virus may be near its start in a single sample.
    for (int t = 0; t < 380; t += 20) {
        board.game.runFor(20);
        moved |= std::abs(virus->getXCenter() - x) > 0.5;
        EXPECT_LT(std::abs(virus->getXCenter() - x), 8.0) << "the shake wandered off";
    }
    EXPECT_TRUE(moved);
    // Brings the total to 440 ms, just past the 400 ms shake.
    board.game.runFor(60);
    EXPECT_FALSE(virus->isBehaviorEnabled("Back and Forth Horizontally"));
    // A speed left over after the behavior is switched off would let the virus drift.
    EXPECT_EQ(virus->getXVelocity(), 0);
}

TEST(VirusTest, AReleasedPillStopsPulsingSpinsAwayAndGoes) {
    InfectionBoard board;
    ASSERT_TRUE(board.ready(0));
    Actor* pill = create(board.game, 711);
    ASSERT_NE(pill, nullptr);
    // Created with its top-left on the point, it centres itself there.
    EXPECT_NEAR(pill->getXCenter(), 300, 1);
    EXPECT_NEAR(pill->getYCenter(), 200, 1);
    game::ActorHandle life(pill);
    board.game.runFor(2950);
    game::say(pill, "ActorEvents_711", "_customBlock_KillPill");
    // The flag is set within the call itself, before more time runs.
    EXPECT_TRUE(game::flag(game::getValue(pill, "ActorEvents_711", "_dying")));
    board.game.runFor(400);
    // Stops the test here if the pill went early, before the next line reads it. It must live 400
    // ms after its release and be gone by 550 ms.
    ASSERT_TRUE(life);
    EXPECT_NE(pill->getAngularVelocity(), 0);
    board.game.runFor(150);
    EXPECT_FALSE(life);
}

TEST(VirusTest, AParticleGrowsToItsSizeAndFadesOut) {
    InfectionBoard board;
    ASSERT_TRUE(board.ready(0));
    Actor* p = create(board.game, 428);
    ASSERT_NE(p, nullptr);
    // The size is checked as a range, both ends included, not as one fixed value.
    const double size = game::num(game::getValue(p, "ActorEvents_428", "_size"));
    EXPECT_GE(size, 50);
    EXPECT_LE(size, 80);
    board.game.runFor(2100);
    EXPECT_NEAR(p->alpha(), 0, 0.01) << "the particle did not fade out";
}

}  // namespace
}  // namespace velmora::testing
