#pragma once
// Behavior: a behaviour definition (no owner, built from the game data) or a
// live behaviour of one owner (an actor, or the engine for the scene) with
// its own attribute copies and, once started, its script object.
#include <map>
#include <memory>
#include <string>

#include "behavior/Attribute.h"
#include "utils/Object.h"

namespace velmora {

class ClassRecord;
class Engine;
class Script;

// Attributes by attribute ID as decimal text.
using AttributeMap = std::map<std::string, std::shared_ptr<Attribute>>;

class Behavior : public Object {
public:
    // With an engine the script class is looked up by classname (the full
    // dotted name, then its last part); without one nothing is resolved.
    Behavior(Object* parent, Engine* engine, int ID, std::string name, std::string classname, bool enabled,
             bool drawable, AttributeMap attributes, std::string type, bool isEvent);
    ~Behavior() override;

    ObjectRef parent;  // the owner (weak); empty in a definition
    Engine* engine;
    bool enabled;
    bool drawable;
    bool isEvent;
    int ID;
    std::string name;
    std::string type;  // "actor" or "scene"
    std::string classname;
    const ClassRecord* cls = nullptr;
    std::unique_ptr<Script> script;
    AttributeMap attributes;

    // Creates the script, writes the attributes into it and, unless
    // ignoreInit, runs its init(). A class that cannot be found or an owner
    // of the wrong kind leaves an empty SceneScript (traced).
    void initScript(bool ignoreInit = false);
    // Writes every attribute that is not hidden into the script's fields.
    void initAttributes();

    // Finds the script class of a dotted class name, or nullptr.
    static const ClassRecord* findClass(const std::string& classname);
};

}  // namespace velmora
