#pragma once
// A record type described by a file's own type table rather than by the
// registry: built from the stored name, parent name, fields and size, then
// linked to the table's other types by name (mapTypes). It has no view class,
// so no record of it can be viewed (createInstance refuses).
#include <map>
#include <string>
#include <vector>

#include "io/mbs/ComposedType.h"
#include "io/mbs/SubstituteField.h"

namespace velmora {

class SubstituteType : public ComposedType {
public:
    // Keeps a copy of the fields.
    SubstituteType(std::string name, std::string parentName, const std::vector<SubstituteField>& fields, int size);

    const std::string& getParentName() const { return parentName_; }
    // The parent is the map's entry for the parent name when it is a record
    // type, else none; each field's type is the map's entry for its type name, else none.
    void mapTypes(const std::map<std::string, const MbsType*>& map);

private:
    std::string parentName_;
};

}  // namespace velmora
