#pragma once
// Behaviour definitions read from their records: a Behavior with no owner and
// no engine (so no script class is resolved) and its Attributes, each with
// its default value read by type (AttributeValues). Under an event sheet
// every attribute is hidden.
#include <memory>

namespace velmora {

class Attribute;
class Behavior;
class MbsAttributeDef;
class MbsSnippetDef;

class BehaviorReader {
public:
    static std::shared_ptr<Behavior> readBehavior(MbsSnippetDef& def);
    static std::shared_ptr<Attribute> readAttribute(MbsAttributeDef& def, bool attachedEvent);
};

}  // namespace velmora
