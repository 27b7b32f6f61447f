/*
 * Turns stored behaviour records into runtime objects. readBehavior copies the record's own
 * fields, passes each attribute record through readAttribute, and hands the finished map to a new
 * Behavior whose first two arguments stay null.
 */
#include "io/BehaviorReader.h"

#include <string>
#include <utility>

#include "behavior/Attribute.h"
#include "behavior/Behavior.h"
#include "io/AttributeValues.h"
#include "io/mbs/MbsRecords.h"

namespace velmora {

std::shared_ptr<Behavior> BehaviorReader::readBehavior(MbsSnippetDef& def) {
    const int id = def.getId();
    std::string name = def.getName();
    std::string classname = def.getClassname();
    const bool attachedEvent = def.getAttachedEvent();
    std::string type = def.getType();
    AttributeMap attributes;
    MbsList<MbsAttributeDef>& list = def.getAttributes();
    for (int i = 0, n = list.length(); i < n; ++i) {
        MbsAttributeDef& a = list.getNextObject();
        std::shared_ptr<Attribute> attribute = readAttribute(a, attachedEvent);
        // The key is the ID in decimal text, so ID 7 is stored under "7" and a repeated ID
        // replaces the earlier attribute. std::move is only a cast here, so reading the ID in the
        // same call is fine.
        attributes.insert_or_assign(std::to_string(attribute->ID), std::move(attribute));
    }
    return std::make_shared<Behavior>(nullptr, nullptr, id, std::move(name), std::move(classname), true, true,
                                      std::move(attributes), std::move(type), attachedEvent);
}

std::shared_ptr<Attribute> BehaviorReader::readAttribute(MbsAttributeDef& def, bool attachedEvent) {
    const int id = def.getId();
    std::string name = def.getName();
    std::string fullName = def.getFullname();
    const bool hidden = attachedEvent || def.getHidden();
    std::string type = def.getType();
    // The type picks how the default is read, so this must come before type is moved into the
    // Attribute.
    Value value = AttributeValues::readAttributeDef(type, def);
    return std::make_shared<Attribute>(id, std::move(name), std::move(fullName), std::move(value), std::move(type),
                                       nullptr, hidden);
}

}  // namespace velmora
