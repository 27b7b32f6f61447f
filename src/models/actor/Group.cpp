/*
 * Keeps a group's members and its printable label.
 */
#include "models/actor/Group.h"

#include <algorithm>

namespace velmora {

// sID reads the member name, because groupName is already moved from.
Group::Group(int id, std::string groupName)
    : name(std::move(groupName)), ID(id), sID("[Group " + std::to_string(id) + "," + name + "]") {}

void Group::addChild(Actor* actor) { list.push_back(actor); }

void Group::removeChild(Actor* actor) { std::erase(list, actor); }

}  // namespace velmora
