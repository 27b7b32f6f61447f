// The music as the player hears it through the scene changes from the title
// to the first board, and on the last board: it dips under a change of
// scene but never falls silent, and every board has its base music.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "platform/media/AudioSystem.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace scene_change_music {

constexpr int RATE = platform::media::AudioSystem::LOOPBACK_RATE;
constexpr int TITLE = 3, NEW_GAME = 78, INTRO = 2, BOARD_0 = 140, LAST_BOARD = 176;
constexpr int NEW_GAME_BUTTON = 108, OK_BUTTON = 101;

// The loudness of each 50 ms window of the output from frame `from` on, in dB of full scale.
std::vector<double> windowLevels(const std::vector<std::int16_t>& audio, std::size_t from) {
    const std::size_t window = RATE / 20;
    std::vector<double> levels;
    for (std::size_t at = from; (at + window) * 2 <= audio.size(); at += window) {
        double sum = 0;
        for (std::size_t i = at * 2; i < (at + window) * 2; ++i) sum += double(audio[i]) * audio[i];
        const double rms = std::sqrt(sum / double(window * 2)) / 32768.0;
        levels.push_back(rms > 0 ? 20 * std::log10(rms) : -200);
    }
    return levels;
}

// The longest run of 50 ms windows quieter than -60 dB, in ms.
int longestSilenceMs(const std::vector<double>& levels) {
    int longest = 0, run = 0;
    for (double level : levels) {
        run = level < -60 ? run + 50 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

GameDriver::Options heard() {
    GameDriver::Options o;
    o.loopbackAudio = true;
    o.frameMs = 17;
    return o;
}

TEST(SceneChangeMusic, FromTheTitleToTheFirstBoardTheMusicNeverFallsSilent) {
    GameDriver game(heard());
    ASSERT_TRUE(game.waitForScene(TITLE));
    game.runFor(4000);  // the start-up's fades are over
    const std::size_t from = game.audio().size() / 2;
    ASSERT_TRUE(game.click(game.actorOfType(NEW_GAME_BUTTON)));
    ASSERT_TRUE(game.waitForScene(NEW_GAME));
    game.runFor(1000);
    ASSERT_TRUE(game.click(game.actorOfType(OK_BUTTON)));
    ASSERT_TRUE(game.waitForScene(INTRO, 8000));
    for (int ok = 0; ok < 3; ++ok) {
        game.runFor(1500);
        ASSERT_TRUE(game.click(game.actorOfType(OK_BUTTON))) << ok;
    }
    ASSERT_TRUE(game.waitForScene(BOARD_0, 8000));
    game.runFor(3000);
    EXPECT_EQ(longestSilenceMs(windowLevels(game.audio(), from)), 0);
}

TEST(SceneChangeMusic, TheLastBoardPlaysItsBaseMusicToItsVictory) {
    GameDriver game(heard());
    ASSERT_TRUE(game.waitForScene(TITLE));
    ASSERT_TRUE(game.gotoScene(LAST_BOARD, 8000));
    game.runFor(1000);
    const std::size_t from = game.audio().size() / 2;
    game.runFor(4000);
    EXPECT_EQ(longestSilenceMs(windowLevels(game.audio(), from)), 0) << "the board's intro";
    game::shoutToScene("_customEvent_Victory");
    const std::size_t won = game.audio().size() / 2;
    game.runFor(4000);
    EXPECT_EQ(longestSilenceMs(windowLevels(game.audio(), won)), 0) << "the victory";
}

}  // namespace scene_change_music
}  // namespace velmora::testing
