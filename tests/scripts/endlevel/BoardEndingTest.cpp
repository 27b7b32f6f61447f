// Every board's first gold medal brings its quote's banner once, whenever the
// gold is written: with the last pair before the victory, or by a token that
// lands after the end texts, on a try after a silver won earlier. Each board
// is played to its end through the pointer by a player who knows every card.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "scripts/infection/InfectionBoard.h"

namespace velmora::testing {
// Named: the test files are compiled in unity batches.
namespace board_ending {

constexpr int FIRST_BOARD = 140, LEVELS = 37, BANNER = 722;
constexpr double SILVER = 2;

bool clickable(Actor* c) {
    return cardStatus(c) == FACE_DOWN && game::flag(game::say(c, "Card_Infection", "_customBlock_IsUninfected"));
}

// A pair both of whose cards can be turned.
std::pair<Actor*, Actor*> aPair() {
    std::vector<Actor*> cards;
    for (Actor* c : cardsOnBoard())
        if (clickable(c)) cards.push_back(c);
    for (std::size_t i = 0; i < cards.size(); ++i)
        for (std::size_t j = i + 1; j < cards.size(); ++j)
            if (CardBoard::characterType(cards[i]) == CardBoard::characterType(cards[j])) return {cards[i], cards[j]};
    return {nullptr, nullptr};
}

double hub(const char* field) { return game::num(Script::engine->behaviors.getAttribute("Board_LevelManager", field)); }

// The level's gold target, set in its own table (entry [pairs]).
void setGoldTarget(double score) {
    const int pairs = int(game::num(game::sayToScene("Board_CardsPlacement", "_customBlock_GetPairsCount")));
    ListPtr table = Script::engine->behaviors.getAttribute("Board_LevelManager", "_ScoreStepsGold").asList();
    ASSERT_TRUE(table && pairs >= 0 && pairs < int(table->size()));
    (*table)[std::size_t(pairs)] = Value(score);
}

// Watches the board for its victory and the banners it creates.
struct Watch {
    int victoryMs = -1;
    std::vector<int> bannersMs;  // when each banner appeared
    std::size_t live = 0;
    void attach(GameDriver& game) {
        game.onFrame([this, &game] {
            if (victoryMs < 0 && game.shoutCount("_customEvent_Victory")) victoryMs = game.nowMs();
            const std::size_t now = game.actorsOfType(BANNER).size();
            for (std::size_t i = live; i < now; ++i) bannersMs.push_back(game.nowMs());
            live = now;
        });
    }
};

// Plays the board to its end through the pointer; `firstPair` runs before
// the first pair is turned, `lastPair` when one pair is left.
void playToTheEnd(GameDriver& game, const std::function<void()>& lastPair, const std::function<void()>& firstPair = {}) {
    ASSERT_TRUE(confirmIntro(game));
    ASSERT_TRUE(skipTheShow(game));
    bool first = true, last = false;
    for (int guard = 0; guard < 1500 && !ended(game); ++guard) {
        ASSERT_TRUE(game.waitUntil([&] { return ended(game) || cardsOpen(); }, 8000)) << "the board stopped taking clicks";
        if (ended(game)) break;
        auto [a, b] = aPair();
        if (!a) {
            game.runFor(100);
            continue;
        }
        if (first && firstPair) firstPair();
        first = false;
        if (!last && cardsOnBoard().size() == 2) {
            last = true;
            if (lastPair) lastPair();
        }
        turn(game, a);
        turn(game, b);
        dismissBubbles(game);
    }
    ASSERT_EQ(game.shoutCount("_customEvent_Victory"), 1) << "the player who knows every card wins";
}

class BoardEndingTest : public ::testing::TestWithParam<int> {
protected:
    int level() const { return GetParam(); }
    GameDriver::Options options(std::vector<std::pair<std::string, Value>> attributes = {}) const {
        GameDriver::Options o;
        o.seed = 1;
        o.startScene = FIRST_BOARD + level();
        o.attributes = std::move(attributes);
        return o;
    }
    // Level 0, the introduction board, unlocks no quote.
    std::size_t banners() const { return level() > 0 ? 1 : 0; }
};

TEST_P(BoardEndingTest, GoldByTheLastPairBringsTheBannerOnce) {
    GameDriver game(options());
    Watch watch;
    watch.attach(game);
    // The gold comes with the first token of the last pair.
    playToTheEnd(game, [] { setGoldTarget(hub("_ScoreReal") + 1); });
    game.runFor(8000);
    EXPECT_EQ(game::num(game.attribute("MedalsPerLevel").asList()->at(std::size_t(level()))), 3);
    ASSERT_EQ(watch.bannersMs.size(), banners());
    if (banners()) {
        EXPECT_NEAR(watch.bannersMs[0] - watch.victoryMs, 2500, 30);
    }
}

// On a try after a silver won earlier.
TEST_P(BoardEndingTest, GoldByALateTokenBringsTheBannerOnce) {
    // The token lands after the end texts (1 s after the victory): before the
    // banner's moment (2.5 s), which it keeps, or after it, which brings the
    // banner at once.
    for (double landingMs : {1300.0, 3500.0}) {
        SCOPED_TRACE("gold " + std::to_string(int(landingMs)) + " ms after the victory");
        // The earlier try won silver: the level is unlocked past, its medal stored.
        ListPtr medals = Value::list().asList();
        medals->resize(LEVELS, Value(0.0));
        (*medals)[std::size_t(level())] = Value(SILVER);
        GameDriver game(options({{"MedalsPerLevel", Value(medals)}, {"LevelNumber", Value(double(level() + 1))}}));
        Watch watch;
        watch.attach(game);
        // Play alone does not reach the gold this time, not even before the last pair.
        playToTheEnd(game, {}, [] { setGoldTarget(1e6); });
        ASSERT_GE(watch.victoryMs, 0);
        game.runFor(watch.victoryMs + landingMs - game.nowMs());
        EXPECT_TRUE(watch.bannersMs.empty());
        // A token that lands now brings the gold.
        const int landedMs = game.nowMs();
        setGoldTarget(hub("_ScoreVisual") + 1);
        game::sayToScene("Board_LevelManager", "_customBlock___AddOneToScore", {Value(false), Value(0.0)});
        game.runFor(1500);
        EXPECT_EQ(game::num(game.attribute("MedalsPerLevel").asList()->at(std::size_t(level()))), 3);
        // Another token after the gold writes nothing new and shows no second banner.
        game::sayToScene("Board_LevelManager", "_customBlock___AddOneToScore", {Value(false), Value(0.0)});
        game.runFor(6000);
        ASSERT_EQ(watch.bannersMs.size(), banners());
        if (banners()) {
            EXPECT_NEAR(watch.bannersMs[0] - watch.victoryMs, std::max(2500, landedMs - watch.victoryMs), 30);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardEndingTest, ::testing::Range(0, LEVELS),
                         [](const ::testing::TestParamInfo<int>& info) { return "Board" + std::to_string(info.param); });

}  // namespace board_ending
}  // namespace velmora::testing
