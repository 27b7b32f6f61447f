#pragma once
// A registry of record-format types: a type's typecode is its position.
// Every registry starts with the six primitive types and the three header
// records (typecodes 0 to 8).
#include <optional>
#include <unordered_map>
#include <vector>

namespace velmora {

class MbsType;

class MbsTypedefSet {
public:
    MbsTypedefSet();
    virtual ~MbsTypedefSet() = default;
    MbsTypedefSet(const MbsTypedefSet&) = delete;
    MbsTypedefSet& operator=(const MbsTypedefSet&) = delete;

    const std::vector<const MbsType*>& getTypes() const { return types; }
    // Null when the typecode is negative or past the last type.
    const MbsType* getType(int typecode) const;
    // No value for a type not in the registry.
    std::optional<int> getTypecode(const MbsType* type) const;
    // The schema hash that files of this registry carry; the base schema has 0.
    virtual int getHash() const { return 0; }
    // The nine types every registry starts with.
    static const std::vector<const MbsType*>& basicTypes();

protected:
    // Appends the schema's own record types; then the typecodes are numbered.
    virtual void addTypes() {}
    // Runs addTypes and numbers the types; called once by each concrete registry's constructor.
    void build();

    std::vector<const MbsType*> types;
    std::unordered_map<const MbsType*, int> typecodes;
};

}  // namespace velmora
