#pragma once
// The registry of the game-data schema: 55 typecodes (six primitives, three
// header records, 46 game-data records) and the schema hash every game-data
// file carries.
#include "io/mbs/MbsTypedefSet.h"

namespace velmora {

class Typedefs : public MbsTypedefSet {
public:
    static constexpr int HASH = static_cast<int>(0x86C42C6Au);
    static constexpr int TYPE_COUNT = 55;

    // The one registry, built on first use and shared by every reader.
    static const Typedefs& get();
    int getHash() const override { return HASH; }

protected:
    void addTypes() override;

private:
    Typedefs();
};

}  // namespace velmora
