// The walk's rows for sound clips, sound channels and timed tasks
// (models/sound/, utils/TimedTask*.h, Script::runLater and
// runPeriodically): every number parameter in turn takes its type's probes
// on a channel that plays a clip (the fades and the output's transform act
// only then) and on the running scene's task list; a refused value changes
// nothing and is told, an accepted one is kept as given or by the entry's
// own rule (a place inside the clip, whole milliseconds of an Int).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "models/actor/PhysicsMode.h"
#include "models/sound/Sound.h"
#include "models/sound/SoundChannel.h"
#include "platform/media/AudioSystem.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "support/EntryWalk.h"
#include "utils/TimedTask.h"
#include "utils/TimedTaskList.h"
#include "utils/motion/TweenManager.h"

namespace velmora::testing {
namespace {

using entrywalk::EntryScene;
using entrywalk::Row;
using entrywalk::Walk;
using N = std::vector<double>;

constexpr int CLIP_MS = 5000;

// A clip of generated samples (one frame a millisecond), no file behind it.
std::shared_ptr<Sound> aClip() {
    auto clip = std::make_shared<Sound>(9001, "walked clip", false, false, 0.0, 1.0, 0, -1);
    clip->src = platform::media::Sound::fromPCM("walked clip", std::vector<std::int16_t>(CLIP_MS, 900), 1, 1000);
    return clip;
}

SoundChannel& channel(EntryScene& s) { return *s.engine().channels.at(5); }

// All a channel entry may change: the channel's numbers, what its fade
// holds, what the output plays, and the scene.
std::string channelState(EntryScene& s) {
    const SoundChannel& c = channel(s);
    std::string out = entrywalk::state({c.volume, c.panning, c.position, c.transform.volume, c.transform.pan,
                                        c.tweenVolume.startValue, c.tweenVolume.endValue,
                                        static_cast<double>(c.tweenVolume.duration),
                                        static_cast<double>(c.tweenVolume.active), SoundChannel::masterVolume,
                                        static_cast<double>(platform::media::AudioSystem::playingCount())});
    out += c.paused ? "paused " : "";
    out += c.looping ? "looping " : "";
    if (c.currentSound)
        out += entrywalk::state({c.currentSound->soundTransform().volume, c.currentSound->soundTransform().pan,
                                 c.currentSound->position()});
    return out + entrywalk::sceneState(s);
}

// Each value meets channel 5 playing the clip from 100 ms, at volume 0.8
// and pan -0.5, no fade running.
void playing(EntryScene& s, Sound& clip) {
    SoundChannel& c = channel(s);
    c.stopSound();
    TweenManager::cancel(c.tweenVolume);
    c.setVolume(0.8);
    c.setPanning(-0.5);
    c.playSound(&clip, 100);
}

// A row of a channel entry, its numbers doubles.
Row channelRow(std::string entry, N plain, std::function<void(SoundChannel&, Sound&, const N&)> call,
               std::function<N(SoundChannel&)> stored = nullptr,
               std::function<std::optional<double>(std::size_t, double)> expect = nullptr) {
    return {"velmora::" + entry, [=](EntryScene& s, Walk& w) {
                auto clip = aClip();
                w.numbers<double>(
                    plain, [&] { return channelState(s); }, [&](const N& n) { call(channel(s), *clip, n); },
                    stored ? std::function<N()>([&] { return stored(channel(s)); }) : nullptr, expect,
                    [&] { playing(s, *clip); });
                channel(s).stopSound();
                TweenManager::cancel(channel(s).tweenVolume);
            }};
}

// A place in the clip: before its start it starts at the start, and from
// its end on the clip has ended (its place reads the end), while a loop has
// no first pass left and goes on from the start.
std::optional<double> placeInClip(std::size_t, double v) {
    if (!std::isfinite(v)) return std::nullopt;
    return std::clamp(v, 0.0, static_cast<double>(CLIP_MS)) + 0.0;
}
std::optional<double> placeInLoop(std::size_t, double v) {
    if (!std::isfinite(v)) return std::nullopt;
    return v >= CLIP_MS ? 0.0 : std::max(v, 0.0) + 0.0;
}
double placeOf(const SoundChannel& c) { return c.currentSound ? c.currentSound->position() : -1; }

// A row of a clip's own start, once or looping: each value starts it on the
// output, stopped before the next value.
Row clipRow(std::string entry, bool loop) {
    return {"velmora::" + entry, [=](EntryScene& s, Walk& w) {
                auto clip = aClip();
                std::shared_ptr<platform::media::SoundChannel> played;
                auto start = [&](int channelNum, double place) {
                    played = loop ? clip->loop(channelNum, place) : clip->play(channelNum, place);
                };
                auto state = [&] {
                    return entrywalk::state({static_cast<double>(platform::media::AudioSystem::playingCount()),
                                             clip->volume}) +
                           entrywalk::sceneState(s);
                };
                auto stop = [&] {
                    if (played) played->stop();
                    played.reset();
                };
                // The channel's number is the caller's label: any Int plays.
                w.argument<int>({"channelNum", state, [&](int n) { start(n, 10); },
                                 [&] { return played ? 0.0 : -1.0; }, [](double) { return 0.0; }, stop});
                w.argument<double>({"position", state, [&](double v) { start(1, v); },
                                    [&] { return played ? played->position() : -1; },
                                    [loop](double v) { return loop ? placeInLoop(0, v) : placeInClip(0, v); }, stop});
                stop();
            }};
}

// A fade's length: seconds, negative ones none, at most the longest Int of
// milliseconds in whole seconds, truncated to whole milliseconds; a fade
// under 1 ms ends at once (its tween lasts the 1 ms it is kept as).
std::optional<double> fadeLength(double seconds) {
    if (!std::isfinite(seconds)) return std::nullopt;
    constexpr double longest = std::numeric_limits<std::int32_t>::max() / 1000;
    const int ms = static_cast<int>(std::clamp(seconds, 0.0, longest) * 1000);
    return std::max(ms, 1);
}

// All a task entry may change: the scene's tasks, each one's delay and
// whether it repeats.
std::string taskState(EntryScene& s) {
    std::string out;
    for (const auto& t : s.engine().tasks.tasks())
        out += entrywalk::state({static_cast<double>(t->interval), static_cast<double>(t->timer),
                                 static_cast<double>(t->repeats)});
    return out + entrywalk::sceneState(s);
}
// A delay is kept as its whole milliseconds when an Int holds them, any
// sign (a negative one is due at once); otherwise no task is made.
std::optional<double> wholeMilliseconds(std::size_t, double v) {
    if (!std::isfinite(v)) return std::nullopt;
    const double whole = std::trunc(v);
    if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max()) return std::nullopt;
    return whole + 0.0;  // the task's Int has no -0
}
// A row of an entry that makes a task of a delay in milliseconds: what it
// kept is the newest task's delay, and its first wait.
Row taskRow(std::string entry, bool repeats,
            std::function<std::shared_ptr<TimedTask>(EntryScene&, double)> make) {
    return {"velmora::" + entry, [=](EntryScene& s, Walk& w) {
                auto made = std::make_shared<std::shared_ptr<TimedTask>>();
                w.numbers<double>(
                    {100}, [&] { return taskState(s); }, [&](const N& n) { *made = make(s, n[0]); },
                    [&, made] {
                        const TimedTask& t = **made;
                        EXPECT_EQ(t.repeats, repeats);
                        EXPECT_EQ(t.timer, t.interval) << "a new task waits its whole delay";
                        EXPECT_EQ(s.engine().tasks.tasks().back(), *made) << "the task is the scene's newest";
                        return N{static_cast<double>(t.interval)};
                    },
                    wholeMilliseconds,
                    [&, made] {
                        if (*made) s.engine().tasks.remove(**made);
                        made->reset();
                    });
                if (*made) s.engine().tasks.remove(**made);
            }};
}

const entrywalk::AddGroup soundRows(
    "SoundTasks",
    {
        // a channel's volume and pan are kept as given (the output keeps
        // what it plays within 0..1 and -1..1)
        channelRow("SoundChannel::setVolume(double)", {0.5},
                   [](SoundChannel& c, Sound&, const N& n) { c.setVolume(n[0]); },
                   [](SoundChannel& c) { return N{c.volume}; }),
        channelRow("SoundChannel::setPanning(double)", {0.5},
                   [](SoundChannel& c, Sound&, const N& n) { c.setPanning(n[0]); },
                   [](SoundChannel& c) { return N{c.panning}; }),
        // fades tween the channel's volume to their target over their length
        channelRow("SoundChannel::fadeInSound(double)", {1},
                   [](SoundChannel& c, Sound&, const N& n) { c.fadeInSound(n[0]); },
                   [](SoundChannel& c) { return N{static_cast<double>(c.tweenVolume.duration)}; },
                   [](std::size_t, double v) { return fadeLength(v); }),
        channelRow("SoundChannel::fadeOutSound(double)", {1},
                   [](SoundChannel& c, Sound&, const N& n) { c.fadeOutSound(n[0]); },
                   [](SoundChannel& c) { return N{static_cast<double>(c.tweenVolume.duration)}; },
                   [](std::size_t, double v) { return fadeLength(v); }),
        channelRow("SoundChannel::fadeSound(double, double)", {1, 0.5},
                   [](SoundChannel& c, Sound&, const N& n) { c.fadeSound(n[0], n[1]); },
                   [](SoundChannel& c) {
                       return N{static_cast<double>(c.tweenVolume.duration), c.tweenVolume.endValue};
                   },
                   [](std::size_t i, double v) {
                       if (i == 0) return fadeLength(v);
                       return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
                   }),
        // a clip started at a place
        channelRow("SoundChannel::playSound(velmora::Sound *, double)", {0},
                   [](SoundChannel& c, Sound& clip, const N& n) { c.playSound(&clip, n[0]); },
                   [](SoundChannel& c) { return N{placeOf(c)}; }, placeInClip),
        channelRow("SoundChannel::loopSound(velmora::Sound *, double)", {0},
                   [](SoundChannel& c, Sound& clip, const N& n) { c.loopSound(&clip, n[0]); },
                   [](SoundChannel& c) { return N{placeOf(c)}; }, placeInLoop),
        clipRow("Sound::play(int, double, const platform::media::SoundTransform *)", false),
        clipRow("Sound::loop(int, double, const platform::media::SoundTransform *)", true),
        // the engine makes its channels by number; any Int names one
        {"velmora::SoundChannel::SoundChannel(int, velmora::SoundChannel::FinishedListener)",
         [](EntryScene& s, Walk& w) {
             std::unique_ptr<SoundChannel> made;
             w.argument<int>({"channelNum", [&] { return entrywalk::sceneState(s); },
                              [&](int n) { made = std::make_unique<SoundChannel>(n); },
                              [&] { return static_cast<double>(made->channelNum); }});
         }},
        // timed tasks
        taskRow("TimedTaskList::runLater(double, TimedTask::Function, velmora::Object *)", false,
                [](EntryScene& s, double v) { return s.engine().tasks.runLater(v, [](TimedTask&) {}); }),
        taskRow("TimedTaskList::runPeriodically(double, TimedTask::Function, velmora::Object *)", true,
                [](EntryScene& s, double v) { return s.engine().tasks.runPeriodically(v, [](TimedTask&) {}); }),
        taskRow("Script::runLater(double, std::function<void (TimedTask &)>, velmora::Object *)", false,
                [](EntryScene&, double v) { return Script::runLater(v, [](TimedTask&) {}); }),
        taskRow("Script::runPeriodically(double, std::function<void (TimedTask &)>, velmora::Object *)", true,
                [](EntryScene&, double v) { return Script::runPeriodically(v, [](TimedTask&) {}); }),
        // a task made by hand, outside any list: any Int of milliseconds
        {"velmora::TimedTask::TimedTask(velmora::TimedTask::Function, int, bool, velmora::Object *)",
         [](EntryScene& s, Walk& w) {
             std::unique_ptr<TimedTask> made;
             w.argument<int>({"interval", [&] { return taskState(s); },
                              [&](int n) { made = std::make_unique<TimedTask>([](TimedTask&) {}, n, true, nullptr); },
                              [&] {
                                  EXPECT_EQ(made->timer, made->interval) << "a new task waits its whole delay";
                                  return static_cast<double>(made->interval);
                              }});
         }},
    });

class NumberEntrySoundTest : public EntryScene {};

INSTANTIATE_TEST_SUITE_P(OnePhysicsMode, NumberEntrySoundTest, ::testing::Values(PhysicsMode::NORMAL_PHYSICS),
                         [](const auto&) { return "Normal"; });

TEST_P(NumberEntrySoundTest, EveryEntryOfSoundClipsChannelsAndTimedTasks) {
    // The output is opened by the first clip played, before the walk.
    if (auto played = aClip()->play(0)) played->stop();
    entrywalk::runGroup(*this, "SoundTasks");
}

}  // namespace
}  // namespace velmora::testing
