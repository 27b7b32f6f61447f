/*
 * Turns a game-data file into JSON by walking it from its root value. Dumper recurses: a dynamic
 * value names its own type, while a field or list element is read by the type the schema gives it,
 * and either may lead to further records and lists. runMbsDump wraps this as a command-line tool,
 * turning exceptions into one error line and an exit status.
 */
#include "mbs/MbsDump.h"

#include <fstream>
#include <iterator>
#include <ostream>

#include "io/mbs/ComposedType.h"
#include "io/mbs/MbsDynamicHelper.h"
#include "io/mbs/MbsReader.h"
#include "io/mbs/MbsTypes.h"
#include "io/mbs/Typedefs.h"

namespace tools {

using velmora::ComposedType;
using velmora::MbsDynamic;
using velmora::MbsReader;
using velmora::MbsType;
using velmora::MbsTypes;

namespace {

class Dumper {
public:
    explicit Dumper(MbsReader& r) : r_(r) {}

    DumpJson dynamic(int at) {
        MbsDynamic d = velmora::MbsDynamicHelper::readDynamic(&r_, at);
        switch (d.kind()) {
        case MbsDynamic::Kind::Null: return nullptr;
        case MbsDynamic::Kind::Bool: return d.asBool();
        case MbsDynamic::Kind::Int: return d.asInt();
        // DumpJson keeps floats in 32 bits, so a stored 0.1 prints as 0.1 and not as the widened
        // 0.10000000149011612.
        case MbsDynamic::Kind::Float: return static_cast<float>(d.asFloat());
        case MbsDynamic::Kind::String: return d.asString();
        case MbsDynamic::Kind::List: return list(d.address());
        case MbsDynamic::Kind::Record: return record(static_cast<const ComposedType*>(d.type()), d.address());
        }
        return nullptr;
    }

private:
    // Types are told apart by address, so this relies on the reader's primitive types being the
    // MbsTypes objects themselves. What matches none of them is a record lying inline at this
    // address, with no pointer to follow.
    DumpJson typed(const MbsType* t, int at) {
        // A field of a file's own type table may name a type the table lacks.
        if (!t) r_.fail(at, "a field whose type the file's type table does not describe");
        if (t == &MbsTypes::BOOLEAN) return r_.readBool(at);
        if (t == &MbsTypes::INTEGER) return r_.readInt(at);
        if (t == &MbsTypes::FLOAT) return static_cast<float>(r_.readFloat(at));
        if (t == &MbsTypes::STRING) return r_.readString(at);
        if (t == &MbsTypes::DYNAMIC) return dynamic(at);
        if (t == &MbsTypes::LIST) {
            int a = r_.readInt(at);
            // A list field at address 0 is an empty list, as the record getters read it.
            return a == 0 ? DumpJson::array() : list(a);
        }
        return record(static_cast<const ComposedType*>(t), at);
    }

    DumpJson record(const ComposedType* t, int at) {
        MbsReader::NestingGuard guard(r_, at);
        // The record is checked as a whole before the loop below reads its fields.
        r_.checkRecord(at, t, at);
        DumpJson obj = DumpJson::object();
        obj["$type"] = t->getName();
        for (const velmora::MbsField* f : t->allFields()) obj[f->getName()] = typed(f->getType(), at + f->getAddress());
        return obj;
    }

    DumpJson list(int at) {
        MbsReader::NestingGuard guard(r_, at);
        MbsReader::ListHeader h = r_.readListHeader(at);
        guard.charge(at, h.length);
        DumpJson arr = DumpJson::array();
        int width = h.elementType->getSize();
        // Elements follow two 4-byte header values. With a list at 100 and a width of 12, element
        // 2 is at 100 + 8 + 24 = 132.
        for (int i = 0; i < h.length; ++i) arr.push_back(typed(h.elementType, at + 8 + width * i));
        return arr;
    }

    MbsReader& r_;
};

}  // namespace

// The root is a dynamic value at byte 16, right after the four 4-byte integers of the header.
DumpJson dumpMbs(MbsReader& reader) { return Dumper(reader).dynamic(16); }

int runMbsDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) {
        err << "usage: mbsdump FILE\n";
        return 2;
    }
    const std::string& path = args[0];
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw velmora::MbsError(path, velmora::MbsError::NO_ADDRESS, "cannot open the file");
        // The extra parentheses round the first argument keep this from being parsed as a function
        // declaration.
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        MbsReader reader(&velmora::Typedefs::get(), false, true);
        reader.readData(std::move(bytes), path);
        // The full text is made before any of it is printed, so a fault deep in the file leaves no
        // partial JSON on out. A string that isn't valid UTF-8 makes dump throw, and so ends in
        // the handler below.
        out << dumpMbs(reader).dump(2) << '\n';
        return 0;
    } catch (const std::exception& e) {
        err << "mbsdump: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace tools
