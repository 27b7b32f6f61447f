#include "SoundFixture.h"

#include "platform/media/SoundChannel.h"

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <utility>

using velmora::SoundChannel;

using Fx = SoundFixture;

TEST_F(Fx, ChannelVolumeIsScaledByTheMasterVolume) {
    struct Case {
        double master, volume, expected;
    };
    const Case cases[] = {{0.5, 0.8, 0.4}, {1.0, 0.8, 0.8}, {0.0, 1.0, 0.0}, {0.25, 0.5, 0.125}};
    auto clip = effect(7);
    for (const Case& c : cases) {
        SoundChannel::masterVolume = c.master;
        ch(0).setVolume(c.volume);
        auto inst = ch(0).playSound(clip.get());
        ASSERT_TRUE(inst);
        EXPECT_DOUBLE_EQ(inst->soundTransform().volume, c.expected);
        EXPECT_DOUBLE_EQ(clip->volume, c.expected);
        // A volume change while playing goes through the master volume too.
        ch(0).setVolume(c.volume / 2);
        EXPECT_DOUBLE_EQ(inst->soundTransform().volume, c.expected / 2);
    }
    // Pan reaches the playing instance; on an idle channel it is only stored.
    ch(0).setPanning(-0.5);
    EXPECT_DOUBLE_EQ(ch(0).currentSound->soundTransform().pan, -0.5);
    ch(1).setPanning(0.75);
    EXPECT_FALSE(ch(1).currentSound);
    EXPECT_DOUBLE_EQ(ch(1).playSound(clip.get())->soundTransform().pan, 0.75);
}

TEST_F(Fx, AThirtyThirdSoundGetsNoChannel) {
    auto clip = effect(3);
    auto other = effect(4);
    for (int i = 0; i < 32; ++i) ASSERT_TRUE(ch(i).playSound(clip.get())) << i;
    traced.clear();
    EXPECT_FALSE(other->play(0));
    EXPECT_TRUE(traced.empty());  // refused without a trace
    // Replacing a channel's clip frees its own slot first.
    ASSERT_TRUE(ch(5).playSound(other.get()));
    EXPECT_EQ(ch(5).currentClip, other.get());
    // A channel that cannot start its clip forgets it and keeps its loop mode.
    ch(6).loopSound(clip.get());
    ch(6).stopSound();
    auto intruder = other->play(0);
    ASSERT_TRUE(intruder);
    EXPECT_FALSE(ch(6).playSound(other.get()));
    EXPECT_EQ(ch(6).currentClip, nullptr);
    EXPECT_FALSE(ch(6).currentSound);
    EXPECT_TRUE(ch(6).looping);
}

TEST_F(Fx, FadeDurationsOutOfRangeAreRefusedOrBounded) {
    // seconds -> the fade is refused (traced, volume kept), runs long, or ends at once
    enum Result { REFUSED, LONG, AT_ONCE };
    const std::pair<double, Result> cases[] = {
        {std::nan(""), REFUSED}, {HUGE_VAL, REFUSED}, {-HUGE_VAL, REFUSED},
        {1e12, LONG},            {3e6, LONG},         {-1e12, AT_ONCE},
    };
    auto clip = effect(31, 10000);
    for (auto [seconds, result] : cases) {
        SCOPED_TRACE(seconds);
        auto& chan = ch(4);
        chan.setVolume(0.8);
        chan.playSound(clip.get());
        traced.clear();
        chan.fadeSound(seconds, 0.2);
        steps(1);
        EXPECT_EQ(!traced.empty() && traced.front().find("fadeSound") != std::string::npos, result != AT_ONCE);
        if (result == REFUSED) {
            EXPECT_FALSE(chan.tweenVolume.active);
            EXPECT_DOUBLE_EQ(chan.volume, 0.8);
        } else if (result == LONG) {
            // The longest fade there is: an Int of milliseconds, not a wrapped or negative one.
            EXPECT_TRUE(chan.tweenVolume.active);
            EXPECT_EQ(chan.tweenVolume.duration, 2147483000);
            EXPECT_LT(std::abs(chan.volume - 0.8), 1e-6);
        } else {
            EXPECT_DOUBLE_EQ(chan.volume, 0.2);
        }
        velmora::TweenManager::cancel(chan.tweenVolume);
        chan.stopSound();
    }
}

TEST_F(Fx, PauseAndResumeKeepThePosition) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        finished.clear();
        auto clip = effect(loop ? 11 : 10, 2000);
        auto& c = ch(2);
        loop ? c.loopSound(clip.get()) : c.playSound(clip.get());
        steps(123);  // 1230 ms
        auto first = c.currentSound;
        c.setPause(true);
        EXPECT_TRUE(c.paused);
        EXPECT_DOUBLE_EQ(c.position, 1230);
        steps(300);  // paused: nothing ends, nothing moves
        EXPECT_TRUE(finished.empty());
        EXPECT_DOUBLE_EQ(c.currentSound->position(), 1230);
        c.setPause(false);
        EXPECT_FALSE(c.paused);
        ASSERT_TRUE(c.currentSound);
        EXPECT_NE(c.currentSound, first);  // a new instance from where it paused
        EXPECT_DOUBLE_EQ(c.currentSound->position(), 1230);
        steps(10);
        EXPECT_DOUBLE_EQ(c.currentSound->position(), 1330);
        // Pause twice over a resume: still the position in the clip.
        c.setPause(true);
        c.setPause(false);
        EXPECT_DOUBLE_EQ(c.currentSound->position(), 1330);
        steps(67);  // to the end of the clip
        if (loop) {
            // A resumed looping channel loops on and reports no end.
            EXPECT_TRUE(finished.empty());
            EXPECT_TRUE(c.currentSound->isPlaying());
            EXPECT_DOUBLE_EQ(c.currentSound->position(), 0);
            steps(400);
            EXPECT_TRUE(finished.empty());
        } else {
            EXPECT_EQ(finished, std::vector<int>{2});
        }
        c.stopSound();
    }
}

TEST_F(Fx, StopAfterPauseThenResumeDoesNothing) {
    auto clip = effect(12, 500);
    auto& c = ch(4);
    c.playSound(clip.get());
    steps(10);
    c.setPause(true);
    c.stopSound();
    EXPECT_FALSE(c.paused);
    EXPECT_DOUBLE_EQ(c.position, 0);
    c.setPause(false);
    EXPECT_FALSE(c.currentSound);
    EXPECT_EQ(platform::media::AudioSystem::playingCount(), 0);
    // loopSound on a paused channel keeps the pause flag; resuming then
    // plays one instance, not two.
    c.playSound(clip.get());
    steps(5);
    c.setPause(true);
    c.loopSound(clip.get());
    EXPECT_TRUE(c.paused);
    c.setPause(false);
    EXPECT_EQ(platform::media::AudioSystem::playingCount(), 1);
}

TEST_F(Fx, SoundFinishedIsReportedOncePerEnd) {
    auto clip = effect(20, 300);
    auto& a = ch(0);
    auto& b = ch(1);
    auto& l = ch(9);
    a.playSound(clip.get());
    b.playSound(clip.get());
    l.loopSound(clip.get());
    steps(10);
    b.stopSound();  // a stop is not an end
    steps(20);      // a ends at 300 ms
    EXPECT_EQ(finished, std::vector<int>{0});
    EXPECT_TRUE(a.currentSound);  // the finished instance stays
    steps(100);     // the looping channel passes its end several times
    EXPECT_EQ(finished, std::vector<int>{0});
    EXPECT_TRUE(l.currentSound->isPlaying());
    // A replaced clip does not report; the replacing one does, once.
    a.playSound(clip.get());
    steps(10);
    a.playSound(clip.get());
    steps(60);
    EXPECT_EQ(finished, (std::vector<int>{0, 0}));
    // A listener that restarts the channel at its end gets one report per pass.
    finished.clear();
    onFinished = [&](int n) {
        finished.push_back(n);
        if (finished.size() < 3) ch(n).playSound(clip.get());
    };
    a.playSound(clip.get());
    steps(200);
    EXPECT_EQ(finished, (std::vector<int>{0, 0, 0}));
}

TEST_F(Fx, FadesTweenTheChannelVolumeToTheirTarget) {
    struct Case {
        const char* what;
        double startVolume;
        int fade;  // 0 out, 1 in, 2 to `target`
        double seconds, target;
        int stepsToEnd;  // 10 ms steps until the target
        double afterFirstStep;
    };
    const Case cases[] = {
        {"fade out over 2 s", 0.8, 0, 2.0, 0.0, 200, 0.8 * (1 - 10.0 / 2000)},
        {"fade in over 1 s", 0.2, 1, 1.0, 1.0, 100, 0.2 + 0.8 * 10.0 / 1000},
        {"fade to 0.3 over 1.5 ms", 1.0, 2, 0.0015, 0.3, 1, 0.3},
    };
    auto clip = effect(30, 10000);
    SoundChannel::masterVolume = 0.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& chan = ch(3);
        chan.setVolume(c.startVolume);
        chan.playSound(clip.get());
        if (c.fade == 0) chan.fadeOutSound(c.seconds);
        else if (c.fade == 1) chan.fadeInSound(c.seconds);
        else chan.fadeSound(c.seconds, c.target);
        steps(1);
        EXPECT_NEAR(chan.volume, c.afterFirstStep, 1e-9);
        EXPECT_NEAR(chan.currentSound->soundTransform().volume, 0.5 * c.afterFirstStep, 1e-9);
        steps(c.stepsToEnd - 1);
        EXPECT_NEAR(chan.volume, c.target, 1e-9);
        EXPECT_NEAR(chan.currentSound->soundTransform().volume, 0.5 * c.target, 1e-9);
        EXPECT_FALSE(chan.tweenVolume.active);
    }
    // A fade shorter than 1 ms takes effect at once.
    ch(3).fadeSound(0.0004, 0.6);
    EXPECT_DOUBLE_EQ(ch(3).volume, 0.6);
    EXPECT_DOUBLE_EQ(ch(3).currentSound->soundTransform().volume, 0.3);
    // A new fade restarts the channel's one ramp from the current volume.
    ch(3).fadeOutSound(1);
    steps(50);
    ch(3).fadeInSound(1);
    steps(1);
    EXPECT_NEAR(ch(3).volume, 0.3 + 0.7 * 0.01, 1e-9);
    // After fading out, the channel stays silent for the next clip.
    ch(3).fadeOutSound(0.1);
    steps(10);
    EXPECT_DOUBLE_EQ(ch(3).playSound(clip.get())->soundTransform().volume, 0.0);
    // An idle channel does not fade.
    ch(8).fadeOutSound(1);
    EXPECT_FALSE(ch(8).tweenVolume.active);
    EXPECT_DOUBLE_EQ(ch(8).volume, 1.0);
}

// Every channel entry that takes a number, on an idle and on a playing
// channel: a volume, pan, fade or place that is no number is refused with a
// trace and changes nothing (NaN was stored, and reached the output); a
// number is kept exactly, the largest double and -0.0 included.
TEST_F(Fx, EveryChannelNumberEntryRefusesNoNumberAndKeepsANumberExactly) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double INF = std::numeric_limits<double>::infinity();
    constexpr double DMAX = std::numeric_limits<double>::max();
    auto clip = effect(41, 5000);
    auto& chan = ch(5);
    auto state = [&] {
        std::ostringstream out;
        out.precision(17);
        out << chan.volume << ' ' << std::signbit(chan.volume) << ' ' << chan.panning << ' ' << chan.position << ' '
            << chan.paused << chan.looping << ' ' << chan.currentSound.get() << ' ' << chan.currentClip << ' '
            << chan.transform.volume << ' ' << chan.transform.pan << ' ' << chan.tweenVolume.active << ' '
            << chan.tweenVolume.duration << ' ' << velmora::SoundChannel::masterVolume;
        if (chan.currentSound)
            out << ' ' << chan.currentSound->soundTransform().volume << ' ' << chan.currentSound->soundTransform().pan
                << ' ' << chan.currentSound->position();
        return out.str();
    };
    struct Row {
        const char* name;
        std::function<void(double)> call;
        // What an accepted call stored ("" when right); null: nothing to read.
        std::function<std::string(double)> check;
    };
    auto same = [](double got, double want, const char* what) {
        return got == want && std::signbit(got) == std::signbit(want)
                   ? std::string()
                   : std::string(what) + " " + std::to_string(got) + " for " + std::to_string(want);
    };
    const Row rows[] = {
        {"setVolume", [&](double v) { chan.setVolume(v); },
         [&](double v) { return same(chan.volume, v, "volume"); }},
        {"setPanning", [&](double v) { chan.setPanning(v); },
         [&](double v) { return same(chan.panning, v, "pan"); }},
        {"fadeSound volume", [&](double v) { chan.fadeSound(1, v); }, nullptr},
        {"fadeSound seconds", [&](double v) { chan.fadeSound(v, 0.5); }, nullptr},
        {"fadeInSound", [&](double v) { chan.fadeInSound(v); }, nullptr},
        {"fadeOutSound", [&](double v) { chan.fadeOutSound(v); }, nullptr},
        {"playSound position", [&](double v) { chan.playSound(clip.get(), v); }, nullptr},
        {"loopSound position", [&](double v) { chan.loopSound(clip.get(), v); }, nullptr},
    };
    const std::pair<const char*, double> values[] = {{"NaN", NaN},   {"+inf", INF}, {"-inf", -INF},
                                                     {"-0.0", -0.0}, {"0", 0},      {"0.25", 0.25},
                                                     {"1e300", 1e300}, {"largest double", DMAX}};
    for (bool playing : {false, true}) {
        for (const Row& r : rows) {
            for (auto [name, v] : values) {
                const std::string row = std::string(r.name) + (playing ? " playing " : " idle ") + name;
                chan.stopSound();
                velmora::TweenManager::cancel(chan.tweenVolume);
                chan.setVolume(0.8);
                chan.setPanning(-0.5);
                if (playing) chan.playSound(clip.get(), 100);
                steps(1);
                const std::string before = state();
                traced.clear();
                r.call(v);
                if (!std::isfinite(v)) {
                    EXPECT_EQ(state(), before) << row << ": a refused call changed something";
                    EXPECT_EQ(traced.size(), 1u) << row;
                    continue;
                }
                if (r.check) {
                    EXPECT_EQ(r.check(v), "") << row;
                }
                if (playing && r.check && chan.currentSound) {
                    // The output never gets more than it can play.
                    EXPECT_GE(chan.currentSound->soundTransform().volume, 0) << row;
                    EXPECT_LE(chan.currentSound->soundTransform().volume, 1) << row;
                }
            }
        }
    }
    chan.stopSound();
}
