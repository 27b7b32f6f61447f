// No cinematic leaves the player without a sign that the game goes on: from
// the scene's start, played through the pointer with a pause to read each
// caption, until the scene that follows has been up a while, a text or a
// button is in sight at every moment but for a scene change's short dark, in
// both languages. The new-story page, the intro, About, each chapter card
// and the doctor scene with the half minute of the campaign's ending.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "support/GameDriver.h"
#include "support/OnScreen.h"

namespace velmora::testing {
namespace {

constexpr int OK_BUTTON_TYPE = 101;
// The buttons a cinematic and the scenes after it show.
constexpr int BUTTON_TYPES[] = {OK_BUTTON_TYPE, 108, 114, 120, 123, 267, 617, 771};
// A scene change fades the picture out and the next one in: a moment without
// anything to read, short enough that no player thinks the game has hung.
constexpr int LONGEST_WORDLESS_MS = 3000;
// How long the player reads a caption before pressing OK.
constexpr int READING_MS = 2000;
// How long the scene after the cinematic is watched once it is up.
constexpr int AFTER_MS = 2500;

bool cueInSight(GameDriver& game) {
    constexpr double SEEN = 0.5;
    if (!textsInSight(SEEN).empty()) return true;
    for (int type : BUTTON_TYPES)
        for (Actor* button : game.actorsOfType(type))
            if (button->drawsImage() && shownAlpha(*button) >= SEEN) return true;
    return false;
}

struct CinematicRun {
    const char* name;
    int scene;
};

TEST(CinematicCueTest, NoStretchWithoutATextOrAButtonInSight) {
    const std::vector<CinematicRun> runs = {{"new-story page", 78}, {"intro", 2},          {"About", 126},
                                            {"chapter card 2", 301}, {"chapter card 3", 302}, {"chapter card 4", 303},
                                            {"chapter card 5", 304}, {"chapter card 6", 305}, {"chapter card 7", 306},
                                            {"doctor scene and ending", 124}};
    for (const CinematicRun& run : runs)
        for (double language : {0.0, 1.0}) {
            SCOPED_TRACE(std::string(run.name) + (language == 1 ? " in French" : " in English"));
            GameDriver::Options options;
            options.startScene = run.scene;
            options.attributes = {{"Langage", Value(language)}};
            GameDriver game(options);
            const int start = game.nowMs();
            int lastCue = start, longest = 0, longestEnd = start;
            game.onFrame([&] {
                const int now = game.nowMs();
                if (cueInSight(game)) {
                    lastCue = now;
                } else if (now - lastCue > longest) {
                    longest = now - lastCue;
                    longestEnd = now;
                }
            });
            int lastOk = start, nextUp = -1;
            while (game.nowMs() - start < 90000) {
                const bool after = game.sceneID() != run.scene && !Script::isTransitioning();
                if (after && nextUp < 0) nextUp = game.nowMs();
                if (nextUp >= 0 && game.nowMs() - nextUp >= AFTER_MS) break;
                Actor* ok = game.sceneID() == run.scene ? game.actorOfType(OK_BUTTON_TYPE) : nullptr;
                if (ok && shownAlpha(*ok) >= 0.5 && game.nowMs() - lastOk >= READING_MS) {
                    ASSERT_TRUE(game.click(ok));
                    lastOk = game.nowMs();
                } else {
                    game.runFor(20);
                }
            }
            game.onFrame({});
            ASSERT_GE(nextUp, 0) << "the cinematic never ended";
            EXPECT_LE(longest, LONGEST_WORDLESS_MS)
                << "nothing to read and no button from " << (longestEnd - longest - start) << " ms to "
                << (longestEnd - start) << " ms after the start";
        }
}

}  // namespace
}  // namespace velmora::testing
