/*
 * Declares the background reader; which kind of background results is decided in read, not by the
 * type name.
 */
#pragma once
#include "io/readers/AbstractReader.h"

namespace velmora {

class BackgroundReader : public AbstractReader {
public:
    bool accepts(std::string_view typeName) const override { return typeName == "MbsBackground"; }
    std::shared_ptr<Resource> read(MbsObject& record) const override;
};

}  // namespace velmora
