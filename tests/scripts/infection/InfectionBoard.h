#pragma once
// A dealt board whose infection the tests set up by hand: the type, the
// infected cards, and readers of each card's infection state.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "scripts/board/BoardPlayer.h"
#include "scripts/cards/CardBoard.h"
#include "scripts/common/GameTools.h"

namespace velmora::testing {

// A card of the speech-bubble pair reports its turn only once the player
// clicks the scene after its bubble shows: clicks the empty table until no
// bubble is left.
inline void dismissBubbles(GameDriver& game) {
    constexpr int SPEECH_BUBBLE = 662;
    for (int i = 0; i < 6 && game.actorOfType(SPEECH_BUBBLE); ++i) {
        game.runFor(600);
        game.clickAt(600, 460);
        // The next click comes after the double-click time: a click of its own.
        game.runFor(500);
    }
}

class InfectionBoard : public CardBoard {
public:
    explicit InfectionBoard(std::uint32_t seed = 1, int scene = 142) : CardBoard(seed, scene) {}

    // Deals, confirms the intro, skips the show and sets the infection type.
    bool ready(double type) {
        if (!dealt() || !launchAndSkipShow()) return false;
        game.waitUntil(canClick, 3000);
        setType(type);
        return true;
    }
    // The board's infection type (its neighbour lists are rebuilt too).
    static void setType(double type) { game::sayToScene("Board_Infection", "_customBlock_PrepareInfection", {Value(type)}); }
    static void levelValue(const char* field, const Value& v) {
        Script::engine->behaviors.setAttribute("Board_LevelManager", field, v);
    }

    static Value card(Actor* c) { return Value::object(c); }
    static bool flagOf(Actor* c, const char* field) { return game::flag(game::getValue(c, "Card_Infection", field)); }
    static bool infected(Actor* c) { return flagOf(c, "_Infected"); }
    static bool sick(Actor* c) { return flagOf(c, "_Sick"); }
    static void infect(Actor* c) { game::say(c, "Card_Infection", "_customBlock_InfectCard"); }
    static void propagate() { game::sayToScene("Board_Infection", "_customEvent_Propagate"); }
    static Actor* virusOf(Actor* c) { return game::liveActor(game::getValue(c, "Card_Infection", "_Virus")); }

    static std::set<Actor*> infectedCards() {
        std::set<Actor*> out;
        for (Actor* c : cards())
            if (infected(c)) out.insert(c);
        return out;
    }
    static std::vector<Actor*> infectedList() {
        std::vector<Actor*> out;
        auto list = Script::engine->behaviors.getAttribute("Board_Infection", "_InfectedCards").asList();
        if (list)
            for (const Value& v : *list) out.push_back(game::liveActor(v));
        return out;
    }
    static std::set<Actor*> neighboursOf(Actor* c) {
        std::set<Actor*> out;
        auto list = game::getValue(c, "Card_Infection", "_Neighbours").asList();
        if (list)
            for (const Value& v : *list) out.insert(game::liveActor(v));
        return out;
    }
    // A card with the most neighbours (an inner card of a grid).
    static Actor* innerCard() {
        Actor* best = nullptr;
        for (Actor* c : cards())
            if (!best || neighboursOf(c).size() > neighboursOf(best).size()) best = c;
        return best;
    }
};

// A card a player can turn: face down and not infected.
inline bool turnable(Actor* c) {
    return cardStatus(c) == FACE_DOWN && game::flag(game::say(c, "Card_Infection", "_customBlock_IsUninfected"));
}

// The best pair for a player who knows every card: both cards turnable, as
// many infected neighbours as possible (a found pair heals them).
inline std::pair<Actor*, Actor*> bestKnownPair() {
    std::vector<Actor*> cards;
    for (Actor* c : cardsOnBoard())
        if (turnable(c)) cards.push_back(c);
    std::pair<Actor*, Actor*> best{nullptr, nullptr};
    int bestScore = -1;
    auto infectedAround = [](Actor* c) {
        int n = 0;
        for (Actor* x : InfectionBoard::neighboursOf(c))
            if (x && CardBoard::onBoard(x) && InfectionBoard::infected(x)) ++n;
        return n;
    };
    for (std::size_t i = 0; i < cards.size(); ++i)
        for (std::size_t j = i + 1; j < cards.size(); ++j) {
            if (CardBoard::characterType(cards[i]) != CardBoard::characterType(cards[j])) continue;
            const int score = infectedAround(cards[i]) + infectedAround(cards[j]);
            if (score > bestScore) best = {cards[i], cards[j]}, bestScore = score;
        }
    return best;
}

// Two turnable cards of different persons, else the best known pair: the
// pair of a player who misses on purpose.
inline std::pair<Actor*, Actor*> aMissedPair() {
    std::vector<Actor*> cards;
    for (Actor* c : cardsOnBoard())
        if (turnable(c)) cards.push_back(c);
    for (Actor* a : cards)
        for (Actor* b : cards)
            if (a != b && CardBoard::characterType(a) != CardBoard::characterType(b)) return {a, b};
    return bestKnownPair();
}

// Plays the board to its end through the pointer with `pairOf` choosing each
// turn's two cards, every speech bubble closed; false when the board stops
// taking clicks.
template <typename PairOf>
inline bool playBoardOut(GameDriver& game, PairOf pairOf) {
    if (!confirmIntro(game) || !skipTheShow(game)) return false;
    for (int guard = 0; guard < 1500 && !ended(game); ++guard) {
        if (!game.waitUntil([&] { return ended(game) || cardsOpen(); }, 8000)) return false;
        if (ended(game)) break;
        auto [a, b] = pairOf();
        if (!a) {
            game.runFor(100);  // every pair left is infected: the board moves on
            continue;
        }
        turn(game, a);
        turn(game, b);
        dismissBubbles(game);
    }
    // The end check of the last pair comes a moment after it.
    return game.waitUntil([&] { return ended(game); }, 3000);
}

// Plays the board as a player who knows every card. True when it is won
// (and so ended once, in a victory).
inline bool winKnowingEveryCard(GameDriver& game) {
    return playBoardOut(game, bestKnownPair) && game.shoutCount("_customEvent_Victory") == 1 &&
           game.shoutCount("_customEvent_Looser") == 0;
}

// Plays the board missing every pair it can. True when it is lost.
inline bool loseOnPurpose(GameDriver& game) {
    return playBoardOut(game, aMissedPair) && game.shoutCount("_customEvent_Looser") == 1 &&
           game.shoutCount("_customEvent_Victory") == 0;
}

}  // namespace velmora::testing
