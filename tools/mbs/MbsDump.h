#pragma once
// The game-data file as JSON, for people: booleans, numbers and strings as
// JSON values, lists as arrays (a list field holding no list as null),
// records as objects with "$type" and then every field by name, the parent's
// fields first, dynamic values as the value they hold. Floats print as the
// shortest text that reads back as the same 32-bit float.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmora {
class MbsReader;
}

namespace tools {

using DumpJson =
    nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// The root value of a file already read (readData done). Walks every value
// reached from the root; an MbsError at the first fault.
DumpJson dumpMbs(velmora::MbsReader& reader);

// The mbsdump tool: `mbsdump FILE` prints the root value as JSON on `out`.
// A file that cannot be read gives one line on `err` naming the file, the
// address and the fault, and the result 1; a usage error gives 2.
int runMbsDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tools
