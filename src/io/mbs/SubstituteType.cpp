/*
 * Builds a record type from stored names, then links it to the types those names refer to. The
 * constructor copies the fields, and mapTypes later fills in the parent and the field types.
 */
#include "io/mbs/SubstituteType.h"

#include <memory>

namespace velmora {

SubstituteType::SubstituteType(std::string name, std::string parentName, const std::vector<SubstituteField>& fields,
                               int size)
    : ComposedType(std::move(name)), parentName_(std::move(parentName)) {
    for (const SubstituteField& f : fields) adoptField(std::make_unique<SubstituteField>(f));
    // The stored size is taken as given, not worked out here from the fields.
    size_ = size;
}

// A second call replaces the earlier links, and a name the map lacks resets its link to null.
void SubstituteType::mapTypes(const std::map<std::string, const MbsType*>& map) {
    auto parent = map.find(parentName_);
    setParent(parent != map.end() && parent->second->isComposed() ? static_cast<const ComposedType*>(parent->second)
                                                                   : nullptr);
    for (auto& f : ownedFields()) {
        auto* field = static_cast<SubstituteField*>(f.get());
        auto it = map.find(field->getTypeName());
        field->setType(it != map.end() ? it->second : nullptr);
    }
}

}  // namespace velmora
