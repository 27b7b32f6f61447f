#pragma once
// Group: the run-time form of an actor group of the game model for one scene:
// its ID, its name and the actors placed in it, in the order they joined.
//
// A group never holds a destroyed actor: the registry takes an actor out of
// its group when it removes it. Dead and recycled actors stay members (a
// recycled actor comes back with the same membership); walkers skip them.
#include <string>
#include <vector>

#include "utils/ClassRecord.h"
#include "utils/Object.h"

namespace velmora {

class Actor;

class Group : public Object {
public:
    Group(int ID, std::string name);

    std::vector<Actor*> list;
    std::string name;
    int ID;
    std::string sID;  // "[Group " + ID + "," + name + "]"

    // Appends the actor (no test whether it is already a member).
    void addChild(Actor* actor);
    // Takes every occurrence of the actor out of the list, keeping the others' order.
    void removeChild(Actor* actor);
    std::string toString() const override { return sID; }
    // The by-name record ("Group"): list, name, ID, sID; addChild, removeChild, toString.
    static const ClassRecord& record();
};

}  // namespace velmora
