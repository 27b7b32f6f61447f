// The board's infection: spreading by infection type on a fixed 4 x 4 grid
// with seeded draws, heals by found pairs and their red tokens, the pill, the
// Serious hold-out and the kill queue of healed viruses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "scripts/infection/InfectionBoard.h"
#include "scripts/tokens/TokenBoard.h"

namespace velmora::testing {
namespace {

constexpr int BOARD0 = 140;  // 4 pairs: two rows of H H W W
constexpr int BOARD2 = 142;  // 8 pairs: four rows of H H W W

std::set<Actor*> added(const std::set<Actor*>& after, const std::set<Actor*>& before) {
    std::set<Actor*> out;
    for (Actor* c : after)
        if (!before.count(c)) out.insert(c);
    return out;
}

// One inner card infected, then one spreading; the cards it added.
std::set<Actor*> spreadOnce(InfectionBoard& board, double type, Actor** start = nullptr) {
    EXPECT_TRUE(board.ready(type));
    Actor* x = InfectionBoard::innerCard();
    if (start) *start = x;
    InfectionBoard::infect(x);
    const std::set<Actor*> before = InfectionBoard::infectedCards();
    EXPECT_EQ(before, std::set<Actor*>{x});
    InfectionBoard::propagate();
    return added(InfectionBoard::infectedCards(), before);
}

TEST(BoardInfectionTest, InfectingACardPutsAVirusOnItAndMakesItsTwinSick) {
    InfectionBoard board;
    ASSERT_TRUE(board.ready(0));
    Actor* x = InfectionBoard::innerCard();
    InfectionBoard::infect(x);
    board.game.runFor(50);
    Actor* virus = InfectionBoard::virusOf(x);
    ASSERT_NE(virus, nullptr);
    EXPECT_EQ(virus->typeID, 88);
    EXPECT_NEAR(virus->getXCenter(), x->getXCenter(), 1.0);
    EXPECT_NEAR(virus->getYCenter(), x->getYCenter(), 1.0);
    EXPECT_EQ(InfectionBoard::infectedList(), std::vector<Actor*>{x});
    EXPECT_TRUE(InfectionBoard::sick(CardBoard::twinCard(x)));
    EXPECT_GT(game::num(board.game.attribute("InfectionRatio")), 0.0);
    // A second infection of the same card changes nothing.
    InfectionBoard::infect(x);
    EXPECT_EQ(InfectionBoard::virusOf(x), virus);
    EXPECT_EQ(InfectionBoard::infectedList().size(), 1u);
    EXPECT_EQ(board.game.actorsOfType(88).size(), 1u);
}

TEST(BoardInfectionTest, WorryingAndResistantInfectOneNeighbour) {
    for (double type : {0.0, 1.0}) {
        for (std::uint32_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE("type " + std::to_string(type) + " seed " + std::to_string(seed));
            InfectionBoard board(seed, BOARD2);
            Actor* x = nullptr;
            std::set<Actor*> fresh = spreadOnce(board, type, &x);
            ASSERT_EQ(fresh.size(), 1u);
            EXPECT_TRUE(InfectionBoard::neighboursOf(x).count(*fresh.begin()));
            EXPECT_EQ(InfectionBoard::infectedList().size(), 2u);
        }
    }
}

TEST(BoardInfectionTest, WidespreadInfectsOneCardAnywhereWithoutRedTokens) {
    bool farAway = false;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        InfectionBoard board(seed, BOARD2);
        Actor* x = nullptr;
        std::set<Actor*> fresh = spreadOnce(board, 2, &x);
        ASSERT_EQ(fresh.size(), 1u);
        farAway |= !InfectionBoard::neighboursOf(x).count(*fresh.begin());
    }
    EXPECT_TRUE(farAway) << "six random infections all fell next to the infected card";
}

// Widespread and Serious spread only while the board's red counter holds no
// token after the miss has spent its share: a miss played through the pointer
// with tokens on the counter the board placed itself.
TEST(BoardInfectionTest, RedTokensLeftAfterAMissHoldWidespreadAndSeriousBack) {
    struct Case {
        double type;
        int tokens;
        int tokensLeft;
        std::size_t spread;  // cards the miss infects
    };
    for (const Case& c : {Case{2, 0, 0, 1}, Case{2, 1, 0, 1}, Case{2, 2, 1, 0}, Case{2, 5, 3, 0}, Case{3, 2, 1, 0},
                          Case{3, 4, 2, 0}}) {
        SCOPED_TRACE("type " + std::to_string(int(c.type)) + ", " + std::to_string(c.tokens) + " red tokens");
        InfectionBoard board(3, BOARD2);
        ASSERT_TRUE(board.ready(c.type));
        GameDriver& game = board.game;
        Actor* counter = game.actorOfType(COUNTER);
        ASSERT_NE(counter, nullptr) << "the board has no red counter of its own";
        for (int i = 0; i < c.tokens; ++i) counterSay(counter, "_customBlock_AddOneRedTovaki");
        Actor* x = InfectionBoard::innerCard();
        InfectionBoard::infect(x);
        std::vector<Actor*> others;
        for (Actor* card : CardBoard::quietCards())
            if (card != x && !InfectionBoard::neighboursOf(x).count(card)) others.push_back(card);
        auto [a, b] = CardBoard::missAmong(others);
        ASSERT_TRUE(a && b);
        const std::set<Actor*> before = InfectionBoard::infectedCards();

        ASSERT_TRUE(game.waitUntil(CardBoard::canClick, 3000));
        turn(game, a);
        turn(game, b);
        dismissBubbles(game);
        game.runFor(1500);
        const std::size_t spread = added(InfectionBoard::infectedCards(), before).size();
        EXPECT_EQ(spread, c.spread);
        EXPECT_EQ(redCount(counter), c.tokensLeft);
        EXPECT_FALSE(game.traced("Error"));
    }
}

TEST(BoardInfectionTest, SeriousInfectsNeighboursAtOneThirdBySeed) {
    std::map<std::uint32_t, std::set<int>> counts;
    std::set<std::size_t> sizes;
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        auto run = [&] {
            InfectionBoard board(seed, BOARD2);
            Actor* x = nullptr;
            std::set<Actor*> fresh = spreadOnce(board, 3, &x);
            std::set<Actor*> around = InfectionBoard::neighboursOf(x);
            EXPECT_EQ(around.size(), 4u);
            for (Actor* c : fresh) EXPECT_TRUE(around.count(c)) << "a card that is no neighbour was infected";
            // Where the infected cards lie, as grid places (the same seed deals the same board).
            std::vector<std::pair<double, double>> places;
            for (Actor* c : fresh) places.emplace_back(c->getX(), c->getY());
            std::sort(places.begin(), places.end());
            return places;
        };
        auto first = run();
        EXPECT_EQ(first, run()) << "the same seed spread differently";
        sizes.insert(first.size());
    }
    EXPECT_GE(sizes.size(), 2u) << "every seed infected the same number of neighbours";
}

TEST(BoardInfectionTest, InsidiousInfectsTheSickTwinFirstThenANeighbour) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        InfectionBoard board(seed, BOARD2);
        Actor* x = nullptr;
        std::set<Actor*> fresh = spreadOnce(board, 4, &x);
        Actor* twin = CardBoard::twinCard(x);
        EXPECT_EQ(fresh, std::set<Actor*>{twin});
        EXPECT_TRUE(board.game.traced("1 sick twin"));
        // Both cards of the pair infected: no sick twin is left, a neighbour is taken.
        const std::set<Actor*> before = InfectionBoard::infectedCards();
        InfectionBoard::propagate();
        std::set<Actor*> next = added(InfectionBoard::infectedCards(), before);
        ASSERT_EQ(next.size(), 1u);
        Actor* n = *next.begin();
        EXPECT_TRUE(InfectionBoard::neighboursOf(x).count(n) || InfectionBoard::neighboursOf(twin).count(n));
    }
}

TEST(BoardInfectionTest, AnUnknownTypeSpreadsNothingAndAJustHealedCardIsSpared) {
    {
        InfectionBoard board(1, BOARD2);
        EXPECT_TRUE(spreadOnce(board, 7).empty());
    }
    InfectionBoard board(2, BOARD2);
    ASSERT_TRUE(board.ready(0));
    Actor* x = InfectionBoard::innerCard();
    InfectionBoard::infect(x);
    // Every neighbour was healed this turn: none may be infected by the spreading.
    for (Actor* n : InfectionBoard::neighboursOf(x)) game::setValue(n, "Card_Infection", "_JustHealed", Value(true));
    InfectionBoard::propagate();
    EXPECT_EQ(InfectionBoard::infectedCards(), std::set<Actor*>{x});
    // The next turn's second card clears the mark.
    game::sayToScene("Board_Infection", "_customBlock_CleanAllJustHealedStatus");
    InfectionBoard::propagate();
    EXPECT_EQ(InfectionBoard::infectedCards().size(), 2u);
}

TEST(BoardInfectionTest, StartInfectionsDrawOnlyInfectableWorkCards) {
    InfectionBoard board(3, BOARD2);
    ASSERT_TRUE(board.ready(0));
    // More draws than work cards stop when the candidates run out.
    game::sayToScene("Board_Infection", "_customBlock_InfectRandomCardsAtStart", {Value(20.0)});
    std::set<Actor*> got = InfectionBoard::infectedCards();
    EXPECT_EQ(got.size(), CardBoard::cardsOfType(6).size());
    for (Actor* c : got) EXPECT_EQ(c->typeID, 6);
    EXPECT_FALSE(board.game.traced("Error"));
}

// Two cards of one person, both clickable, with a third card next to one of
// them that is neither of the two nor their twin.
struct PairNextTo {
    Actor* first = nullptr;
    Actor* second = nullptr;
    Actor* target = nullptr;
};

PairNextTo pairNextToAnotherCard(bool nextToBoth) {
    std::vector<Actor*> quiet = CardBoard::quietCards();
    for (Actor* a : quiet)
        for (Actor* b : quiet) {
            if (a == b || CardBoard::characterType(a) != CardBoard::characterType(b)) continue;
            for (Actor* x : CardBoard::cards()) {
                if (x == a || x == b) continue;
                const bool nearA = InfectionBoard::neighboursOf(a).count(x), nearB = InfectionBoard::neighboursOf(b).count(x);
                if (nextToBoth ? (nearA && nearB) : (nearA || nearB)) return {a, b, x};
            }
        }
    return {};
}

void playPair(InfectionBoard& board, Actor* a, Actor* b) {
    ASSERT_TRUE(board.game.waitUntil(CardBoard::canClick, 3000))
        << "turn state " << CardBoard::turnState() << " show "
        << game::flag(game::sayToScene("Board_CardsShow", "_customBlock_CanPlay_Show")) << " level "
        << game::flag(game::sayToScene("Board_LevelManager", "_customBlock_CanPlayLevelManager")) << " ended "
        << ended(board.game);
    turn(board.game, a);
    turn(board.game, b);
    dismissBubbles(board.game);
    EXPECT_TRUE(board.game.waitUntil(
        [&] { return ended(board.game) || (CardBoard::faceState(a) == 2 && CardBoard::faceState(b) == 2); }, 5000))
        << "faces " << CardBoard::faceState(a) << " " << CardBoard::faceState(b) << " state " << CardBoard::turnState()
        << " on board " << CardBoard::cardsOnBoard();
}

// The last healthy pair found in a chain of two ends the board lost (two
// infected cards and their sick twins are left): the pill the chain earns
// would stand on an infected card of a finished board, where clicking it does
// nothing. Nothing new that the player could use appears once the board has ended.
TEST(BoardInfectionTest, APairThatEndsTheBoardEarnsNoPill) {
    constexpr int PILL = 711;
    InfectionBoard board(3, BOARD2);
    GameDriver& game = board.game;
    ASSERT_TRUE(board.ready(7));  // a type that spreads nothing: the miss infects no card
    // No pill before the last two pairs: none heals an infected card on the way.
    InfectionBoard::levelValue("_NoPillBonus", Value(true));
    // Turns a card as the player does, dismissing its speech bubble if it has one.
    auto turnCard = [&](Actor* card) {
        game.click(card);
        game.runFor(100);
        dismissBubbles(game);
        game.waitUntil([&] { return ended(game) || (cardsOpen() && CardBoard::faceState(card) != 3); }, 3000);
    };
    auto playPairOf = [&](Actor* a, Actor* b) {
        ASSERT_TRUE(game.waitUntil(CardBoard::canClick, 3000));
        turnCard(a);
        turnCard(b);
        ASSERT_TRUE(game.waitUntil(
            [&] { return ended(game) || (CardBoard::faceState(a) == 2 && CardBoard::faceState(b) == 2); }, 5000));
    };
    // Two cards of two persons stay infected to the end, their twins sick
    // (with one infected card left the last pair would heal it): the last
    // two pairs lie away from all four, and no pair found before them beside
    // them heals them (the neighbour lists are rebuilt at the miss).
    std::vector<Actor*> cards = CardBoard::cards();
    auto person = [](Actor* c) { return CardBoard::characterType(c); };
    auto pairsBeside = [&](Actor* x, Actor* y, bool beside) {
        std::set<Actor*> near;
        for (Actor* c : cards)
            if (person(c) == person(x) || person(c) == person(y))
                for (Actor* n : InfectionBoard::neighboursOf(c)) near.insert(n);
        std::vector<std::pair<Actor*, Actor*>> out;
        for (std::size_t i = 0; i < cards.size(); ++i)
            for (std::size_t j = i + 1; j < cards.size(); ++j)
                if (person(cards[i]) == person(cards[j]) && person(cards[i]) != person(x) &&
                    person(cards[i]) != person(y) && (near.count(cards[i]) || near.count(cards[j])) == beside)
                    out.push_back({cards[i], cards[j]});
        return out;
    };
    Actor* x = nullptr;
    Actor* y = nullptr;
    for (Actor* a : cards)
        for (Actor* b : cards)
            if (person(a) != person(b) && (!x || pairsBeside(a, b, false).size() > pairsBeside(x, y, false).size()))
                x = a, y = b;
    ASSERT_TRUE(x && y);
    std::vector<std::pair<Actor*, Actor*>> far = pairsBeside(x, y, false), pairs = pairsBeside(x, y, true);
    ASSERT_GE(far.size(), 2u);
    pairs.insert(pairs.end(), far.begin() + 2, far.end());
    far.resize(2);
    for (Actor* c : cards) {
        Value list = game::getValue(c, "Card_Infection", "_Neighbours");
        if (!list.isList()) continue;
        ValueList& neighbours = *list.asList();
        neighbours.erase(std::remove_if(neighbours.begin(), neighbours.end(),
                                        [&](const Value& n) {
                                            Actor* a = game::liveActor(n);
                                            return a && (person(a) == person(x) || person(a) == person(y));
                                        }),
                         neighbours.end());
    }
    InfectionBoard::infect(x);
    InfectionBoard::infect(y);
    for (auto [a, b] : pairs) playPairOf(a, b);
    // A miss breaks the chain; the last two pairs make a chain of two.
    ASSERT_TRUE(game.waitUntil(CardBoard::canClick, 3000));
    turnCard(far[0].first);
    turnCard(far[1].first);
    ASSERT_TRUE(game.waitUntil(CardBoard::canClick, 5000));
    ASSERT_TRUE(InfectionBoard::infected(x) && InfectionBoard::infected(y));
    InfectionBoard::levelValue("_NoPillBonus", Value(false));
    playPairOf(far[0].first, far[0].second);
    EXPECT_EQ(game.actorOfType(PILL), nullptr) << "a chain of one earns no pill";
    playPairOf(far[1].first, far[1].second);
    ASSERT_TRUE(game.waitUntil([&] { return ended(game); }, 5000));
    EXPECT_EQ(game.shoutCount("_customEvent_Looser"), 1);
    game.runFor(1500);
    EXPECT_EQ(game.actorOfType(PILL), nullptr) << "a pill appeared on the lost board";
}

// Two cards of one person, both clickable, and `count` other cards next to
// them, none the twin of another (each heal then shows on its own twin).
struct PairBeside {
    Actor* first = nullptr;
    Actor* second = nullptr;
    std::vector<Actor*> beside;
};

PairBeside pairBeside(std::size_t count) {
    std::vector<Actor*> quiet = CardBoard::quietCards();
    for (Actor* a : quiet)
        for (Actor* b : quiet) {
            if (a == b || CardBoard::characterType(a) != CardBoard::characterType(b)) continue;
            PairBeside p{a, b, {}};
            std::set<int> persons{CardBoard::characterType(a)};
            for (Actor* x : CardBoard::cards()) {
                const bool near = InfectionBoard::neighboursOf(a).count(x) || InfectionBoard::neighboursOf(b).count(x);
                if (near && persons.insert(CardBoard::characterType(x)).second) p.beside.push_back(x);
                if (p.beside.size() == count) return p;
            }
        }
    return {};
}

bool isRedToken(Actor* t) { return t->getAnimation() == "Red"; }

// The whole heal of a found pair on a board as it is played: the infected
// cards beside the pair heal, their twins are well again, each virus dies and
// sends one red token to the counter the board placed itself, and the counter
// counts exactly one per virus.
TEST(BoardInfectionTest, APairHealsNeighboursAndEachVirusSendsARedToken) {
    for (std::size_t infectedBeside : {1u, 2u}) {
        SCOPED_TRACE(std::to_string(infectedBeside) + " infected cards beside the pair");
        InfectionBoard board(4, BOARD2);
        ASSERT_TRUE(board.ready(0));
        GameDriver& game = board.game;
        // The intro character placed the counter after the OK.
        std::vector<Actor*> counters = game.actorsOfType(COUNTER);
        ASSERT_EQ(counters.size(), 1u) << "the board has no red counter of its own";
        Actor* counter = counters.front();
        ASSERT_EQ(redCount(counter), 0);
        EXPECT_FALSE(counter->drawsImage());

        PairBeside p = pairBeside(infectedBeside);
        ASSERT_EQ(p.beside.size(), infectedBeside);
        std::vector<game::ActorHandle> viruses;
        for (Actor* x : p.beside) {
            InfectionBoard::infect(x);
            viruses.emplace_back(InfectionBoard::virusOf(x));
            ASSERT_TRUE(viruses.back());
            ASSERT_TRUE(InfectionBoard::sick(CardBoard::twinCard(x)));
        }
        playPair(board, p.first, p.second);

        for (Actor* x : p.beside) {
            EXPECT_FALSE(InfectionBoard::infected(x));
            EXPECT_FALSE(InfectionBoard::sick(CardBoard::twinCard(x))) << "the twin stays sick after the heal";
        }
        EXPECT_TRUE(InfectionBoard::infectedList().empty());
        EXPECT_EQ(game::num(game.attribute("InfectionRatio")), 0.0);

        // The first dying virus sends its red token; it lands on the counter.
        Actor* token = nullptr;
        ASSERT_TRUE(game.waitUntil(
            [&] {
                auto tokens = game.actorsOfType(TOKEN);
                auto red = std::find_if(tokens.begin(), tokens.end(), isRedToken);
                token = red == tokens.end() ? nullptr : *red;
                return token != nullptr;
            },
            2000))
            << "no red token left a dying virus";
        // The pair's own token lands on the gauge meanwhile, with sparks of its own.
        std::vector<Actor*> sparks = landing(game, token, 1000);
        const auto atCounter = std::count_if(sparks.begin(), sparks.end(), [&](Actor* s) {
            return std::abs(s->getXCenter() - counter->getXCenter()) < 8 &&
                   std::abs(s->getYCenter() - counter->getYCenter()) < 8;
        });
        EXPECT_EQ(atCounter, 3) << "the red token did not land on the counter";

        ASSERT_TRUE(game.waitUntil([&] { return redCount(counter) >= double(infectedBeside); }, 1500));
        game.runFor(1500);
        EXPECT_EQ(redCount(counter), double(infectedBeside)) << "one red token per healed virus";
        EXPECT_EQ(game.shoutCount("_customEvent_SoundVirusDeath"), int(infectedBeside));
        for (const game::ActorHandle& v : viruses) EXPECT_FALSE(v) << "a dead virus stays on the board";
        EXPECT_TRUE(game.actorsOfType(88).empty());
        EXPECT_TRUE(counter->drawsImage()) << "a counter holding a token shows";
        EXPECT_NEAR(counter->realScaleX, 0.95, 0.01);
        EXPECT_EQ(labelText(countText(counter)), "x " + std::to_string(infectedBeside));
        EXPECT_FALSE(game.traced("Error"));
    }
}

TEST(BoardInfectionTest, ADyingVirusIgnoresASecondKillAndKeepsLaterHeals) {
    InfectionBoard board(5, BOARD2);
    ASSERT_TRUE(board.ready(0));
    std::vector<Actor*> cs = CardBoard::cards();
    InfectionBoard::infect(cs[0]);
    InfectionBoard::infect(cs[5]);
    InfectionBoard::infect(cs[10]);
    game::ActorHandle v0(InfectionBoard::virusOf(cs[0])), v5(InfectionBoard::virusOf(cs[5])),
        v10(InfectionBoard::virusOf(cs[10]));
    game::say(cs[0], "Card_Infection", "_customBlock_Heal");
    game::say(cs[5], "Card_Infection", "_customBlock_Heal");
    // Two queued viruses: they die at 0 and 200 ms, and the sender waits 0.65 s.
    EXPECT_DOUBLE_EQ(game::num(game::sayToScene("Board_Infection", "_customBlock_KillVirusInList")), 0.65);
    // A heal between the kills and the final task queues a virus for the next kill.
    game::say(cs[10], "Card_Infection", "_customBlock_Heal");
    board.game.runFor(50);
    game::say(v0, "Virus_Code", "_customBlock_KillVirus");  // a second kill while it dies
    board.game.runFor(900);
    EXPECT_EQ(board.game.shoutCount("_customEvent_SoundVirusDeath"), 2);
    EXPECT_FALSE(v0) << "a dead virus stays on the board";
    EXPECT_FALSE(v5);
    auto queue = Script::engine->behaviors.getAttribute("Board_Infection", "_VirusToBeKilled").asList();
    ASSERT_TRUE(queue);
    ASSERT_EQ(queue->size(), 1u) << "the final task emptied a virus queued after the kills";
    EXPECT_EQ(game::liveActor((*queue)[0]), v10.get());
    EXPECT_DOUBLE_EQ(game::num(game::sayToScene("Board_Infection", "_customBlock_KillVirusInList")), 0.45);
    board.game.runFor(100);
    EXPECT_EQ(board.game.shoutCount("_customEvent_SoundVirusDeath"), 3);
}

TEST(BoardInfectionTest, SeriousHoldsItsLastInfectedCardUntilTheLastPair) {
    InfectionBoard board(6, BOARD0);
    ASSERT_TRUE(board.ready(3));
    // An infected card next to a pair.
    PairNextTo p = pairNextToAnotherCard(false);
    ASSERT_NE(p.target, nullptr);
    Actor* x = p.target;
    Actor* twin = CardBoard::twinCard(x);
    InfectionBoard::infect(x);
    game::ActorHandle virus(InfectionBoard::virusOf(x));
    playPair(board, p.first, p.second);
    EXPECT_TRUE(InfectionBoard::infected(x)) << "the last infected card of a Serious board healed early";
    EXPECT_GE(board.game.shoutCount("_customEvent_SoundClickFalse"), 1) << "the resisting virus did not shake";
    // Every other pair, then the last one.
    for (int guard = 0; guard < 8 && CardBoard::cardsOnBoard() > 2; ++guard) {
        std::vector<Actor*> others;
        for (Actor* c : cardsOnBoard())
            if (c != x && c != twin) others.push_back(c);
        auto [a, b] = CardBoard::pairAmong(others);
        ASSERT_NE(a, nullptr);
        if (CardBoard::cardsOnBoard() > 4) {
            playPair(board, a, b);
            EXPECT_TRUE(InfectionBoard::infected(x));
        } else {
            playPair(board, a, b);
        }
    }
    // The last winnable pair: the card heals and its own virus dies.
    ASSERT_TRUE(board.game.waitUntil([&] { return !InfectionBoard::infected(x); }, 2000));
    EXPECT_TRUE(board.game.waitUntil([&] { return !virus; }, 3000)) << "the healed card's virus did not die";
    EXPECT_EQ(board.game.shoutCount("_customEvent_Looser"), 0);
    playPair(board, x, twin);
    ASSERT_TRUE(board.game.waitUntil([&] { return ended(board.game); }, 3000));
    EXPECT_EQ(board.game.shoutCount("_customEvent_Victory"), 1);
    EXPECT_EQ(board.game.shoutCount("_customEvent_Looser"), 0);
    EXPECT_FALSE(board.game.traced("Error"));
}

TEST(BoardInfectionTest, APillAndAPairInOneTurnGiveTheDoubleBonusOnce) {
    // A deal where a pair lies on both sides of a third card.
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        InfectionBoard board(seed, BOARD0);
        ASSERT_TRUE(board.ready(0));
        PairNextTo p = pairNextToAnotherCard(true);
        if (!p.target) continue;
        SCOPED_TRACE("seed " + std::to_string(seed));
        InfectionBoard::infect(p.target);
        game::ActorHandle virus(InfectionBoard::virusOf(p.target));
        game::sayToScene("Board_Infection", "_customBlock_FindNextRandomHeal");
        Actor* pill = board.game.actorOfType(711);
        ASSERT_NE(pill, nullptr);
        EXPECT_NEAR(pill->getXCenter(), p.target->getXCenter(), 1.0);
        game::ActorHandle pillLife(pill);
        playPair(board, p.first, p.second);
        board.game.runFor(2500);
        EXPECT_FALSE(InfectionBoard::infected(p.target));
        EXPECT_FALSE(pillLife) << "the pill stayed after its heal";
        EXPECT_EQ(board.game.shoutCount("_customEvent_SoundVirusDeath"), 1);
        auto level = [](const char* f) { return game::num(Script::engine->behaviors.getAttribute("Board_LevelManager", f)); };
        // One point for the pair, one for the double bonus; one red token turned yellow.
        EXPECT_EQ(level("_ScoreReal"), 2);
        EXPECT_EQ(level("_YellowTovakiNumber"), 1);
        EXPECT_FALSE(virus);
        EXPECT_FALSE(board.game.traced("Error"));
        return;
    }
    FAIL() << "no seed dealt a pair around a third card";
}

}  // namespace
}  // namespace velmora::testing
