#pragma once
// Attribute: one typed attribute value of a behaviour, as stored in the game
// data, and its conversion (by the type tag) into the value the behaviour's
// script receives.
#include <optional>
#include <string>
#include <string_view>

#include "utils/Object.h"
#include "utils/Value.h"

namespace velmora {

class Attribute {
public:
    // parent: the owner the text "thisactor" stands for (null for a definition).
    Attribute(int ID, std::string fieldName, std::string fullName, Value value, std::string type,
              Object* parent, bool hidden);

    int ID;
    std::string fieldName;  // the script field, mapped through the script's name map
    std::string fullName;   // display name
    std::string type;       // the type tag
    std::string defaultValue;
    Value value;      // as stored
    Value realValue;  // cache of the converted value (null: not converted yet)
    ObjectRef parent;
    bool hidden;

    // The converted value (cached once it is not null):
    //   "int" "float" "number" "bool" "boolean" "color" "text" "actorgroup"
    //   "control" "effect" "animation" "game-attribute" "joint" "region": as stored;
    //   "sound" "actortype" "font": the resource of that ID and kind (null, -1
    //     or another kind: null);
    //   "scene": the scene definition of that ID;
    //   "list" / "map": as stored, a new empty one for null or "";
    //   "actor": the actor ID (null stays null, a text that is not a number
    //     is null), or the owner for "thisactor";
    //   any other tag: null.
    Value getRealValue();

    // A stored value read as an integer ID the way the game data writes
    // them ("12", 12, 12.0); nullopt for null or anything that is not a number.
    static std::optional<int> parseID(const Value& v);

    static constexpr std::string_view THIS_ACTOR = "thisactor";
};

}  // namespace velmora
