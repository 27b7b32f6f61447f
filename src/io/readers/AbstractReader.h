#pragma once
// A resource reader: turns one resource record of its type into a new
// resource. Readers hold no state.
#include <memory>
#include <string_view>

namespace velmora {

class MbsObject;
class Resource;

class AbstractReader {
public:
    virtual ~AbstractReader() = default;
    virtual bool accepts(std::string_view typeName) const = 0;
    // `record` is a view of the accepted type.
    virtual std::shared_ptr<Resource> read(MbsObject& record) const = 0;
};

}  // namespace velmora
