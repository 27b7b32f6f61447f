// The script API's sound calls on an engine's 32 channels over the headless
// audio output: the first free channel, busy and paused channels, volumes,
// fades, seeking, lengths, and channel numbers and values scripts get wrong.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "models/sound/SoundFixture.h"
#include "platform/media/SoundChannel.h"
#include "support/BareEngine.h"

namespace velmora {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Runs the script calls against the base fixture's engine, reached through the static
// Script::engine, so that pointer has to be set before a test makes its first call.
class ScriptSoundTest : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        // A sound that ends by itself frees its channel, as the engine's handling does.
        onFinished = [this](int n) {
            finished.push_back(n);
            engine.soundFinished(n);
        };
        Script::engine = &engine;
    }
    void TearDown() override {
        // Script's static state outlives a test, so it is reset first, before the base class takes
        // down its own part.
        Script::resetStatics();
        SoundFixture::TearDown();
    }
    // The index is checked: -1 turns into a huge unsigned number and throws instead of reading
    // outside the channels.
    SoundChannel& c(int n) { return *engine.channels.at(static_cast<std::size_t>(n)); }
    // Counts lines that contain the text, not occurrences: each comparison adds 0 or 1.
    int tracedCount(const std::string& part) const {
        int n = 0;
        for (const std::string& line : traced) n += line.find(part) != std::string::npos;
        return n;
    }

};

TEST_F(ScriptSoundTest, PlaySoundTakesTheFirstFreeChannelSkippingBusyOnes) {
    auto clip = effect(3, 500);
    auto other = effect(4);
    // Fills all 32 channels with one clip, so that any channel taken over later shows up as
    // holding the other clip.
    for (int i = 0; i < 32; ++i) Script::playSound(clip.get());
    for (int i = 0; i < 32; ++i) ASSERT_TRUE(c(i).currentSound) << i;
    Script::pauseSoundOnChannel(5);
    traced.clear();
    // With no channel free, a request is dropped with one trace line; neither a playing channel
    // nor the paused one is taken over.
    Script::playSound(Value::object(other.get()));
    Script::loopSound(other.get());
    EXPECT_EQ(tracedCount("No channels available to play sound"), 1);
    EXPECT_EQ(tracedCount("No channels available to loop sound"), 1);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(c(i).currentClip, clip.get()) << "channel " << i << " was touched";

    Script::stopSoundOnChannel(2);
    Script::playSound(other.get());
    EXPECT_EQ(c(2).currentClip, other.get()) << "a stopped channel is free again";
    // A step is about 10 ms, so 60 steps make 600 ms, enough for the 500 ms clips to end. Channel
    // 5 was paused and does not advance.
    steps(60);  // the 500 ms clips end by themselves, but for the paused one
    EXPECT_TRUE(c(5).currentSound) << "a paused channel stays busy";
    Script::playSound(other.get());
    EXPECT_EQ(c(0).currentClip, other.get()) << "channel 0 ended and is the first free one";
    Script::resumeSoundOnChannel(5);
    EXPECT_FALSE(c(5).paused);

    // Anything but a sound plays nothing, silently.
    traced.clear();
    Script::playSound(Value());
    Script::playSound(Value(3));
    EXPECT_TRUE(traced.empty());
}

TEST_F(ScriptSoundTest, StartingOnANamedChannelResetsVolumeAndPan) {
    auto clip = effect(7);
    // Set while the channel is idle, and lost when a sound starts there: volume returns to 1 and
    // panning to 0. A script has to set them after the play call.
    Script::setVolumeForChannel(0.2, 4);
    Script::setPanningForChannel(-1, 4);
    Script::playSoundOnChannel(clip.get(), 4);
    EXPECT_DOUBLE_EQ(c(4).volume, 1);
    EXPECT_DOUBLE_EQ(c(4).panning, 0);
    Script::setVolumeForChannel(50, 4);  // a fraction, not a percentage
    EXPECT_DOUBLE_EQ(c(4).volume, 50);
    Script::loopSoundOnChannel(Value::object(clip.get()), 6);
    EXPECT_TRUE(c(6).looping);

    // The master volume is shared by all channels and multiplied into what is heard: 1 for the
    // channel times 0.5 gives 0.5 on the running sound, with no step needed in between.
    Script::setVolumeForAllSounds(0.5);
    EXPECT_DOUBLE_EQ(SoundChannel::masterVolume, 0.5);
    EXPECT_DOUBLE_EQ(c(6).volume, 1) << "the channel's own volume stays";
    EXPECT_DOUBLE_EQ(c(6).currentSound->soundTransform().volume, 0.5);
}

TEST_F(ScriptSoundTest, FadesSeekingAndLengths) {
    auto clip = effect(8, 5000);
    Script::playSoundOnChannel(clip.get(), 1);
    // The arguments are channel, seconds and percent, unlike setVolumeForChannel, which takes a
    // fraction first and the channel last. 200 steps of 10 ms cover the 2 seconds, and 50 percent
    // arrives as 0.5.
    Script::fadeSoundOnChannel(1, 2, 50);
    steps(200);
    EXPECT_NEAR(c(1).volume, 0.5, 1e-9);
    // A fade of no length is finished by the next step.
    Script::fadeOutSoundOnChannel(1, 0);
    steps(1);
    EXPECT_NEAR(c(1).volume, 0, 1e-9);
    Script::fadeInForAllSounds(0.1);
    steps(10);
    EXPECT_NEAR(c(1).volume, 1, 1e-9);

    EXPECT_EQ(Script::getSoundLengthForChannel(1), 5000);
    EXPECT_EQ(Script::getSoundLength(clip.get()), 5000);
    EXPECT_EQ(Script::getSoundLength(Value()), 0);
    EXPECT_EQ(Script::getSoundLengthForChannel(9), 0) << "an idle channel";

    const double playing = Script::getPositionForChannel(1);
    EXPECT_GT(playing, 0);
    steps(30);
    // 30 steps are 300 ms of playback. The tolerance of 20 ms leaves room for about two steps.
    EXPECT_NEAR(Script::getPositionForChannel(1), playing + 300, 20);
    Script::pauseSoundOnChannel(1);
    const double pausedAt = Script::getPositionForChannel(1);
    steps(30);
    EXPECT_EQ(Script::getPositionForChannel(1), pausedAt);
    // Seeking a paused channel does not start it; the new position is reported at once and used
    // when the channel resumes.
    Script::setPositionForChannel(1, 3000);
    EXPECT_EQ(Script::getPositionForChannel(1), 3000) << "remembered during the pause";
    Script::resumeSoundOnChannel(1);
    steps(1);
    EXPECT_NEAR(Script::getPositionForChannel(1), 3000, 20);
    Script::setPositionForChannel(1, 1000);
    steps(1);
    EXPECT_NEAR(Script::getPositionForChannel(1), 1000, 20);
    EXPECT_EQ(Script::getPositionForChannel(9), 0);
}

TEST_F(ScriptSoundTest, ALengthStaysWithTheChannelAfterItsClipEnded) {
    auto clip = effect(11, 500);
    Script::playSoundOnChannel(clip.get(), 2);
    EXPECT_EQ(Script::getSoundLengthForChannel(2), 500);
    steps(60);  // the clip ends by itself
    // Makes sure the sound is really gone, so the length below cannot come from a running one. A
    // channel that has played nothing reports 0 instead.
    ASSERT_FALSE(c(2).currentSound);
    EXPECT_EQ(Script::getSoundLengthForChannel(2), 500);
}

TEST_F(ScriptSoundTest, ChannelsOutsideTheRangeAndUnusableNumbersAreIgnored) {
    auto clip = effect(9);
    Script::playSoundOnChannel(clip.get(), 3);
    traced.clear();
    // Channels run from 0 to 31, so 32 is the first one past the end. NaN and 1e12 have no valid
    // int value and must be caught before the number is converted to an index.
    for (double bad : {32.0, -1.0, NaN, 1e12}) {
        SCOPED_TRACE(bad);
        Script::playSoundOnChannel(clip.get(), bad);
        Script::stopSoundOnChannel(bad);
        Script::setVolumeForChannel(0.3, bad);
        EXPECT_EQ(Script::getPositionForChannel(bad), 0);
        EXPECT_EQ(Script::getSoundLengthForChannel(bad), 0);
    }
    // Five calls for each of the four bad numbers, every one traced, the two getters included.
    EXPECT_EQ(tracedCount("there is no sound channel"), 20);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(static_cast<bool>(c(i).currentSound), i == 3) << i;

    traced.clear();
    // Each of these six calls is refused with one trace line and leaves the old value standing, as
    // the checks on volume, panning and master volume show.
    Script::setVolumeForChannel(NaN, 3);
    Script::setPanningForChannel(std::numeric_limits<double>::infinity(), 3);
    Script::fadeSoundOnChannel(3, NaN, 50);
    Script::fadeSoundOnChannel(3, 1, NaN);
    Script::setVolumeForAllSounds(NaN);
    Script::setPositionForChannel(3, NaN);
    EXPECT_EQ(tracedCount("refused"), 6);
    EXPECT_DOUBLE_EQ(c(3).volume, 1);
    EXPECT_DOUBLE_EQ(c(3).panning, 0);
    EXPECT_DOUBLE_EQ(SoundChannel::masterVolume, 1);

    Script::fadeSoundOnChannel(3, 1e300, 0);  // clamped to the longest fade, never an overflow
    steps(1);
    // Over so long a fade, one step hardly moves the volume, so it stays close to 1.
    EXPECT_GT(c(3).volume, 0.99);

    Script::stopAllSounds();
    for (int i = 0; i < 32; ++i) EXPECT_FALSE(c(i).currentSound) << i;
}

TEST_F(ScriptSoundTest, StartingNothingOnANamedChannelHasNoEffect) {
    auto clip = effect(10, 5000);
    auto other = effect(11);
    Script::playSoundOnChannel(clip.get(), 0);
    Script::setVolumeForChannel(0.3, 0);
    steps(10);
    // About 100 ms in, so a sound restarted from 0 would fall outside the tolerance of 20 ms used
    // below.
    const double position = Script::getPositionForChannel(0);
    ASSERT_GT(position, 0);
    Object notASound;
    traced.clear();
    // Null, a number, text and an object that is no sound, each tried on the playing channel 0 and
    // the idle channel 1.
    for (const Value& nothing : {Value(), Value(4), Value("sound"), Value::object(notASound)}) {
        SCOPED_TRACE(nothing.toString());
        Script::playSoundOnChannel(nothing, 0);
        Script::loopSoundOnChannel(nothing, 0);
        Script::playSoundOnChannel(nothing, 1);
        Script::loopSoundOnChannel(nothing, 1);
    }
    // The cast gives the null a sound pointer's type; it has to be ignored just like the null
    // value above.
    Script::playSoundOnChannel(static_cast<Sound*>(nullptr), 0);
    Script::loopSoundOnChannel(static_cast<Sound*>(nullptr), 1);
    EXPECT_TRUE(traced.empty());
    // The playing channel plays on untouched; the idle one stays free.
    EXPECT_EQ(c(0).currentClip, clip.get());
    EXPECT_FALSE(c(0).looping);
    EXPECT_DOUBLE_EQ(c(0).volume, 0.3);
    EXPECT_NEAR(Script::getPositionForChannel(0), position, 20);
    EXPECT_FALSE(c(1).currentSound);
    // Channel 0 is still busy, so landing on channel 1 proves that the failed starts did not claim
    // it.
    Script::playSound(other.get());
    EXPECT_EQ(c(1).currentClip, other.get()) << "the untouched free channel is the first free one";
}

TEST_F(ScriptSoundTest, MuteAndUnmuteChangeNothing) {
    auto clip = effect(12, 5000);
    Script::playSoundOnChannel(clip.get(), 2);
    // The channels are given differing states first (one paused at volume 0.4, one looping, the
    // rest idle, master at 0.8), so a reset to defaults would be noticed.
    Script::setVolumeForChannel(0.4, 2);
    Script::setVolumeForAllSounds(0.8);
    Script::pauseSoundOnChannel(2);
    Script::loopSoundOnChannel(clip.get(), 3);
    // A text snapshot of each channel: whether it has a sound, its flags, volume and panning, and
    // the volume heard if a sound is present. std::to_string keeps six decimals, so smaller
    // changes would not show.
    auto state = [&] {
        std::vector<std::string> s;
        for (int i = 0; i < 32; ++i)
            s.push_back(std::to_string(static_cast<bool>(c(i).currentSound)) + std::to_string(c(i).paused) +
                        std::to_string(c(i).looping) + std::to_string(c(i).volume) + std::to_string(c(i).panning) +
                        (c(i).currentSound ? std::to_string(c(i).currentSound->soundTransform().volume) : ""));
        return s;
    };
    const auto before = state();
    traced.clear();
    Script::mute();
    // Checked after each call separately; otherwise an unmute that undid a mute would hide the
    // change.
    EXPECT_EQ(state(), before);
    EXPECT_DOUBLE_EQ(SoundChannel::masterVolume, 0.8);
    Script::unmute();
    EXPECT_EQ(state(), before);
    EXPECT_DOUBLE_EQ(SoundChannel::masterVolume, 0.8);
    EXPECT_TRUE(traced.empty());
}

}  // namespace
}  // namespace velmora
