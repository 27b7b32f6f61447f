#pragma once
// The game's ground rules for talking to actors and reading game values.
//
// Game behaviours keep references to actors that may be gone by the time
// they are used (killed, recycled, or revived from the pool for another
// use). Every message to such an actor goes through these helpers: a
// missing, dead or recycled actor, a missing behaviour or a missing member
// answers null, and the readers below turn null into 0, false or "".
#include <string>
#include <vector>

#include "utils/Object.h"
#include "utils/Value.h"

namespace velmora {
class Actor;
class ActorBase;
class Script;
}

namespace game {

using velmora::Value;
using velmora::ValueList;

// A reference to one life of an actor: the actor answers only while it is
// alive and has not been recycled and revived since the handle was taken.
class ActorHandle {
public:
    ActorHandle() = default;
    explicit ActorHandle(velmora::Actor* actor);
    // The actor a script value names (an object reference), if any.
    static ActorHandle of(const Value& value);

    // The live actor, or nullptr.
    velmora::Actor* get() const;
    explicit operator bool() const { return get() != nullptr; }
    // The actor as a script value (null when it is gone).
    Value value() const;
    void reset() { *this = ActorHandle(); }

private:
    velmora::ObjectRef ref_;
    std::uint32_t life_ = 0;
};

// Whether the script's behaviour is attached and enabled (listeners and
// periodic tasks of the game do nothing while it is not).
bool behaviorEnabled(const velmora::Script& script);
// The live actor an actor behaviour belongs to, or nullptr.
velmora::Actor* actorOf(velmora::ActorBase* actor);

// The live actor a value names, or nullptr (null value, other object, dead or recycled actor).
velmora::Actor* liveActor(const Value& value);
// The actor itself when it is alive, else nullptr. For pointers taken this step.
velmora::Actor* liveActor(velmora::Actor* actor);

// Messages and attributes of an actor's behaviours; null when anything is missing.
Value say(const ActorHandle& actor, const std::string& behavior, const std::string& message, const ValueList& args = {});
Value say(const Value& actor, const std::string& behavior, const std::string& message, const ValueList& args = {});
Value say(velmora::Actor* actor, const std::string& behavior, const std::string& message, const ValueList& args = {});
Value shout(velmora::Actor* actor, const std::string& message, const ValueList& args = {});
Value getValue(velmora::Actor* actor, const std::string& behavior, const std::string& attribute);
void setValue(velmora::Actor* actor, const std::string& behavior, const std::string& attribute, const Value& value);

// Messages to the running scene's behaviours (nothing when no scene runs).
Value sayToScene(const std::string& behavior, const std::string& message, const ValueList& args = {});
Value shoutToScene(const std::string& message, const ValueList& args = {});

// Readers with the game's defaults: a missing or non-matching value is 0, false or "".
double num(const Value& value);
bool flag(const Value& value);
std::string text(const Value& value);

// Game attributes, read with the same defaults.
double gameNum(const std::string& name);
bool gameFlag(const std::string& name);
std::string gameText(const std::string& name);
// A list attribute; an empty new list when it is missing or not a list.
velmora::ListPtr gameList(const std::string& name);
void setGame(const std::string& name, const Value& value);

// The text of the player's language: "Langage" 0 or missing English, 1 French, else "".
std::string inLanguage(const std::string& english, const std::string& french);

// Live actors only (dead, dying and recycled ones are skipped), as of now.
std::vector<velmora::Actor*> liveActorsOfGroup(int groupID);
std::vector<velmora::Actor*> liveActorsOfType(int typeID);
// The last live actor of the type in the engine's list, or nullptr.
velmora::Actor* lastLiveActorOfType(int typeID);

// A time in seconds that a timed task can wait for: a number, not below 0,
// and within a task's longest delay (its milliseconds are an int).
bool isWaitableSeconds(double seconds);

}  // namespace game
