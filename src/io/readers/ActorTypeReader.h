#pragma once
#include <functional>

#include "io/readers/AbstractReader.h"
#include "models/resource/ActorType.h"

namespace velmora {

class MbsSnippet;
template <class T>
class MbsList;

class ActorTypeReader : public AbstractReader {
public:
    bool accepts(std::string_view typeName) const override { return typeName == "MbsActorType"; }
    std::shared_ptr<Resource> read(MbsObject& record) const override;

    // SEAM: the behaviour reader: the behaviour values of a snippet list
    // (by behaviour ID text), and a new attachment of a behaviour with no
    // attribute values (the type's own event sheet). Until set, actor types
    // carry no behaviour values.
    static std::function<ActorType::BehaviorValues(MbsList<MbsSnippet>& snippets)> readBehaviors;
    static std::function<std::shared_ptr<BehaviorInstance>(int behaviorID)> newBehaviorInstance;
    static void resetStatics();
};

}  // namespace velmora
