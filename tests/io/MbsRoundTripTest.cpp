// Every record type written with the writer and read back, both through the
// generic dump and through the typed views' getters.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "MbsTestFiles.h"
#include "io/mbs/MbsRecords.h"
#include "io/mbs/Typedefs.h"
#include "mbs/MbsDump.h"
#include "mbs/MbsWriter.h"

using namespace velmora;
using tools::DumpJson;
using tools::MbsWriter;

namespace {

// Builds a record with a distinct, non-trivial value in every field and the
// JSON the dump must give for it.
class Generator {
public:
    explicit Generator(MbsWriter& w) : w_(w) {}

    // Sets the fields one by one, inherited ones included, and collects the expected JSON
    // alongside. Records reached through embedded fields, list elements and dynamics are filled at
    // depth + 1, and this ends the recursion: from depth 2 on, lists stay unwritten and dynamics
    // open no new records.
    DumpJson fill(MbsWriter::Record r, int depth) {
        DumpJson e = DumpJson::object();
        e["$type"] = r.type()->getName();
        for (const MbsField* f : r.type()->allFields()) {
            const MbsType* t = f->getType();
            const std::string& name = f->getName();
            // One step per field, so a value read from a neighbour's offset is unlikely to match.
            ++seed_;
            if (t == &MbsTypes::BOOLEAN) {
                bool v = seed_ % 3 != 0;
                r.set(name, v);
                e[name] = v;
            } else if (t == &MbsTypes::INTEGER) {
                int v = integer();
                r.set(name, v);
                e[name] = v;
            } else if (t == &MbsTypes::FLOAT) {
                // Seed 1 gives about -49.725. The value is computed as a float, the width the file
                // stores, so the expected number is already rounded the way the reader will see
                // it.
                float v = static_cast<float>(seed_) * 0.375f - 50.1f;
                r.set(name, v);
                e[name] = v;
            } else if (t == &MbsTypes::STRING) {
                // The accented letters take two bytes each in UTF-8, so the three-letter word is 5
                // bytes long and a mix-up of characters and bytes would show.
                std::string v = name + " \xC3\xA9t\xC3\xA9 " + std::to_string(seed_);
                r.set(name, v);
                e[name] = v;
            } else if (t == &MbsTypes::DYNAMIC) {
                MbsWriter::Value v;
                // dynamic() fills v as a side effect, so it has to run before the field is set.
                e[name] = dynamic(depth, v);
                r.set(name, v);
            } else if (t == &MbsTypes::LIST) {
                if (depth >= 2) {
                    e[name] = DumpJson::array();  // left at address 0: an empty list
                    continue;
                }
                e[name] = list(r.list(name), depth);
            } else {
                // An embedded record is part of its owner's bytes and can't be left out, so it is
                // filled at any depth.
                e[name] = fill(r.embed(name), depth + 1);
            }
        }
        return e;
    }

private:
    // Mixes both ends of the int range with middling values. Seed 5 gives INT_MIN + 5, seed 6
    // gives INT_MAX - 6, seed 2 gives 15838 - 100000 = -84162. The product seed_ * 7919 fits an
    // int only up to seed 271181.
    int integer() {
        switch (seed_ % 5) {
        case 0: return INT_MIN + seed_;
        case 1: return INT_MAX - seed_;
        default: return (seed_ * 7919) % 200000 - 100000;
        }
    }

    // Puts a value in out and returns its JSON; the seed, taken one step further, picks the kind
    // by its remainder mod 7. Record and list handles go into out first and are filled afterwards,
    // so a Value must refer to the same record or list, not to a snapshot of it.
    DumpJson dynamic(int depth, MbsWriter::Value& out) {
        ++seed_;
        switch (seed_ % 7) {
        case 0: {
            int v = integer();
            out = v;
            return v;
        }
        case 1: {
            float f = static_cast<float>(seed_) / 8.0f;
            out = f;
            return f;
        }
        case 2: out = "dyn " + std::to_string(seed_); return "dyn " + std::to_string(seed_);
        case 3: out = true; return true;
        case 4: out = nullptr; return nullptr;
        case 5: {
            if (depth >= 2) {
                out = false;
                return false;
            }
            // Cycle through the record types for the records that dynamics hold.
            const MbsType* t = Typedefs::get().getType(9 + seed_ % 46);
            // 9 + seed_ % 46 covers typecodes 9 to 54: seed 5 gives 14, MbsMusic. Codes 0 to 5 are
            // primitive and never picked, so the cast to ComposedType holds.
            MbsWriter::Record r = w_.record(static_cast<const ComposedType*>(t));
            out = r;
            return fill(r, depth + 1);
        }
        default: {
            MbsWriter::List l = w_.list("dynamic");
            out = l;
            DumpJson arr = DumpJson::array();
            l.add(seed_);
            arr.push_back(seed_);
            l.add("x");
            arr.push_back("x");
            return arr;
        }
        }
    }

    // Adds two elements, so that a wrong element size shows when the second is read. Integers
    // follow the seed (seed 4 gives 5), dynamics go one level deeper, and the last branch takes
    // the element type to be a record, because add() without a value makes one.
    DumpJson list(MbsWriter::List l, int depth) {
        DumpJson arr = DumpJson::array();
        const MbsType* el = l.elementType();
        for (int i = 0; i < 2; ++i) {
            ++seed_;
            if (el == &MbsTypes::INTEGER) {
                l.add(seed_ * 3 - 7);
                arr.push_back(seed_ * 3 - 7);
            } else if (el == &MbsTypes::DYNAMIC) {
                MbsWriter::Value v;
                arr.push_back(dynamic(depth + 1, v));
                l.add(v);
            } else {
                arr.push_back(fill(l.add(), depth + 1));
            }
        }
        return arr;
    }

    MbsWriter& w_;
    // Never reset, so the values depend on the order of the calls; a new Generator starts at 0 and
    // repeats them.
    int seed_ = 0;
};

// ---- typed checks, one overload per view class, generated from the schema ----

void checkView(MbsObject&, const DumpJson&) {}
void checkDynamic(const MbsDynamic& d, const DumpJson& e, const std::string& where);

// Declares the overloads for all record classes before a body uses them. Without this, a call for
// a class defined later could bind to the MbsObject overload above, which compiles but checks
// nothing.
#define DECLARE_CHECK(Class, UPPER, code, Parent) void checkView(Class& v, const DumpJson& e);
MBS_ALL_RECORDS(DECLARE_CHECK)

template <class L>
void checkRecordList(L& list, const DumpJson& e, const std::string& where) {
    if (e.is_null()) {
        EXPECT_EQ(list.length(), 0) << where;
        return;
    }
    // ASSERT leaves this function on a wrong length, before the walk could run past the end of the
    // list.
    ASSERT_EQ(list.length(), static_cast<int>(e.size())) << where;
    for (const DumpJson& item : e) checkView(list.getNextObject(), item);
}

void checkIntList(MbsIntList& list, const DumpJson& e, const std::string& where) {
    if (e.is_null()) {
        EXPECT_EQ(list.length(), 0) << where;
        return;
    }
    ASSERT_EQ(list.length(), static_cast<int>(e.size())) << where;
    for (const DumpJson& item : e) EXPECT_EQ(list.readInt(), item.get<int>()) << where;
}

void checkDynamicList(MbsDynamicList& list, const DumpJson& e, const std::string& where) {
    if (e.is_null()) {
        EXPECT_EQ(list.length(), 0) << where;
        return;
    }
    ASSERT_EQ(list.length(), static_cast<int>(e.size())) << where;
    for (const DumpJson& item : e) checkDynamic(list.readObject(), item, where);
}

#define CHECK_Bool(name, Cap, Arg) EXPECT_EQ(v.get##Cap(), e[#name].get<bool>()) << where << #name;
#define CHECK_Int(name, Cap, Arg) EXPECT_EQ(v.get##Cap(), e[#name].get<int>()) << where << #name;
// The getter returns a double widened from the stored float, so the expected number is cut to
// float and widened the same way; otherwise the two could differ in the last digits.
#define CHECK_Float(name, Cap, Arg) EXPECT_EQ(v.get##Cap(), static_cast<double>(e[#name].get<float>())) << where << #name;
#define CHECK_String(name, Cap, Arg) EXPECT_EQ(v.get##Cap(), e[#name].get<std::string>()) << where << #name;
#define CHECK_Dynamic(name, Cap, Arg) checkDynamic(v.get##Cap(), e[#name], where + #name);
#define CHECK_IntList(name, Cap, Arg) checkIntList(v.get##Cap(), e[#name], where + #name);
#define CHECK_DynamicList(name, Cap, Arg) checkDynamicList(v.get##Cap(), e[#name], where + #name);
#define CHECK_RecordList(name, Cap, Arg) checkRecordList(v.get##Cap(), e[#name], where + #name);
#define CHECK_Record(name, Cap, Arg) checkView(v.get##Cap(), e[#name]);
// Pastes the field's kind onto CHECK_, so Kind = Int picks CHECK_Int. A new kind in the schema
// does not compile until it has a macro here.
#define CHECK_FIELD(name, Cap, Kind, Arg) CHECK_##Kind(name, Cap, Arg)

// Checks the parent's fields through a cast to Parent, then the class's own; the chain ends at the
// MbsObject overload. The type test holds at each level because getMbsType() is virtual and still
// names the derived type: for an MbsCircle, the MbsShape call also compares "MbsCircle" with
// "MbsCircle".
#define DEFINE_CHECK(Class, UPPER, code, Parent)                    \
    void checkView(Class& v, const DumpJson& e) {                   \
        std::string where = std::string(#Class) + ".";              \
        ASSERT_EQ(e["$type"].get<std::string>(), v.getMbsType()->getName()); \
        checkView(static_cast<Parent&>(v), e);                      \
        MBS_FIELDS_##Class(CHECK_FIELD)                             \
    }
MBS_ALL_RECORDS(DEFINE_CHECK)
// Files of a unity batch share their macros: these end here.
#undef DEFINE_CHECK
#undef CHECK_FIELD
#undef CHECK_Bool
#undef CHECK_Int
#undef CHECK_Float
#undef CHECK_String
#undef CHECK_Dynamic
#undef CHECK_IntList
#undef CHECK_DynamicList
#undef CHECK_RecordList
#undef CHECK_Record

void checkDynamic(const MbsDynamic& d, const DumpJson& e, const std::string& where) {
    SCOPED_TRACE(where);
    if (e.is_null()) {
        EXPECT_TRUE(d.isNull());
    } else if (e.is_boolean()) {
        EXPECT_EQ(d.asBool(), e.get<bool>());
    } else if (e.is_number_integer()) {
        EXPECT_EQ(d.asInt(), e.get<int>());
    } else if (e.is_number_float()) {
        EXPECT_EQ(d.asFloat(), static_cast<double>(e.get<float>()));
    } else if (e.is_string()) {
        EXPECT_EQ(d.asString(), e.get<std::string>());
    } else if (e.is_array()) {
        ASSERT_TRUE(d.isDynamicList());
        MbsDynamicList l = d.asDynamicList();
        checkDynamicList(l, e, where);
    } else {
        ASSERT_TRUE(d.isRecord());
        EXPECT_EQ(d.createView()->getMbsType(), d.type());
// Turns the type known at run time into a view class. The comparison is for the exact type:
// is<MbsPolygon>() would also accept an MbsPolyRegion, and its width and height would go
// unchecked.
#define DISPATCH(Class, UPPER, code, Parent)  \
    if (d.type() == Class::mbsType()) {       \
        Class view = d.as<Class>();           \
        checkView(view, e);                   \
        return;                               \
    }
        MBS_ALL_RECORDS(DISPATCH)
        ADD_FAILURE() << "no view for " << d.type()->getName();
    }
}

}  // namespace

// Codes 0 to 5 are primitive, so records start at 6. Each type gets its own writer and generator,
// so its values do not depend on the types tested before it.
TEST(MbsRoundTrip, EveryRecordTypeReadsBackWhatWasWritten) {
    for (int code = 6; code < Typedefs::TYPE_COUNT; ++code) {
        auto type = static_cast<const ComposedType*>(Typedefs::get().getType(code));
        SCOPED_TRACE(type->getName());
        MbsWriter w;
        Generator gen(w);
        MbsWriter::Record root = w.record(type);
        DumpJson expected = gen.fill(root, 0);
        w.setRoot(root);
        mbstest::Bytes bytes = w.finish();
        for (bool initStrings : {true, false}) {
            auto reader = mbstest::readerOf(bytes, initStrings);
            // The dump goes by the registry's field offsets, the typed check by those compiled
            // into the views, so a fault in one does not hide in the other.
            EXPECT_EQ(tools::dumpMbs(*reader), expected);
            MbsDynamic rootValue = reader->getRoot();
            ASSERT_EQ(rootValue.type(), type);
            checkDynamic(rootValue, expected, "root");
        }
    }
}

TEST(MbsRoundTrip, RootValuesOfEveryKind) {
    struct Case {
        MbsWriter::Value value;
        const char* json;
    };
    MbsWriter w;
    auto ints = w.list("integer");
    ints.add(1).add(-2);
    auto strings = w.list("string");
    strings.add("a").add("");
    auto bools = w.list("boolean");
    bools.add(true).add(false).add(true);
    auto floats = w.list("float");
    floats.add(0.1).add(-2);
    auto empty = w.list("MbsPoint");
    // 0xFFFFFFFFu has the same 32 bits as -1 and is read as signed. 0.1f must print as 0.1,
    // without the extra digits it would show as a double.
    const Case cases[] = {
        {true, "true"},     {false, "false"},          {-7, "-7"},    {0xFFFFFFFFu, "-1"},
        {0.1f, "0.1"},      {"text \xE2\x9C\x93", "\"text \xE2\x9C\x93\""}, {nullptr, "null"},
        {ints, "[1,-2]"},   {strings, "[\"a\",\"\"]"}, {bools, "[true,false,true]"},
        {floats, "[0.1,-2.0]"}, {empty, "[]"},
    };
    // One writer serves all cases: setRoot replaces the root, and finish() can be called again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        w.setRoot(c.value);
        auto reader = mbstest::readerOf(w.finish());
        EXPECT_EQ(tools::dumpMbs(*reader).dump(), c.json);
    }
    // A bool list of three elements takes its 8-byte head and three bytes.
    w.setRoot(bools);
    mbstest::Bytes b = w.finish();
    auto reader = mbstest::readerOf(b);
    int block = reader->getRoot().address();
    // Offset 12 of the header holds the string table's address. The list block lies directly in
    // front of that table, so the difference is the block's size, 11 bytes with no padding.
    EXPECT_EQ(mbstest::getInt(b, 12) - block, 8 + 3);
    MbsBoolList l = reader->getRoot().asBoolList();
    EXPECT_TRUE(l.readBool());
    EXPECT_FALSE(l.readBool());
    EXPECT_TRUE(l.readBool());
}

TEST(MbsRoundTrip, SharedRecordsAreWrittenOnceAndListsOfRecordsAreInline) {
    MbsWriter w;
    auto scene = w.record("MbsScene");
    auto circle = w.record("MbsCircle").set("radius", 3);
    scene.list("regions").add().set("shape", circle);
    scene.list("regions").add().set("shape", circle);
    auto actors = scene.list("actorInstances");
    for (int i = 0; i < 3; ++i) actors.add().set("aid", i);
    w.setRoot(scene);
    auto reader = mbstest::readerOf(w.finish());
    MbsScene view = reader->getRoot().as<MbsScene>();
    MbsList<MbsRegion>& regions = view.getRegions();
    // The address is taken out at once, since the next getNextObject() moves the same region view
    // on.
    int first = regions.getNextObject().getShape().address();
    EXPECT_EQ(regions.getNextObject().getShape().address(), first);
    MbsList<MbsActorInstance>& list = view.getActorInstances();
    // Three inline records of 49 bytes after the 8-byte head.
    EXPECT_EQ(list.getElementSize(), 49);
    MbsActorInstance& a = list.getNextObject();
    int a0 = a.getAddress();
    EXPECT_EQ(&list.getNextObject(), &a);
    EXPECT_EQ(a.getAddress(), a0 + 49);
    EXPECT_EQ(a.getAid(), 1);
}

TEST(MbsRoundTrip, AListFieldAtAddressZeroIsEmptyAndANullDynamicStaysNull) {
    MbsWriter w;
    w.setRoot(w.record("MbsScene"));  // no list written: every list field holds address 0
    auto reader = mbstest::readerOf(w.finish());
    MbsScene scene = reader->getRoot().as<MbsScene>();
    EXPECT_EQ(scene.getRegions().length(), 0);
    EXPECT_EQ(scene.getAtlasMembers().length(), 0);
    DumpJson dumped = tools::dumpMbs(*reader);
    EXPECT_EQ(dumped["regions"], DumpJson::array());
    EXPECT_EQ(dumped["atlasMembers"], DumpJson::array());

    MbsWriter d;
    d.setRoot(d.record("MbsRegion"));  // its dynamic shape left null
    auto regionReader = mbstest::readerOf(d.finish());
    MbsRegion region = regionReader->getRoot().as<MbsRegion>();
    EXPECT_TRUE(region.getShape().isNull());
    EXPECT_TRUE(tools::dumpMbs(*regionReader)["shape"].is_null());
}

TEST(MbsRoundTrip, WriterRefusesWhatTheSchemaDoesNotAllow) {
    MbsWriter w;
    auto scene = w.record("MbsScene");
    // Each case must throw std::invalid_argument with the given piece somewhere in its message.
    // The last value, 5000000000, lies above 4294967295 and so fits neither a signed nor an
    // unsigned 32-bit integer.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { w.record("MbsNothing"); }, "no type named \"MbsNothing\""},
        {[&] { w.record("integer"); }, "primitive type"},
        {[&] { scene.set("widht", 3); }, "MbsScene has no field \"widht\""},
        {[&] { scene.set("width", "wide"); }, "MbsScene.width: integer cannot hold the string \"wide\""},
        {[&] { scene.set("retainAtlases", 1); }, "MbsScene.retainAtlases: boolean cannot hold the integer 1"},
        {[&] { scene.set("regions", w.list("MbsPoint")); }, "MbsScene.regions: a list of MbsRegion cannot hold a list of MbsPoint"},
        {[&] { scene.list("width"); }, "MbsScene.width is not a list field"},
        {[&] { scene.embed("name"); }, "MbsScene.name is not an embedded record"},
        {[&] { w.list("list"); }, "a list of lists"},
        {[&] { w.list("integer").add("one"); }, "list of integer: integer cannot hold the string \"one\""},
        {[&] { w.list("integer").add(); }, "add() makes records"},
        {[&] { w.list("MbsPoint").add(w.record("MbsCircle")); }, "list of MbsPoint: cannot hold a record MbsCircle"},
        {[&] { MbsWriter::Value v(5000000000LL); }, "does not fit in 32 bits"},
    };
    for (const auto& [action, message] : cases) {
        try {
            action();
            ADD_FAILURE() << "accepted: " << message;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
    // Integers go into float fields; a terrain region list takes subtype checks from the schema.
    scene.set("gravityY", 10);
    // groupID belongs to MbsTerrainRegion and id to its parent MbsRegion; set() has to find both.
    EXPECT_NO_THROW(scene.list("terrainRegions").add().set("groupID", 4).set("id", 2));
}
