/*
 * Creates the script object behind a behaviour and fills its fields from the stored attributes.
 * The constructor only looks up the class; initScript checks the owner against the type, creates
 * the script, sets its wrapper, writes the attributes and then runs init(), which can therefore
 * read them. Where the class or the owner does not fit, an empty SceneScript is put in, so callers
 * find a script after initScript returns.
 */
#include "behavior/Behavior.h"

#include <utility>

#include "behavior/ActorBase.h"
#include "behavior/ActorScript.h"
#include "behavior/SceneScript.h"
#include "engine/Engine.h"
#include "platform/Trace.h"
#include "utils/ClassRegistry.h"
#include "utils/TextError.h"

namespace velmora {

Behavior::Behavior(Object* owner, Engine* eng, int id, std::string behaviorName, std::string className, bool isEnabled,
                   bool isDrawable, AttributeMap attrs, std::string ownerType, bool event)
    : engine(eng),
      enabled(isEnabled),
      drawable(isDrawable),
      isEvent(event),
      ID(id),
      name(std::move(behaviorName)),
      type(std::move(ownerType)),
      classname(std::move(className)),
      attributes(std::move(attrs)) {
    if (owner) parent = owner->ref();
    // Without an engine cls stays null, and initScript would then set up the empty script.
    if (engine) cls = findClass(classname);
}

Behavior::~Behavior() = default;

const ClassRecord* Behavior::findClass(const std::string& classname) {
    // The script bases are registered before any class that builds on them is looked up.
    SceneScript::record();
    ActorScript::record();
    if (const ClassRecord* r = ClassRegistry::find(classname)) return r;
    // For "game.scripts.Door" the last dot is at index 12, so "Door" is tried next. A name without
    // a dot gets no second try.
    std::size_t dot = classname.rfind('.');
    if (dot != std::string::npos) return ClassRegistry::find(std::string_view(classname).substr(dot + 1));
    return nullptr;
}

void Behavior::initScript(bool ignoreInit) {
    Object* owner = parent.get();
    auto emptyScript = [this] {
        script = std::make_unique<SceneScript>();
        script->wrapper = this;
    };
    if (!cls) {
        platform::trace("Could not init Behavior: " + name + " with " + classname);
        emptyScript();
        return;
    }
    // A null owner passes this test and the next, since dynamic_cast of null gives null; only an
    // owner of the wrong kind is turned away.
    if (type == "actor" && dynamic_cast<Engine*>(owner)) {
        platform::trace("Actor behavior " + name +
                        " failed to init because parent is scene.  Open and save the scene to resolve this error.");
        emptyScript();
        return;
    }
    if (type != "actor" && dynamic_cast<ActorBase*>(owner)) {
        platform::trace("Scene behavior " + name +
                        " failed to init because parent is actor.  Open and save the actor to resolve this error.");
        emptyScript();
        return;
    }

    std::unique_ptr<Object> made;
    if (type == "actor") {
        Value actorArg = Value::object(owner);
        made = cls->create(Args(&actorArg, 1));
    } else {
        made = cls->create();
    }
    auto* asScript = dynamic_cast<Script*>(made.get());
    if (!asScript) {
        platform::trace("Could not init Behavior: " + name + " with " + classname);
        emptyScript();
        return;
    }
    // Up to here made deletes the object on each early return, also when it is not a Script. From
    // here script owns it, so the order is to release first and then hand over the cast pointer.
    made.release();
    script.reset(asScript);
    script->wrapper = this;
    initAttributes();

    // scriptInit is set only once init() has returned normally. After ignoreInit or a TextError it
    // is left as it was, and BehaviorManager::enableBehavior runs init() for a script whose
    // scriptInit is still false.
    if (!ignoreInit) {
        try {
            script->init();
            script->scriptInit = true;
        } catch (const TextError& e) {
            platform::trace("Error in when created for behavior: " + name + "\n" + e.text());
        }
    }
}

void Behavior::initAttributes() {
    if (!script) return;
    const ClassRecord* record = ClassRegistry::of(*script);
    if (!record) return;
    bool actorScript = dynamic_cast<ActorScript*>(script.get()) != nullptr;
    for (auto& [key, attribute] : attributes) {
        Attribute& a = *attribute;
        if (a.hidden) continue;
        // The ActorScript constructor has already stored the owner in this field; writing the
        // attribute could replace it with another actor or with null.
        if (a.type == "actor" && a.fieldName == "actor" && actorScript) continue;
        // The try block sits inside the loop so that a TextError from one attribute is traced and
        // the remaining ones are still written.
        try {
            std::string field = script->toInternalName(a.fieldName);
            Value converted = a.getRealValue();
            // Stays null when an actor, region or group ID cannot be read or there is no engine,
            // and that null is written to the field like any other value.
            Value fieldValue;
            if (a.type == "actor") {
                // The owner ("thisactor") arrives as an object; an ID names a
                // live actor; null stays null.
                if (converted.isObject())
                    fieldValue = converted;
                else if (auto id = Attribute::parseID(converted); id && engine)
                    fieldValue = Value::object(engine->getActor(*id));
            } else if (a.type == "region") {
                if (auto id = Attribute::parseID(converted); id && engine) fieldValue = engine->getRegion(*id);
            } else if (a.type == "joint") {
                continue;  // joints are not handed to scripts: the field keeps its initial value
            } else if (a.type == "actorgroup") {
                if (auto id = Attribute::parseID(converted); id && engine) fieldValue = engine->getGroup(*id);
            } else if (a.type == "list") {
                // The script gets its own list, so adding or removing entries does not alter the
                // value cached in the attribute. Anything that is not a list becomes an empty one;
                // maps are treated the same way below.
                fieldValue = converted.isList() ? Value::list(*converted.asList()) : Value::list();
            } else if (a.type == "map") {
                auto copy = std::make_shared<ValueMap>();
                if (converted.isMap()) *copy = *converted.asMap();
                fieldValue = Value(copy);
            } else {
                fieldValue = converted;
            }
            record->setField(*script, field, fieldValue);
        } catch (const TextError& e) {
            platform::trace("Could not init attribute: " + a.fieldName + " - " + e.text());
        }
    }
}

}  // namespace velmora
