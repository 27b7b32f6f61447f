#pragma once
// A dealt board whose infection the tests set up by hand: the type, the
// infected cards, and readers of each card's infection state.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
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

}  // namespace velmora::testing
