#pragma once
// A board with the pieces the cheering tokens fly to: the syringe gauge and
// the red counter, placed where the board's intro character puts them (when
// the board has not placed them itself).
#include <algorithm>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "engine/Labels.h"
#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "scripts/cards/CardTools.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {

constexpr int TOKEN = 201, SPARK = 263, COUNTER = 688, GAUGE = 453, TEXT_ACTOR = 537;
constexpr double COUNTER_X = 532, COUNTER_Y = 325;

inline Actor* createOn(int type, double x, double y, const std::string& layer) {
    return Script::createRecycledActorOnLayer(Script::getActorType(type), x, y, game::layerNamed(layer));
}

inline Actor* placeCounter(GameDriver& game) {
    if (Actor* counter = game.actorOfType(COUNTER)) return counter;
    return createOn(COUNTER, COUNTER_X, COUNTER_Y, "text");
}
inline Actor* placeSyringe(GameDriver& game) {
    if (Actor* gauge = game.actorOfType(GAUGE)) return gauge;
    return createOn(GAUGE, 501, 36, "TILES");
}

inline Value counterSay(Actor* counter, const std::string& message) {
    return game::say(counter, "ActorEvents_688", message);
}
inline double redCount(Actor* counter) { return game::num(counterSay(counter, "_customBlock_GetRedProtectionTovakiCount")); }
inline Actor* countText(Actor* counter) {
    return game::liveActor(game::getValue(counter, "ActorEvents_688", "_TextCount"));
}
// The text a text actor shows.
inline std::string labelText(Actor* actor) {
    auto* label = game::liveActor(actor) ? actor->getActorValue(Labels::LABEL).objectAs<Label>() : nullptr;
    return label ? label->get_text() : "<no label>";
}

// Runs until the token has gone (at most maxMs); the sparks it left are the
// ones created meanwhile.
inline std::vector<Actor*> landing(GameDriver& game, Actor* token, int maxMs) {
    // Sparks are recycled actors: a new one may be an old one revived.
    std::vector<game::ActorHandle> before;
    for (Actor* s : game.actorsOfType(SPARK)) before.emplace_back(s);
    game::ActorHandle handle(token);
    std::vector<Actor*> sparks;
    game.waitUntil([&] { return !handle; }, maxMs);
    for (Actor* s : game.actorsOfType(SPARK))
        if (std::none_of(before.begin(), before.end(), [s](const game::ActorHandle& h) { return h.get() == s; }))
            sparks.push_back(s);
    return sparks;
}

inline double managerNum(const std::string& attribute) {
    Script script;
    return game::num(script.getValueForScene("Board_LevelManager", attribute));
}
inline void setManager(const std::string& attribute, const Value& value) {
    Script script;
    script.setValueForScene("Board_LevelManager", attribute, value);
}

}  // namespace velmora::testing
