#pragma once
// The infection-type label: fades in showing the level's infection type.
#include <string>

#include "behavior/ActorScript.h"

namespace game {

class InfectionLabel : public velmora::ActorScript {
public:
    explicit InfectionLabel(velmora::ActorBase* actor) : ActorScript(actor) {}

    double _VirusType = 0;

    void init() override;
    // The label's animation name of an infection type.
    static std::string lookOf(double type);
    static const velmora::ClassRecord& record();
};

}  // namespace game
