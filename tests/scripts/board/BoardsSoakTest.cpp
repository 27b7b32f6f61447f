// Every board played to its end by scripted players through the pointer: a
// perfect player (it knows every card), a competent one (it recalls part of
// the show, never forgets a card it turned and follows the shape hints) and a
// random one. After every turn the board's infection must agree with itself;
// every run ends with exactly one Victory or Looser and no error. The full
// sweep of seeds (the soak) is disabled by default: run it with
// --gtest_also_run_disabled_tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "scripts/infection/InfectionBoard.h"

namespace velmora::testing {
namespace {

constexpr int FIRST_BOARD = 140;

GameDriver::Options onLevel(int level, std::uint32_t seed) {
    GameDriver::Options o;
    o.seed = seed;
    o.startScene = FIRST_BOARD + level;
    return o;
}

bool onBoardNow(Actor* c) { return game::flag(game::say(c, "Card_TurnEffect", "_customBlock_IsOnBoard")); }
bool clickable(Actor* c) {
    return cardStatus(c) == FACE_DOWN && game::flag(game::say(c, "Card_Infection", "_customBlock_IsUninfected"));
}

// The board's infection agrees with itself; an empty text when it does.
std::string brokenInvariant() {
    std::ostringstream out;
    std::multiset<Actor*> listed;
    for (Actor* c : InfectionBoard::infectedList()) listed.insert(c);
    std::multiset<Actor*> flagged;
    for (Actor* c : liveCards())
        if (InfectionBoard::infected(c)) flagged.insert(c);
    if (listed != flagged)
        out << "the infected list holds " << listed.size() << " cards, " << flagged.size() << " cards are infected; ";
    std::size_t onBoard = 0;
    for (Actor* c : liveCards()) {
        if (!onBoardNow(c)) continue;
        ++onBoard;
        if (InfectionBoard::sick(c)) {
            Actor* twin = CardBoard::twinCard(c);
            if (!twin || !InfectionBoard::infected(twin)) out << "a sick card's twin is not infected; ";
        }
    }
    const double ratio = game::gameNum("InfectionRatio");
    if (ratio < 0 || ratio > 1) out << "infection ratio " << ratio << "; ";
    if (CardBoard::cardsOnBoard() != double(onBoard))
        out << "card count " << CardBoard::cardsOnBoard() << " but " << onBoard << " cards on the board; ";
    return out.str();
}

enum class Player { Perfect, Competent, Random, MissOnPurpose };

struct Outcome {
    int victories = 0, losses = 0;
    int misses = 0;  // turns of two cards of different persons (counted for the competent player)
    int turns = 0;
    std::vector<std::string> faults;
};

// The pair a competent player knows with the most infected neighbours, else
// none.
std::pair<Actor*, Actor*> knownPair(const Memory& memory) {
    std::vector<Actor*> known;
    for (Actor* c : cardsOnBoard())
        if (clickable(c) && memory.of(c) != -1) known.push_back(c);
    std::pair<Actor*, Actor*> best{nullptr, nullptr};
    int bestScore = -1;
    for (std::size_t i = 0; i < known.size(); ++i)
        for (std::size_t j = i + 1; j < known.size(); ++j) {
            if (memory.of(known[i]) != memory.of(known[j])) continue;
            int score = 0;
            for (Actor* c : {known[i], known[j]})
                for (Actor* x : InfectionBoard::neighboursOf(c))
                    if (x && onBoardNow(x) && InfectionBoard::infected(x)) ++score;
            if (score > bestScore) best = {known[i], known[j]}, bestScore = score;
        }
    return best;
}

// The cards whose persons share the card's shape, as its shape hint tilts
// them while the card is pressed (empty on boards without shape hints).
std::set<Actor*> sameShape(Actor* card) {
    std::set<Actor*> out;
    if (auto list = game::getValue(card, "Card_Hint", "_SimilarShapeList").asList())
        for (const Value& v : *list)
            if (Actor* c = game::liveActor(v)) out.insert(c);
    return out;
}

// A clickable card other than `besides`: an unknown one when there is one,
// among the cards the hint of `besides` points at when it points at any.
Actor* aCardToTry(const Memory& memory, std::mt19937& pick, Actor* besides = nullptr) {
    std::vector<Actor*> unknown, known, hinted;
    const std::set<Actor*> shape = besides ? sameShape(besides) : std::set<Actor*>{};
    for (Actor* c : cardsOnBoard()) {
        if (c == besides || !clickable(c)) continue;
        (memory.of(c) == -1 ? unknown : known).push_back(c);
        if (memory.of(c) == -1 && shape.count(c)) hinted.push_back(c);
    }
    std::vector<Actor*>& from = !hinted.empty() ? hinted : !unknown.empty() ? unknown : known;
    if (from.empty()) return nullptr;
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(pick)];
}

// One turn of the competent player: a known pair, else an unknown card and
// its twin when known, else another card. True on a miss.
bool competentTurn(GameDriver& game, Memory& memory, std::mt19937& pick) {
    auto [a, b] = knownPair(memory);
    if (!a) {
        a = aCardToTry(memory, pick);
        if (!a) {
            game.runFor(100);
            return false;
        }
        turn(game, a, &memory);
        if (ended(game)) return false;
        for (Actor* c : cardsOnBoard())
            if (c != a && clickable(c) && memory.of(c) != -1 && memory.of(c) == memory.of(a)) b = c;
        if (!b) b = aCardToTry(memory, pick, a);
        if (!b) return false;
        turn(game, b, &memory);
    } else {
        turn(game, a, &memory);
        turn(game, b, &memory);
    }
    dismissBubbles(game);
    memory.look();
    return CardBoard::characterType(a) != CardBoard::characterType(b);
}

Outcome play(int level, std::uint32_t seed, Player player) {
    Outcome run;
    GameDriver game(onLevel(level, seed));
    std::mt19937 pick(seed * 977 + std::uint32_t(level));
    Memory memory;
    if (player == Player::Competent) {
        // Watches the show and recalls 3 + its duration (in seconds) of its cards.
        const double duration = game::num(Script::engine->behaviors.getAttribute("Board_LevelManager", "_CardsDuration"));
        if (!watchTheShow(game, memory)) {
            run.faults.push_back("the intro could not be confirmed or the show did not end");
            return run;
        }
        memory.keepOnly(std::size_t(3 + std::max(0.0, duration)), pick);
    } else {
        if (!confirmIntro(game)) {
            run.faults.push_back("the intro could not be confirmed");
            return run;
        }
        // Skips the show with a click on the table.
        skipTheShow(game);
    }
    auto check = [&] {
        std::string broken = brokenInvariant();
        if (!broken.empty() && run.faults.size() < 5)
            run.faults.push_back("turn " + std::to_string(run.turns) + ": " + broken);
    };
    for (int guard = 0; guard < 1500 && !ended(game); ++guard) {
        if (!game.waitUntil([&] { return ended(game) || cardsOpen(); }, 8000)) {
            run.faults.push_back("the board stopped taking clicks");
            break;
        }
        if (ended(game)) break;
        if (player == Player::Random) {
            std::vector<Actor*> cards = cardsOnBoard();
            if (cards.empty()) {
                game.runFor(100);
                continue;
            }
            game.click(cards[std::uniform_int_distribution<std::size_t>(0, cards.size() - 1)(pick)]);
            game.runFor(std::uniform_int_distribution<int>(0, 400)(pick));
        } else if (player == Player::Competent) {
            run.misses += competentTurn(game, memory, pick);
        } else {
            auto [a, b] = player == Player::Perfect ? bestKnownPair() : aMissedPair();
            if (!a) {
                game.runFor(100);
                continue;
            }
            turn(game, a);
            turn(game, b);
            dismissBubbles(game);
        }
        ++run.turns;
        check();
    }
    game.runFor(3000);
    check();
    run.victories = game.shoutCount("_customEvent_Victory");
    run.losses = game.shoutCount("_customEvent_Looser");
    if (run.victories + run.losses != 1)
        run.faults.push_back(std::to_string(run.victories) + " Victory and " + std::to_string(run.losses) + " Looser");
    if (game.traced("Error")) run.faults.push_back("an \"Error\" trace");
    return run;
}

const char* nameOf(Player p) {
    switch (p) {
        case Player::Perfect: return "perfect";
        case Player::Competent: return "competent";
        case Player::Random: return "random";
        case Player::MissOnPurpose: break;
    }
    return "miss-on-purpose";
}

struct Tally {
    int wins = 0, misses = 0;
};
using Wins = std::map<Player, Tally>;

// Plays the level with the players for the seeds; the wins (and misses) of each.
Wins sweep(int level, std::uint32_t firstSeed, std::uint32_t lastSeed, std::initializer_list<Player> players) {
    Wins wins;
    for (std::uint32_t seed = firstSeed; seed <= lastSeed; ++seed) {
        for (Player p : players) {
            SCOPED_TRACE(std::string(nameOf(p)) + " player, level " + std::to_string(level) + ", seed " +
                         std::to_string(seed));
            Outcome run = play(level, seed, p);
            for (const std::string& f : run.faults) ADD_FAILURE() << f;
            wins[p].wins += run.victories;
            wins[p].misses += run.misses;
        }
    }
    return wins;
}

constexpr std::uint32_t SOAK_SEEDS = 20;
constexpr std::initializer_list<Player> SOAK_PLAYERS = {Player::Perfect, Player::Competent, Player::Random};

class BoardsSoakTest : public ::testing::TestWithParam<int> {
protected:
    // The long sweep's win rates, printed as one table when the suite ends.
    static std::map<int, Wins>& rates() {
        static std::map<int, Wins> table;
        return table;
    }
    static void TearDownTestSuite() {
        if (rates().empty()) return;
        std::ostringstream out;
        out << "level";
        for (Player p : SOAK_PLAYERS) out << "  " << nameOf(p);
        out << "  competent misses\n";
        char cell[32];
        for (auto& [level, wins] : rates()) {
            std::snprintf(cell, sizeof cell, "%5d", level);
            out << cell;
            for (Player p : SOAK_PLAYERS) {
                std::snprintf(cell, sizeof cell, "  %*.2f", int(std::string(nameOf(p)).size()),
                              wins[p].wins / double(SOAK_SEEDS));
                out << cell;
            }
            std::snprintf(cell, sizeof cell, "  %16.1f\n", wins[Player::Competent].misses / double(SOAK_SEEDS));
            out << cell;
        }
        std::cout << out.str() << std::flush;
        rates().clear();
    }
};

TEST_P(BoardsSoakTest, BothPlayersEndTheBoardOnceInOrder) {
    sweep(GetParam(), 1, 2, {Player::Perfect, Player::Random});
}

TEST_P(BoardsSoakTest, DISABLED_TwentySeeds) {
    Wins wins = sweep(GetParam(), 1, SOAK_SEEDS, SOAK_PLAYERS);
    std::cout << "level " << GetParam() << ":";
    for (Player p : SOAK_PLAYERS) std::cout << " " << nameOf(p) << " " << wins[p].wins << " of " << SOAK_SEEDS;
    std::cout << std::endl;
    rates()[GetParam()] = wins;
    for (Player p : SOAK_PLAYERS) RecordProperty(std::string(nameOf(p)) + "_wins", wins[p].wins);
    EXPECT_EQ(wins[Player::Perfect].wins, int(SOAK_SEEDS)) << "a player who knows every card lost level " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardsSoakTest, ::testing::Range(0, 37),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

TEST(BoardsMissOnPurposeTest, MissingOnPurposeLosesLevel3WithOneSting) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Outcome run = play(3, seed, Player::MissOnPurpose);
        for (const std::string& f : run.faults) ADD_FAILURE() << f;
        EXPECT_EQ(run.losses, 1);
        EXPECT_EQ(run.victories, 0);
    }
}

}  // namespace
}  // namespace velmora::testing
