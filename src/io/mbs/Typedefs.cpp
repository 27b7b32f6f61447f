#include "io/mbs/Typedefs.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "io/mbs/MbsRecords.h"

namespace velmora {
namespace {

// The whole schema as one text: names, parents, fields, kinds and typecodes.
// Its fingerprint is pinned below, so that a change to the schema cannot go
// unnoticed while files keep the old hash.
#define MBS_SCHEMA_FIELD_TEXT(name, Cap, Kind, Arg) #name ":" #Kind ":" #Arg ";"
#define MBS_SCHEMA_RECORD_TEXT(Class, UPPER, code, Parent) #Class "<" #Parent "#" #code "{" MBS_FIELDS_##Class(MBS_SCHEMA_FIELD_TEXT) "}"
constexpr std::string_view kSchemaText = MBS_ALL_RECORDS(MBS_SCHEMA_RECORD_TEXT);

constexpr std::uint32_t fingerprint(std::string_view text) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

// The schema that files with hash 0x86C42C6A are written with. Changing the
// schema means files need a new hash: change Typedefs::HASH and this together.
constexpr std::uint32_t kSchemaFingerprint = 0xd6ba2b78u;
static_assert(fingerprint(kSchemaText) == kSchemaFingerprint,
              "the game-data schema changed: give its files a new Typedefs::HASH and pin the new fingerprint");

// Typecodes 9 to 54 must each be used once.
#define MBS_TYPECODE_OF(Class, UPPER, code, Parent) code,
constexpr bool typecodesAreDense() {
    int codes[] = {MBS_GAME_RECORDS(MBS_TYPECODE_OF)};
    bool seen[Typedefs::TYPE_COUNT] = {};
    for (int c : codes) {
        if (c < 9 || c >= Typedefs::TYPE_COUNT || seen[c]) return false;
        seen[c] = true;
    }
    return std::size(codes) == Typedefs::TYPE_COUNT - 9;
}
static_assert(typecodesAreDense(), "the game-data records must use typecodes 9 to 54, each once");

}  // namespace

Typedefs::Typedefs() { build(); }

const Typedefs& Typedefs::get() {
    static const Typedefs instance;
    return instance;
}

void Typedefs::addTypes() {
    std::vector<const MbsType*> records(TYPE_COUNT - 9, nullptr);
#define MBS_REGISTER(Class, UPPER, code, Parent) records[code - 9] = Class::mbsType();
    MBS_GAME_RECORDS(MBS_REGISTER)
#undef MBS_REGISTER
    types.insert(types.end(), records.begin(), records.end());
}

}  // namespace velmora
