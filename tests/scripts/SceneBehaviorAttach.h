#pragma once
// Attaches one of the game's scene behaviours to the running scene, with
// attribute values by name, as a scene's data would: for behaviours whose
// scenes belong to other content, or values the scene data does not hold.
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "behavior/Attribute.h"
#include "behavior/Behavior.h"
#include "behavior/Script.h"
#include "engine/Engine.h"
#include "io/Data.h"

namespace velmora::testing {

inline Behavior* attachSceneBehavior(int definitionID, const std::vector<std::pair<std::string, Value>>& values = {}) {
    Engine* engine = Script::engine;
    std::shared_ptr<Behavior> definition = Data::get().behaviors.get(definitionID);
    if (!engine || !definition) throw std::logic_error("no behaviour " + std::to_string(definitionID) + " to attach");
    AttributeMap attributes;
    for (const auto& [name, value] : values) {
        bool found = false;
        for (const auto& [id, a] : definition->attributes) {
            if (a->fieldName != name && a->fullName != name) continue;
            attributes[id] = std::make_shared<Attribute>(a->ID, a->fieldName, a->fullName, value, a->type, engine, a->hidden);
            found = true;
        }
        if (!found) throw std::logic_error(definition->name + " has no attribute " + name);
    }
    auto behavior = std::make_shared<Behavior>(engine, engine, definition->ID, definition->name, definition->classname,
                                               true, false, std::move(attributes), definition->type, definition->isEvent);
    engine->behaviors.add(behavior);
    behavior->initScript();
    return behavior.get();
}

}  // namespace velmora::testing
