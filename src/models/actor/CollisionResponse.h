#pragma once
// CollisionResponse: the script API's way to name a collision response for a
// pair of sides. A side is an actor type (its groupID counts), a run-time
// group (its ID counts) or anything else (-1). The texts live in Collision's
// response table, stored both ways round.
#include <string>
#include <variant>

namespace velmora {

class ActorType;
class Group;

class CollisionResponse {
public:
    using Side = std::variant<std::monostate, const ActorType*, const Group*>;

    // The group ID a side stands for; a null type or group counts as anything else.
    static int groupOf(const Side& side);
    static void add(const Side& a, const Side& b, const std::string& response);
};

}  // namespace velmora
