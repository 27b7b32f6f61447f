#pragma once
// ActorScript: the base of an actor's behaviour classes; knows its actor.
#include "behavior/Script.h"

namespace velmora {

class ActorScript : public Script {
public:
    explicit ActorScript(ActorBase* actor);

    ActorBase* actor;  // the owning actor (it owns this script through its behaviours)

    ActorBase* ownActor() const override { return actor; }
    void disableThisBehavior() override;

    // The own actor's behaviours.
    Value shout(const std::string& msg, const ValueList& args = {});
    Value getValue(const std::string& behaviorName, const std::string& attributeName);
    void setValue(const std::string& behaviorName, const std::string& attributeName, const Value& value);

    static const ClassRecord& record();
};

}  // namespace velmora
