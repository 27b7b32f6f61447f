#pragma once
// The table of the five infection types: their names in both languages and
// the virus help page of each. It only answers messages.
#include "behavior/ActorScript.h"
#include "utils/Value.h"

namespace game {

class InfectionTypeTable : public velmora::ActorScript {
public:
    explicit InfectionTypeTable(velmora::ActorBase* actor);

    velmora::ListPtr _VirusNamesEN;
    velmora::ListPtr _VirusNamesFR;

    // The actor type ID of the virus page of an infection type (a rule page for an unknown type).
    static int helpPageOfInfectionType(double infectionType);

    velmora::Value _customBlock_GetHelpDiplayFromInfectionType(double infectionType) const;
    std::string _customBlock_GetVirusNameFromInfectionType(double infectionType) const;

    static const velmora::ClassRecord& record();
};

}  // namespace game
