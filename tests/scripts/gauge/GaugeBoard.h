#pragma once
// A board with its syringe gauge, for the gauge's and the medals' tests:
// the gauge is created where the board's intro character puts it, once the
// cards are dealt (the medal targets depend on the deal).
#include "behavior/Script.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "models/scene/Layer.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {

constexpr int GAUGE_TYPE = 453, GRADUATION_TYPE = 459, STAR_TYPE = 486;
constexpr double GAUGE_X = 501, GAUGE_Y = 36;
// Board 0 deals 4 pairs: bronze 5, silver 7, gold 10.
constexpr int BOARD_0 = 140;
constexpr double BRONZE_0 = 5, SILVER_0 = 7, GOLD_0 = 10;

inline GameDriver::Options board(int scene = BOARD_0) {
    GameDriver::Options options;
    options.startScene = scene;
    return options;
}

inline Actor* placeGauge(GameDriver& game) {
    game.runFor(200);
    auto* layer = dynamic_cast<Layer*>(Script::engine->layers.getLayerByName("TILES"));
    return Script::createRecycledActorOnLayer(Script::getActorType(GAUGE_TYPE), GAUGE_X, GAUGE_Y, layer);
}

inline Value gaugeSay(Actor* gauge, const std::string& message, const ValueList& args = {}) {
    return game::say(gauge, "Syringe_Code", message, args);
}
inline double gaugeNum(Actor* gauge, const std::string& field) {
    return game::num(game::getValue(gauge, "Syringe_Code", field));
}
inline Value level(const std::string& message, const ValueList& args = {}) {
    return game::sayToScene("Level_Number", message, args);
}

}  // namespace velmora::testing
