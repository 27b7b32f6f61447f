/*
 * Declares the sound reader; the records it accepts are named MbsMusic, not after sounds.
 */
#pragma once
#include "io/readers/AbstractReader.h"

namespace velmora {

class SoundReader : public AbstractReader {
public:
    bool accepts(std::string_view typeName) const override { return typeName == "MbsMusic"; }
    std::shared_ptr<Resource> read(MbsObject& record) const override;
};

}  // namespace velmora
