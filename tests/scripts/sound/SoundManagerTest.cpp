// The sound manager on a board, heard through the engine's channels: the
// music layers follow the infection ratio, special loops land on their
// channels and end with the scene, and a pair's duck of every sound ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <limits>
#include <optional>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "models/sound/Sound.h"
#include "models/sound/SoundChannel.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"
#include "../SceneBehaviorAttach.h"

namespace velmora::testing {
namespace {

// Board scenes are numbered 140 plus the level, so 141 is level 1 and 142 is level 2.
constexpr int BOARD = 141;
constexpr int OTHER_BOARD = 142;
constexpr int SOUND_MANAGER = 84;

// The `at` lookup throws for a number outside the channel list, so a wrong channel fails the test
// instead of reading past the list.
SoundChannel& channel(int n) { return *Script::engine->channels.at(static_cast<std::size_t>(n)); }
bool playing(int n) { return channel(n).currentSound != nullptr; }
// The answer is -1 when the channel holds no clip, so a comparison with a sound ID fails cleanly
// without a null check at each call.
int clipOn(int n) { return channel(n).currentClip ? channel(n).currentClip->ID : -1; }
// Where the channel's running (or last) fade heads.
double fadeTarget(int n) { return channel(n).tweenVolume.endValue; }
// The length of that same fade in milliseconds. A fade's target and length can be read as soon as
// it is issued, which lets tests check a long fade without waiting for it.
int fadeMs(int n) { return channel(n).tweenVolume.duration; }

// Sends a message to the scene's Sound_Manager and hands back its answer. Arguments go by
// position: for a loop they are the sound, the special number and the volume in percent, and tests
// leave trailing ones out to check the defaults.
Value manager(const std::string& message, const ValueList& args = {}) {
    return game::sayToScene("Sound_Manager", message, args);
}
Value sound(int id) { return Script::getSound(id); }
Value managerField(const std::string& name) { return Script::engine->behaviors.getAttribute("Sound_Manager", name); }

// Puts the channels in the state an earlier scene would leave, then enters a board, so each test
// starts just after the manager's own scene start. GoogleTest builds a new fixture, and with it a
// new driver, for each test.
class SoundManagerTest : public ::testing::Test {
protected:
    // The start-up scene leaves the four music layers looping for the whole run;
    // earlier scenes may leave special loops behind.
    void SetUp() override {
        // Channel 9 gets sound 325, channel 10 gets 326, and so on up to 328 on channel 12. The
        // manager only fades these layers, so they must already be looping when the board is
        // entered.
        for (int n : {9, 10, 11, 12}) Script::loopSoundOnChannel(sound(325 + n - 9), n);
        // These channels belong to specials 0, 3, 5 and 10 or more. They cover both the specials
        // that the scene start stops and those it leaves alone.
        for (int n : {20, 23, 25, 30}) Script::loopSoundOnChannel(sound(207), n);
        ASSERT_TRUE(game.gotoScene(BOARD));
        // Without this check, a manager that failed to start would show up only as a series of
        // puzzling volume failures.
        ASSERT_FALSE(game.traced("Could not init Behavior: Sound_Manager"));
        game.clear();
    }

    // Lives as long as one test. The master volume is different: it is a static of SoundChannel,
    // so it belongs to no single driver or scene.
    GameDriver game;
};

TEST_F(SoundManagerTest, TheSceneStartSetsTheBaseAndSilencesInfections) {
    EXPECT_DOUBLE_EQ(fadeTarget(9), 0.5);
    for (int n : {10, 11, 12}) EXPECT_DOUBLE_EQ(fadeTarget(n), 0) << "channel " << n;
    EXPECT_FALSE(game::gameFlag("HelpShown"));
    // Channel 20 is looping at this point, yet special 0 counts as off: the answer comes from the
    // list of specials started by this scene, not from what the channel plays.
    EXPECT_EQ(game::num(manager("_customBlock_IsSpecialChannelOn", {Value(0.0)})), 0);
}

TEST_F(SoundManagerTest, ASceneWithoutLevelMusicSilencesTheBaseLayer) {
    // With this attribute set, the manager's start sends channel 9 to 0 over 500 ms, where the
    // plain start in the test above sends it to 0.5.
    attachSceneBehavior(SOUND_MANAGER, {{"StartWithoutLevelMusic", Value(true)}});
    EXPECT_DOUBLE_EQ(fadeTarget(9), 0);
    EXPECT_EQ(fadeMs(9), 500);
    manager("_customEvent_ButtonOk");
    // A ratio of 0.9 is above the thresholds of all three infection layers, so if any ratio could
    // bring the base back, this one would.
    game.setAttribute("InfectionRatio", Value(0.9));
    game.runFor(500);
    EXPECT_DOUBLE_EQ(channel(9).volume, 0) << "the infection brings in the upper layers only";
}

// Every board plays its base music from its start: the infection layers
// come over it, and its victory keeps it.
TEST_F(SoundManagerTest, EveryBoardPlaysItsBaseMusic) {
    // Both ends are included, so this enters 37 scenes, 140 to 176, one after the other in the
    // same run.
    for (int level = 0; level <= 36; ++level) {
        ASSERT_TRUE(game.gotoScene(140 + level)) << level;
        game.runFor(100);
        EXPECT_DOUBLE_EQ(fadeTarget(9), 0.5) << "board " << level;
    }
}

TEST_F(SoundManagerTest, LeftOverSpecialLoopsStopAfter2sUnlessRestarted) {
    // Special 3 is on channel 23, which still loops from the set-up. Starting it again within the
    // two seconds must cancel its pending stop.
    manager("_customBlock__PlayLoop", {sound(616), Value(3.0), Value(50.0)});
    // The two waits bracket the stop: at 1900 ms special 5 must still play, and at 2100 ms it must
    // be gone.
    game.runFor(1900);
    EXPECT_TRUE(playing(25));
    game.runFor(200);
    EXPECT_FALSE(playing(25)) << "special 5 was left by the previous scene";
    EXPECT_TRUE(playing(23)) << "special 3 was started again by this scene";
    EXPECT_TRUE(playing(20)) << "special 0 is never stopped at the start";
    EXPECT_TRUE(playing(30)) << "specials of 10 and more are never stopped at the start";
}

// Checks the fade targets of channels 10 to 12 for a series of ratios in one scene, so each row
// also tests the change from the row before it.
TEST_F(SoundManagerTest, TheInfectionLayersFollowTheRatioWithStrictThresholds) {
    struct Case {
        std::optional<double> ratio;
        double ten, eleven, twelve;
    };
    // A ratio equal to a threshold does not raise the layer: 0.2 leaves channel 10 silent and
    // 0.2001 raises it. Likewise 0.4 is not enough for channel 11, nor 0.75 for channel 12. The
    // row with 0.1 follows 0.8 so that all three layers have to fall, and a missing ratio counts
    // as no infection.
    const Case cases[] = {
        {0.2, 0, 0, 0},       {0.2001, 0.5, 0, 0}, {0.4, 0.5, 0, 0}, {0.75, 0.5, 0.5, 0},
        {0.8, 0.5, 0.5, 1.0}, {0.1, 0, 0, 0},      {std::nullopt, 0, 0, 0},
    };
    // The layers follow the ratio only once the OK button has started play.
    manager("_customEvent_ButtonOk");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio ? Value::formatFloat(*c.ratio) : std::string("no ratio"));
        game.setAttribute("InfectionRatio", c.ratio ? Value(*c.ratio) : Value());
        // One step is enough for the manager to read the new ratio and issue its fades. The
        // volumes themselves would need one or two seconds, so the targets are compared instead.
        game.step();
        EXPECT_DOUBLE_EQ(fadeTarget(10), c.ten);
        EXPECT_DOUBLE_EQ(fadeTarget(11), c.eleven);
        EXPECT_DOUBLE_EQ(fadeTarget(12), c.twelve);
        // Rising layers come in over 1 s, falling ones leave over 2 s.
        EXPECT_EQ(fadeMs(10), c.ten > 0 ? 1000 : 2000);
        EXPECT_EQ(fadeMs(12), c.twelve > 0 ? 1000 : 2000);
    }
}

// The ratio stays at 0.8 throughout, enough for all three layers. Only the start and end of play
// change, so they alone account for the layers rising and falling.
TEST_F(SoundManagerTest, WithoutPlayNoLayerFollowsTheRatio) {
    game.setAttribute("InfectionRatio", Value(0.8));
    game.runFor(100);
    for (int n : {10, 11, 12}) EXPECT_DOUBLE_EQ(fadeTarget(n), 0) << "before the OK button, channel " << n;

    manager("_customEvent_ButtonOk");
    game.step();
    EXPECT_DOUBLE_EQ(fadeTarget(12), 1.0);
    // The victory ends play, and the layers leave over 2 s although the ratio still calls for
    // them.
    manager("_customEvent_Victory");
    game.runFor(100);
    for (int n : {10, 11, 12}) {
        EXPECT_DOUBLE_EQ(fadeTarget(n), 0) << "after the victory, channel " << n;
        EXPECT_EQ(fadeMs(n), 2000);
    }
}

TEST_F(SoundManagerTest, SpecialNumbersMapOntoChannelsTwentyToThirty) {
    struct Case {
        Value special;
        Value channel;  // null: refused
    };
    // The channel is 20 plus the special number, capped at 30: 4 gives 24, while 12 and infinity
    // both give 30. A fraction is kept, so 2.5 gives 22.5, and null counts as 0. Negative numbers
    // and NaN are refused with null; without that, -0.5 would give 19.5, below the special
    // channels.
    const Case cases[] = {{Value(0.0), Value(20.0)},  {Value(1.0), Value(21.0)},  {Value(4.0), Value(24.0)},
                          {Value(9.0), Value(29.0)},  {Value(2.5), Value(22.5)},  {Value(10.0), Value(30.0)},
                          {Value(12.0), Value(30.0)}, {Value(31.0), Value(30.0)}, {Value(), Value(20.0)},
                          {Value(32.0), Value(30.0)}, {Value(1000.0), Value(30.0)},
                          {Value(std::numeric_limits<double>::infinity()), Value(30.0)},
                          {Value(-25.0), Value()},    {Value(-0.5), Value()},
                          {Value(std::numeric_limits<double>::quiet_NaN()), Value()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.special.toString());
        Value got = manager("_customBlock_GetChannelNumberFromSpecial", {c.special});
        // A refusal is checked as null itself, since turning the answer into a number first could
        // hide the difference between null and 0.
        if (c.channel.isNull())
            EXPECT_TRUE(got.isNull()) << got.toString();
        else
            EXPECT_DOUBLE_EQ(game::num(got), c.channel.toFloat());
    }
}

TEST_F(SoundManagerTest, ASpecialLoopStartsSilentAndRisesToItsVolume) {
    // Channels 20 and 30 still loop from the set-up; stopping them first means that what plays
    // later was started by the calls under test.
    for (int n : {24, 30, 20}) Script::stopSoundOnChannel(n);
    manager("_customBlock__PlayLoop", {sound(207), Value(4.0), Value(50.0)});
    EXPECT_TRUE(playing(24));
    EXPECT_EQ(clipOn(24), 207);
    EXPECT_DOUBLE_EQ(channel(24).volume, 0);
    // The rise takes one second, and the volume argument is a percentage, so 50 ends at 0.5. The
    // tolerance allows for rounding in the fade.
    game.runFor(1000);
    EXPECT_NEAR(channel(24).volume, 0.5, 1e-9);

    manager("_customBlock__PlayLoop", {sound(616), Value(12.0), Value(100.0)});
    EXPECT_EQ(clipOn(30), 616);
    // Any number of 10 or more plays there, however large.
    for (double special : {32.0, 5000.0}) {
        Script::stopSoundOnChannel(30);
        manager("_customBlock__PlayLoop", {sound(207), Value(special), Value(100.0)});
        EXPECT_EQ(clipOn(30), 207) << special;
        EXPECT_TRUE(game::flag(manager("_customBlock_IsSpecialChannelOn", {Value(special)})));
        manager("_customBlock_StopLoop", {Value(special)});
        // A stopped loop fades for 2 s before its channel ends, so the check waits slightly longer
        // than that.
        game.runFor(2100);
        EXPECT_FALSE(playing(30)) << special << " is stopped on channel 30";
    }
    manager("_customBlock__PlayLoop", {sound(616)});
    EXPECT_EQ(clipOn(20), 616) << "no special number is special 0";
    // Special 12 still counts as on although channel 30 has just been stopped, because stopping a
    // loop does not take it off the scene's list.
    EXPECT_TRUE(game::flag(manager("_customBlock_IsSpecialChannelOn", {Value(12.0)})));
}

TEST_F(SoundManagerTest, ASpecialNumberOutsideTheChannelsIsRefusedWithATrace) {
    // Silences the loops from the set-up, so that any special channel found playing at the end
    // must have been started by a refused number.
    for (int n = 20; n <= 30; ++n) Script::stopSoundOnChannel(n);
    for (double special : {-25.0, -0.5}) {
        game.clear();
        manager("_customBlock__PlayLoop", {sound(207), Value(special), Value(50.0)});
        manager("_customBlock_StopLoop", {Value(special)});
        // Starting, stopping and fading each take a special number, so all three are tried with
        // the bad one. The trace check below needs only one refusal to be reported, not one from
        // each call.
        manager("_customBlock_FadeSpecialToLevel", {Value(special), Value(10.0), Value(1.0)});
        EXPECT_TRUE(game.traced("special sound number " + Value(special).toString() + " refused"));
        EXPECT_FALSE(game.traced("no sound channel")) << "no channel operation was tried";
        EXPECT_FALSE(game::flag(manager("_customBlock_IsSpecialChannelOn", {Value(special)})));
    }
    for (int n = 20; n <= 30; ++n) EXPECT_FALSE(playing(n)) << "channel " << n;
    // A refused special must not enter the scene's list either, or later questions about it would
    // be answered as if it had started.
    EXPECT_TRUE(managerField("SpecialChannels").asList()->empty());
}

// Follows the way out of a scene: the base fades to a quarter of its 0.5, while the specials fade
// to silence and are stopped once their fade is over.
TEST_F(SoundManagerTest, ExitSceneFadesTheBaseAndStopsSpecials2sLater) {
    manager("_customBlock__PlayLoop", {sound(616), Value(1.0), Value(50.0)});
    manager("_customBlock__PlayLoop", {sound(207), Value(4.0), Value(50.0)});
    game::shoutToScene("_customEvent_ExitScene");
    EXPECT_DOUBLE_EQ(fadeTarget(9), 0.125) << "the base dips under the change of scene, never to silence";
    EXPECT_EQ(fadeMs(9), 500);
    for (int n : {21, 24}) {
        EXPECT_DOUBLE_EQ(fadeTarget(n), 0) << n;
        EXPECT_EQ(fadeMs(n), 2000) << n;
    }
    const int start = game.nowMs();
    ASSERT_TRUE(game.waitUntil([] { return !playing(21) && !playing(24); }, 3000));
    // The stop must not come before the 2 s fade has ended, or the loop would be cut while still
    // audible. The upper limit leaves 20 ms for the frame in which it is noticed.
    EXPECT_GE(game.nowMs() - start, 2000);
    EXPECT_LE(game.nowMs() - start, 2020);
    EXPECT_TRUE(playing(9)) << "the music layers are faded, never stopped";
    EXPECT_TRUE(game::flag(manager("_customBlock_IsSpecialChannelOn", {Value(4.0)})))
        << "stopping keeps the special in the scene's list";
}

TEST_F(SoundManagerTest, EverySoundEventPlaysItsSoundOnItsChannelAtItsVolume) {
    struct Case {
        const char* event;
        int channel, soundID;
        double volume;
    };
    // Each event has a channel of its own, so the sounds can follow one another here without any
    // wait and none cuts another.
    const Case cases[] = {
        {"SoundClick", 1, 203, 1.0},      {"SoundClickFalse", 5, 204, 0.4}, {"SoundDiapositive", 3, 205, 0.4},
        {"SoundDiapositive2", 4, 206, 0.4}, {"SoundVirusAppa", 6, 209, 0.7}, {"SoundVirusDeath", 7, 212, 0.7},
        {"SoundCardFlip", 8, 213, 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        game::shoutToScene(std::string("_customEvent_") + c.event);
        EXPECT_TRUE(playing(c.channel));
        EXPECT_EQ(clipOn(c.channel), c.soundID);
        EXPECT_DOUBLE_EQ(channel(c.channel).volume, c.volume);
    }

    // Play has to be on first; otherwise the check that the defeat turns it off would prove
    // nothing.
    manager("_customEvent_ButtonOk");
    game::shoutToScene("_customEvent_Looser");
    EXPECT_FALSE(game::flag(managerField("play")));
    // The defeat starts two sounds at once, 434 on channel 16 and 204 on channel 2. The latter is
    // also the refused click's sound, which plays on channel 5.
    EXPECT_EQ(clipOn(16), 434);
    EXPECT_DOUBLE_EQ(channel(16).volume, 0.25);
    EXPECT_EQ(clipOn(2), 204);
    EXPECT_DOUBLE_EQ(channel(2).volume, 0.4);
    for (int n : {10, 11, 12}) EXPECT_EQ(fadeMs(n), 2000) << n;

    game::shoutToScene("_customEvent_WuhanTovaki");
    EXPECT_EQ(clipOn(13), 348);
    // Unlike the sounds above, this one starts silent and takes a second to reach full volume.
    EXPECT_DOUBLE_EQ(channel(13).volume, 0);
    game.runFor(1000);
    EXPECT_NEAR(channel(13).volume, 1.0, 1e-9);
}

// A click on a card refused while the board resolves a pair is heard whole:
// the pair's sting, which starts 700 ms after the pair, does not cut it.
TEST_F(SoundManagerTest, ARefusedClickIsHeardWholeThroughThePairsSting) {
    game::shoutToScene("_customEvent_SoundClickFalse");
    // Searches for the refused click's channel instead of naming it, so the test holds wherever
    // that sound is placed. What matters is that the pair's sound, which takes channel 2, does not
    // replace it.
    const int refusedOn = [] {
        for (int n = 0; n < 32; ++n)
            if (clipOn(n) == 204) return n;
        return -1;
    }();
    ASSERT_GE(refusedOn, 0);
    game.runFor(100);
    game::shoutToScene("_customEvent_SoundMatchPair");
    EXPECT_EQ(clipOn(refusedOn), 204) << "the pair's sting cut the refused click on channel " << refusedOn;
    EXPECT_TRUE(playing(refusedOn));
}

TEST_F(SoundManagerTest, APairDucksEverySoundUntilItsStingEnds) {
    game::shoutToScene("_customEvent_SoundMatchPair");
    EXPECT_DOUBLE_EQ(SoundChannel::masterVolume, 0.6);
    EXPECT_EQ(clipOn(2), 452);
    game::shoutToScene("_customEvent_SoundClick");
    // The transform holds the volume actually heard, the channel's own times the master: 1.0 times
    // 0.6 gives 0.6. The channel's own volume would not show the duck.
    EXPECT_DOUBLE_EQ(channel(1).transform.volume, 0.6) << "a click during the sting is ducked";

    const int start = game.nowMs();
    const double sting = Script::getSoundLength(sound(452));
    ASSERT_GT(sting, 0);
    ASSERT_TRUE(game.waitUntil([] { return SoundChannel::masterVolume == 1.0; }, 5000));
    // The duck must last as long as the sting itself, so the expected time comes from the sound's
    // length rather than a fixed number.
    EXPECT_NEAR(game.nowMs() - start, sting, 20);
    game::shoutToScene("_customEvent_SoundClick");
    EXPECT_DOUBLE_EQ(channel(1).transform.volume, 1.0);
}

TEST_F(SoundManagerTest, ASecondPairKeepsTheDuckUntilItsOwnStingEnds) {
    const double sting = Script::getSoundLength(sound(452));
    game::shoutToScene("_customEvent_SoundMatchPair");
    game.runFor(static_cast<int>(sting / 2));
    game::shoutToScene("_customEvent_SoundMatchPair");
    // If the sting lasts S, the second pair comes at S/2 and this wait ends 50 ms after S. The
    // first pair's release is then due but must not lift the duck, which has to hold until 1.5 S.
    game.runFor(static_cast<int>(sting / 2) + 50);
    EXPECT_DOUBLE_EQ(SoundChannel::masterVolume, 0.6) << "the second sting still plays";
    game.runFor(static_cast<int>(sting / 2));
    EXPECT_DOUBLE_EQ(SoundChannel::masterVolume, 1.0);
}

TEST_F(SoundManagerTest, AVictoryEndsThePairsDuck) {
    // The winning pair's sting ducks every sound; the fanfare comes before
    // the sting ends and must not jump when the duck would have ended.
    game::shoutToScene("_customEvent_SoundMatchPair");
    game.runFor(300);
    game::shoutToScene("_customEvent_Victory");
    // The test starts the fanfare's sound itself on channel 18, at full volume, so the only thing
    // that could alter what is heard is the master volume.
    Script::playSoundOnChannel(sound(615), 18);
    Script::setVolumeForChannel(1, 18);
    const double atStart = channel(18).transform.volume;
    EXPECT_DOUBLE_EQ(atStart, 1.0);
    const double sting = Script::getSoundLength(sound(452));
    // Runs until 200 ms past a full sting length, though the sting began 300 ms earlier, so the
    // moment its duck would have ended is well inside the loop.
    for (int t = 0; t < static_cast<int>(sting) + 200; t += 50) {
        game.runFor(50);
        ASSERT_DOUBLE_EQ(channel(18).transform.volume, atStart) << t + 50 << " ms into the fanfare";
    }
}

TEST_F(SoundManagerTest, ASceneLeftDuringTheStingStartsTheNextSceneAtFullVolume) {
    game::shoutToScene("_customEvent_SoundMatchPair");
    // The scene is left before the sting can end. As the master volume is shared by all channels
    // and outlasts the scene, a duck not lifted here would carry over into the next board.
    ASSERT_TRUE(game.gotoScene(OTHER_BOARD));
    EXPECT_DOUBLE_EQ(SoundChannel::masterVolume, 1.0);
}

TEST_F(SoundManagerTest, UnansweredEventsChangeNothing) {
    for (const char* event : {"StarDo", "StarRe", "StarMi", "SoundProjecteur"}) {
        // Channel 2 is watched because the manager uses it for the pair's sting and the defeat,
        // and the master volume because a pair lowers it.
        const double before = channel(2).volume;
        game::shoutToScene(std::string("_customEvent_") + event);
        EXPECT_DOUBLE_EQ(channel(2).volume, before);
        EXPECT_DOUBLE_EQ(SoundChannel::masterVolume, 1.0);
    }
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// A scene left by a press on one of its buttons: the base music layer dips
// under the change of scene to a quarter of the scene's music level, and
// never rises on the way out. A scene whose base layer is silent (the quote
// scene fades it out for its own loop) stays silent until the next scene
// sets its own level; one whose base plays dips but does not fall silent.
TEST(SoundManagerExitTest, LeavingASceneNeverRaisesItsBaseMusic) {
    constexpr int TITLE = 3, LEVELS = 6, QUOTES = 5;
    constexpr int LEVELS_BUTTON = 120, ABOUT_BUTTON = 617, HOME_BUTTON = 123;
    struct Row {
        const char* what;
        int scene, button;
        bool silent;  // the scene's base layer is silent
    };
    // Four ways out in two languages make eight runs. Each builds its own driver, because the
    // start scene and the attributes are given when the driver is made.
    for (const Row& row : {Row{"the quote scene to About", QUOTES, ABOUT_BUTTON, true},
                           Row{"the quote scene to the title", QUOTES, HOME_BUTTON, true},
                           Row{"the title to the levels", TITLE, LEVELS_BUTTON, false},
                           Row{"the levels to the title", LEVELS, HOME_BUTTON, false}})
        for (double language : {0.0, 1.0}) {
            SCOPED_TRACE(std::string(row.what) + (language ? ", French" : ", English"));
            GameDriver::Options options;
            options.startScene = row.scene;
            options.attributes = {{"Langage", Value(language)}, {"DisplayedLastAchievment", Value(true)},
                                  {"LevelNumber", Value(37.0)}};
            GameDriver game(options);
            // The start-up's and the scene's own fades have ended.
            game.runFor(6500);
            // The starting level is a fair baseline only once no fade is running; otherwise a late
            // rise of the scene's own would look like one caused by leaving.
            ASSERT_FALSE(channel(9).tweenVolume.active);
            const double before = channel(9).volume;
            EXPECT_EQ(before == 0, row.silent) << "the base layer plays at " << before;
            Actor* button = game.actorOfType(row.button);
            ASSERT_NE(button, nullptr);
            double highest = before, lowest = before;
            // Samples the base layer on each frame, since a short rise between the press and the
            // change of scene would be missed by checking only the two ends.
            game.onFrame([&] {
                if (game.sceneID() != row.scene) return;  // the next scene sets its own level
                highest = std::max(highest, channel(9).volume);
                lowest = std::min(lowest, channel(9).volume);
            });
            game.clear();
            ASSERT_TRUE(game.click(button));
            ASSERT_TRUE(game.waitUntil([&] { return game.sceneID() != row.scene; }, 5000));
            // The callback refers to local variables declared after the driver, which are
            // destroyed before it, so it is removed as soon as the sampling is over.
            game.onFrame({});
            EXPECT_LE(highest, before) << "the base layer rose on the way out";
            // The dip is the manager's answer to this event, so it is expected only if the way out
            // sent it. The rule that the base never rises holds either way.
            if (game.shoutCount("_customEvent_ExitScene") > 0) {
                // A silent base stays at min(0, 0.125) = 0, while one playing at 0.5 must reach
                // 0.125. The 0.01 margin is there because the lowest point is seen only through
                // per-frame samples.
                EXPECT_NEAR(lowest, std::min(before, 0.125), 0.01) << "the base layer dips to a quarter";
            }
        }
}

}  // namespace
}  // namespace velmora::testing
