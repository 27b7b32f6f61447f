/*
 * Passes a behaviour script's requests on to the owning actor's BehaviorManager: messages go to
 * all of the actor's enabled behaviours, attribute reads and writes to the one that is named.
 * Without an actor, messages and reads give a null Value and writes do nothing.
 */
#include "behavior/ActorScript.h"

#include "behavior/Behavior.h"
#include "utils/ClassInfo.h"

namespace velmora {

ActorScript::ActorScript(ActorBase* owner) : actor(owner) {}

const ClassRecord& ActorScript::record() {
    static const ClassRecord& r = ClassInfo<ActorScript>("ActorScript")
                                      .base(Script::record())
                                      .constructor<ActorBase*>()
                                      .field("actor", &ActorScript::actor)
                                      .registerClass();
    return r;
}

// Behavior::initScript sets wrapper after the script is constructed and before init() runs, so
// this has its effect from init() on.
void ActorScript::disableThisBehavior() {
    if (wrapper && actor) actor->disableBehavior(wrapper->name);
}

Value ActorScript::shout(const std::string& msg, const ValueList& args) {
    return actor ? actor->behaviors.call(msg, args) : Value();
}

Value ActorScript::getValue(const std::string& behaviorName, const std::string& attributeName) {
    return actor ? actor->behaviors.getAttribute(behaviorName, attributeName) : Value();
}

void ActorScript::setValue(const std::string& behaviorName, const std::string& attributeName, const Value& value) {
    if (actor) actor->behaviors.setAttribute(behaviorName, attributeName, value);
}

}  // namespace velmora
