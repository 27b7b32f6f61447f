/*
 * Stands between the behaviours and the engine: a call first settles whether its target can still
 * answer, then forwards the request or gives a neutral result. Pointers, script values and handles
 * all narrow down to one liveness test, alive(), so the rule for a usable actor is kept in a
 * single place. No state is held apart from what a handle stores; the engine and the game
 * attributes are looked up afresh on each call.
 */
#include "scripts/common/GameTools.h"

#include <cmath>
#include <limits>

#include "behavior/Behavior.h"
#include "behavior/Script.h"
#include "engine/ActorRegistry.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "models/resource/ActorType.h"
#include "models/actor/Group.h"

namespace game {

using velmora::Actor;

namespace {

velmora::Engine* engine() { return velmora::Script::engine; }

// Null is ruled out first, since the other two tests read through the pointer.
bool alive(const Actor* actor) { return actor && !actor->destroyed && actor->isAlive(); }

}  // namespace

// An actor that is not alive leaves the handle empty, and it stays empty even if that actor is
// revived later.
ActorHandle::ActorHandle(Actor* actor) {
    if (!alive(actor)) return;
    ref_ = actor->ref();
    life_ = actor->life;
}

ActorHandle ActorHandle::of(const Value& value) {
    return ActorHandle(value.isObject() ? value.objectAs<Actor>() : nullptr);
}

Actor* ActorHandle::get() const {
    Actor* actor = ref_.as<Actor>();
    // The pointer alone cannot tell two lives apart: a handle taken in life 3 gives nullptr once
    // the same object is back in life 4, although it is alive again.
    return alive(actor) && actor->life == life_ ? actor : nullptr;
}

Value ActorHandle::value() const {
    Actor* actor = get();
    return actor ? Value::object(actor) : Value();
}

bool behaviorEnabled(const velmora::Script& script) { return script.wrapper && script.wrapper->enabled; }

Actor* actorOf(velmora::ActorBase* actor) { return liveActor(dynamic_cast<Actor*>(actor)); }

Actor* liveActor(const Value& value) { return value.isObject() ? liveActor(value.objectAs<Actor>()) : nullptr; }

Actor* liveActor(Actor* actor) { return alive(actor) ? actor : nullptr; }

// The life comparison happens in get() only; the plain pointer passed on can be tested for being
// alive, not for being the same life.
Value say(const ActorHandle& actor, const std::string& behavior, const std::string& message, const ValueList& args) {
    return say(actor.get(), behavior, message, args);
}

Value say(const Value& actor, const std::string& behavior, const std::string& message, const ValueList& args) {
    return say(liveActor(actor), behavior, message, args);
}

Value say(Actor* actor, const std::string& behavior, const std::string& message, const ValueList& args) {
    actor = liveActor(actor);
    return actor ? actor->say(behavior, message, args) : Value();
}

Value shout(Actor* actor, const std::string& message, const ValueList& args) {
    actor = liveActor(actor);
    return actor ? actor->shout(message, args) : Value();
}

Value getValue(Actor* actor, const std::string& behavior, const std::string& attribute) {
    actor = liveActor(actor);
    return actor ? actor->getValue(behavior, attribute) : Value();
}

void setValue(Actor* actor, const std::string& behavior, const std::string& attribute, const Value& value) {
    // The assignment inside the condition is intended: a write to an actor that is gone is
    // silently dropped.
    if ((actor = liveActor(actor))) actor->setValue(behavior, attribute, value);
}

Value sayToScene(const std::string& behavior, const std::string& message, const ValueList& args) {
    return engine() ? engine()->say(behavior, message, args) : Value();
}

Value shoutToScene(const std::string& message, const ValueList& args) {
    return engine() ? engine()->shout(message, args) : Value();
}

// Nothing is converted between kinds: the string "5" reads as 0 here, and the number 1 reads as
// false in flag().
double num(const Value& value) { return value.isNumber() ? value.toFloat() : 0.0; }

bool flag(const Value& value) { return value.isBool() && value.toBool(); }

std::string text(const Value& value) { return value.isString() ? value.asString() : std::string(); }

double gameNum(const std::string& name) { return num(velmora::Script::getGameAttribute(name)); }

bool gameFlag(const std::string& name) { return flag(velmora::Script::getGameAttribute(name)); }

std::string gameText(const std::string& name) { return text(velmora::Script::getGameAttribute(name)); }

velmora::ListPtr gameList(const std::string& name) {
    Value v = velmora::Script::getGameAttribute(name);
    if (v.isList() && v.asList()) return v.asList();
    // This fallback list is not stored under the name, so items added to it reach the game only if
    // the caller passes it to setGame().
    return Value::list().asList();
}

void setGame(const std::string& name, const Value& value) { velmora::Script::setGameAttribute(name, value); }

std::string inLanguage(const std::string& english, const std::string& french) {
    Value lang = velmora::Script::getGameAttribute("Langage");
    if (!lang.isNumber()) return english;
    const double n = lang.toFloat();
    if (n == 0) return english;
    if (n == 1) return french;
    return std::string();
}

std::vector<Actor*> liveActorsOfGroup(int groupID) {
    std::vector<Actor*> out;
    if (!engine() || !engine()->actors) return out;
    velmora::Group* group = engine()->actors->getGroup(groupID);
    if (!group) return out;
    // Copying into a separate vector lets a caller end or create actors while walking the result;
    // an actor may die during that walk, so test it again before use.
    for (Actor* a : group->list)
        if (alive(a)) out.push_back(a);
    return out;
}

std::vector<Actor*> liveActorsOfType(int typeID) {
    std::vector<Actor*> out;
    if (!engine()) return out;
    auto* type = velmora::Script::getActorType(typeID).objectAs<velmora::ActorType>();
    if (!type) return out;
    for (Actor* a : engine()->getActorsOfType(type))
        if (alive(a)) out.push_back(a);
    return out;
}

Actor* lastLiveActorOfType(int typeID) {
    auto all = liveActorsOfType(typeID);
    // back() on an empty vector is undefined, hence the test.
    return all.empty() ? nullptr : all.back();
}

bool isWaitableSeconds(double seconds) {
    // With a 32-bit int this is 2147483.647 seconds: 2147483 passes, 2147484 does not. NaN and
    // infinities are refused by isfinite().
    constexpr double longest = std::numeric_limits<int>::max() / 1000.0;
    return std::isfinite(seconds) && seconds >= 0 && seconds <= longest;
}

}  // namespace game
