/*
 * Declares the reader for actor types; accepts matches the exact record name, and the cast in read
 * relies on it.
 */
#pragma once
#include "io/readers/AbstractReader.h"
#include "models/resource/ActorType.h"

namespace velmora {

class ActorTypeReader : public AbstractReader {
public:
    bool accepts(std::string_view typeName) const override { return typeName == "MbsActorType"; }
    std::shared_ptr<Resource> read(MbsObject& record) const override;
};

}  // namespace velmora
