/*
 * Fades the label in over half a second and gives it the animation that matches the infection
 * type, which it asks of the scene's Board_LevelManager once, at start.
 */
#include "scripts/infection/InfectionLabel.h"

#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "utils/ClassInfo.h"
#include "utils/motion/Easing.h"

namespace game {

// The comparisons are exact, so a value outside 0 to 4, or a fraction such as 2.5, falls through
// to "Normal".
std::string InfectionLabel::lookOf(double type) {
    if (type == 0) return "Worrying";
    if (type == 1) return "Resistant";
    if (type == 2) return "Widespread";
    if (type == 3) return "Serious";
    if (type == 4) return "Insidious";
    return "Normal";
}

void InfectionLabel::init() {
    velmora::Actor* self = liveActor(actorOf(actor));
    if (!self) return;
    self->setAlpha(0);
    self->fadeTo(1, 0.5, velmora::Easing::linear);
    _VirusType = num(game::sayToScene("Board_LevelManager", "_customBlock_GetInfectionType"));
    self->setAnimation(lookOf(_VirusType));
}

const velmora::ClassRecord& InfectionLabel::record() {
    // The static reference makes the registration run once, on the first call.
    static const velmora::ClassRecord& r = velmora::ClassInfo<InfectionLabel>("InfectionLabel")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .field("_VirusType", &InfectionLabel::_VirusType, "VirusType")
                                               .registerClass();
    return r;
}

}  // namespace game
