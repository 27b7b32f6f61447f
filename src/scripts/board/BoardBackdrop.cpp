/*
 * Drives two scene layers by timed fades. init starts a pulse of one layer that repeats every four
 * seconds, and an update listener that keeps the other layer's alpha in step with the game
 * attribute InfectionRatio while _play is on. The confirmation of the intro turns _play on;
 * victory or defeat turns it off and fades the layer fully in or out.
 */
#include "scripts/board/BoardBackdrop.h"

#include <cmath>

#include "behavior/Behavior.h"
#include "behavior/Script.h"
#include "scripts/common/GameTools.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

using velmora::Script;
using velmora::Value;

namespace {
// The same time in two units: the fade of one pulse lasts until the next pulse starts, so the two
// values must change together.
constexpr double PULSE_MS = 4000;
constexpr double PULSE_SECONDS = 4;
constexpr double FOLLOW_SECONDS = 0.1;
}  // namespace

bool BoardBackdrop::enabled() const { return behaviorEnabled(*this); }

void BoardBackdrop::pulse(int lowestPercent) {
    layers_.fade(_RandomFadingLayer, Script::randomInt(lowestPercent, 100) / 100.0, PULSE_SECONDS);
}

void BoardBackdrop::init() {
    _play = false;
    pulse(60);
    Script::runPeriodically(PULSE_MS, [this](velmora::TimedTask&) {
        if (enabled()) pulse(30);
    });
    addWhenUpdatedListener(nullptr, [this](double, velmora::ListenerList<double>&) {
        if (enabled() && _play)
            layers_.fade(_sceneFade, alphaForRatio(Script::getGameAttribute("InfectionRatio")), FOLLOW_SECONDS);
    });
}

double BoardBackdrop::alphaForRatio(const Value& ratio) {
    if (!ratio.isNumber() || std::isnan(ratio.toFloat())) return 1;
    const double r = ratio.toFloat();
    // A bound belongs to the band above it: 3 infected cards of 12 give 0.25, so alpha 0.5, and a
    // ratio of exactly 0.2 gives 0.5 as well.
    if (r < 0.2) return 1;
    if (r < 0.4) return 0.5;
    if (r < 0.75) return 0.25;
    return 0;
}

void BoardBackdrop::_customEvent_ButtonOk() { _play = true; }

void BoardBackdrop::_customEvent_Victory() {
    // Off before the fade, or the next update would replace the final alpha with the one for the
    // ratio.
    _play = false;
    layers_.fade(_sceneFade, 1, FOLLOW_SECONDS);
}

void BoardBackdrop::_customEvent_Looser() {
    _play = false;
    layers_.fade(_sceneFade, 0, FOLLOW_SECONDS);
}

const velmora::ClassRecord& BoardBackdrop::record() {
    using T = BoardBackdrop;
    auto event = [](void (T::*fn)()) {
        return [fn](T& self, velmora::Args) {
            (self.*fn)();
            return Value();
        };
    };
    static const velmora::ClassRecord& r = velmora::ClassInfo<T>("BoardBackdrop")
                                               .base(velmora::SceneScript::record())
                                               .field("_play", &T::_play, "play")
                                               .field("_sceneFade", &T::_sceneFade, "sceneFade")
                                               .field("_RandomFadingLayer", &T::_RandomFadingLayer, "RandomFadingLayer")
                                               .rawMethod("_customEvent_ButtonOk", event(&T::_customEvent_ButtonOk))
                                               .rawMethod("_customEvent_Victory", event(&T::_customEvent_Victory))
                                               .rawMethod("_customEvent_Looser", event(&T::_customEvent_Looser))
                                               .registerClass();
    return r;
}

}  // namespace game
