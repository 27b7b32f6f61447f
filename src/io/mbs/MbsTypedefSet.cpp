/*
 * Keeps types and typecodes in step in both directions: the vector gives the type at a code, and
 * the map gives the code of a type. The constructor registers the basic types alone, while build
 * starts again from them, lets addTypes append and then renumbers the whole list.
 */
#include "io/mbs/MbsTypedefSet.h"

#include "io/mbs/MbsRecords.h"
#include "io/mbs/MbsTypes.h"

namespace velmora {

const std::vector<const MbsType*>& MbsTypedefSet::basicTypes() {
    static const std::vector<const MbsType*> basic = [] {
        // The header records are initialised before their type pointers are collected; the static
        // list makes this run once, on the first call.
        MbsHeader::initializeType();
        MbsTypeInfo::initializeType();
        MbsFieldInfo::initializeType();
        return std::vector<const MbsType*>{&MbsTypes::BOOLEAN, &MbsTypes::INTEGER, &MbsTypes::FLOAT,
                                           &MbsTypes::STRING,  &MbsTypes::LIST,    &MbsTypes::DYNAMIC,
                                           MbsHeader::mbsType(), MbsTypeInfo::mbsType(), MbsFieldInfo::mbsType()};
    }();
    return basic;
}

MbsTypedefSet::MbsTypedefSet() {
    types = basicTypes();
    for (std::size_t i = 0; i < types.size(); ++i) typecodes[types[i]] = static_cast<int>(i);
}

// Runs from the derived class's constructor, because a virtual call made in this base constructor
// would not reach the derived addTypes.
void MbsTypedefSet::build() {
    types = basicTypes();
    addTypes();
    typecodes.clear();
    for (std::size_t i = 0; i < types.size(); ++i) typecodes[types[i]] = static_cast<int>(i);
}

const MbsType* MbsTypedefSet::getType(int typecode) const {
    if (typecode < 0 || typecode >= static_cast<int>(types.size())) return nullptr;
    return types[static_cast<std::size_t>(typecode)];
}

std::optional<int> MbsTypedefSet::getTypecode(const MbsType* type) const {
    auto it = typecodes.find(type);
    if (it == typecodes.end()) return std::nullopt;
    return it->second;
}

}  // namespace velmora
