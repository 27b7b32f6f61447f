#pragma once
// Attribute values of the behaviour records read into the runtime's values.
// Values are handed over as stored: only the attribute types "list" and "map"
// are converted here (into a list, and a map keyed by text); every other
// type's value is the primitive the record holds, or, for a stored list or
// record, an MbsStoredValue object. Maps of attribute values are keyed by the
// attribute ID as text ("3"); a later entry with the same key replaces the
// earlier one.
#include <string>

#include "behavior/BehaviorInstance.h"
#include "io/mbs/MbsRecords.h"
#include "utils/Value.h"

namespace velmora {

class AttributeValues {
public:
    // A value read from a dynamic field, as stored.
    static Value fromDynamic(const MbsDynamic& value);

    // The enabled attachments of a snippet list by behaviour ID as text, in
    // stored order (a later attachment of the same behaviour replaces the
    // earlier one in its place); disabled ones are left out.
    static BehaviorInstanceMap readBehaviors(MbsList<MbsSnippet>& list);
    // The values of one attached behaviour: attribute ID as text -> value.
    static MapPtr readBehaviorProperties(MbsList<MbsAttribute>& list);
    static Value readAttribute(const std::string& type, const MbsAttribute& attribute);
    static Value readAttributeDef(const std::string& type, const MbsAttributeDef& def);
    // A list of dynamic values as a list of values (elements as stored); null for null.
    static Value readList(MbsDynamicList* list);
    // A list of map elements as a map from key to value; null for null.
    // Entries holding a dynamic list become lists, entries holding map
    // elements become nested maps. Nesting is bounded (MbsReader::MAX_NESTING).
    static Value readMap(MbsList<MbsMapElement>* list);

private:
    static Value typedValue(const std::string& type, const MbsDynamic& stored);
};

}  // namespace velmora
