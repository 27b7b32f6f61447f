// Files that carry their own type table: written by the record writer, read
// back with stored type information, a stored type that differs from the
// registry's, and hostile tables (each an MbsError, never a loop or a read
// outside the file).
#include <gtest/gtest.h>

#include <functional>

#include "MbsTestFiles.h"
#include "io/mbs/MbsIO.h"
#include "io/mbs/MbsObjectList.h"
#include "io/mbs/MbsRecords.h"
#include "io/mbs/MbsTypes.h"
#include "io/mbs/SubstituteType.h"
#include "io/mbs/Typedefs.h"
#include "mbs/MbsWriter.h"

using namespace velmora;
using mbstest::Bytes;
using mbstest::getInt;
using mbstest::putInt;
using tools::MbsWriter;

namespace {

using Table = std::vector<MbsWriter::StoredType>;

// A file whose root is a dynamic list of an integer, a string, a float, a
// list of integers and an MbsPoint; with the given type table.
Bytes fileWithTable(const std::optional<Table>& table) {
    MbsWriter w;
    auto root = w.list("dynamic");
    root.add(42).add("forty-two").add(4.5);
    auto ints = w.list("integer");
    ints.add(1).add(2).add(3);
    root.add(ints);
    root.add(w.record("MbsPoint").set("x", 1.5).set("y", -2.0));
    w.setRoot(root);
    if (table) w.setTypeTable(*table);
    return w.finish();
}

MbsWriter::StoredType& entry(Table& table, const std::string& name) {
    for (auto& t : table)
        if (t.name == name) return t;
    throw std::logic_error("no type " + name);
}

std::unique_ptr<MbsReader> storedReader(const Bytes& bytes) {
    auto r = std::make_unique<MbsReader>(&Typedefs::get(), true, true);
    r->readData(bytes, "typed.mbs");
    return r;
}

// The reason of the MbsError that reading `bytes` with stored type information raises.
std::string refusal(const Bytes& bytes) {
    try {
        storedReader(bytes);
    } catch (const MbsError& e) {
        return e.reason();
    }
    return "(read)";
}

}  // namespace

TEST(MbsStoredTypesTest, TheRegistrysTableReadsBackTypeByType) {
    const Bytes bytes = fileWithTable(MbsWriter::describeTypes(Typedefs::get()));
    ASSERT_NE(getInt(bytes, 8), 0) << "the header points at the table";
    auto reader = storedReader(bytes);
    const auto& registry = Typedefs::get().getTypes();
    ASSERT_EQ(reader->typeTable().size(), registry.size());
    EXPECT_EQ(reader->subTypeMap().size(), registry.size());
    for (std::size_t i = 0; i < registry.size(); ++i) {
        const MbsType* stored = reader->typeTable()[i];
        const MbsType* known = registry[i];
        SCOPED_TRACE(known->getName());
        EXPECT_EQ(stored->getName(), known->getName());
        EXPECT_EQ(stored->getSize(), known->getSize());
        EXPECT_EQ(reader->subTypeMap().at(known->getName()), stored);
        if (!known->isComposed()) {
            EXPECT_EQ(stored, known) << "a primitive is the primitive itself";
            continue;
        }
        const auto* s = dynamic_cast<const SubstituteType*>(stored);
        ASSERT_TRUE(s);
        const auto* k = static_cast<const ComposedType*>(known);
        EXPECT_EQ(s->getParent() ? s->getParent()->getName() : "", k->getParent() ? k->getParent()->getName() : "");
        if (s->getParent()) {
            EXPECT_EQ(s->getParent(), reader->subTypeMap().at(s->getParent()->getName()));
        }
        ASSERT_EQ(s->getFields().size(), k->getFields().size());
        for (std::size_t f = 0; f < k->getFields().size(); ++f) {
            const auto* sf = static_cast<const SubstituteField*>(s->getFields()[f]);
            EXPECT_EQ(sf->getName(), k->getFields()[f]->getName());
            EXPECT_EQ(sf->getAddress(), k->getFields()[f]->getAddress());
            EXPECT_EQ(sf->getTypeName(), k->getFields()[f]->getType()->getName());
            ASSERT_TRUE(sf->getType());
            EXPECT_EQ(sf->getType()->getName(), k->getFields()[f]->getType()->getName());
        }
    }

    // Primitive values and lists read through the views as without the table.
    MbsDynamicList root = reader->getRoot().asDynamicList();
    EXPECT_EQ(root.readObject().asInt(), 42);
    EXPECT_EQ(root.readObject().asString(), "forty-two");
    EXPECT_EQ(root.readObject().asFloat(), 4.5);
    MbsIntList ints = root.readObject().asIntList();
    ASSERT_EQ(ints.length(), 3);
    EXPECT_EQ(ints.readInt() + ints.readInt() + ints.readInt(), 6);
    // A record's type is the file's: it has no view class, so no view is made.
    try {
        (void)root.readObject();
        FAIL() << "a record of a stored type was viewed";
    } catch (const MbsError& e) {
        EXPECT_EQ(e.reason(), "Can't create an instance of type MbsPoint");
    }

    // The same file read with the registry ignores the table.
    auto plain = mbstest::readerOf(bytes);
    MbsDynamicList again = plain->getRoot().asDynamicList();
    for (int i = 0; i < 4; ++i) (void)again.readObject();
    EXPECT_EQ(again.readObject().as<MbsPoint>().getY(), -2.0);
}

TEST(MbsStoredTypesTest, ADifferingStoredTypeReconfiguresTheNamedType) {
    Table table = MbsWriter::describeTypes(Typedefs::get());
    // The file's point has y first, then x (the same size: the records that
    // hold a point keep room for it, as the reader checks).
    auto& point = entry(table, "MbsPoint");
    point.size = 8;
    point.fields = {{"y", "float", 0}, {"x", "float", 4}};
    // A circle whose parent and one field's type name no entry carries.
    auto& circle = entry(table, "MbsCircle");
    circle.parent = "NoSuchShape";
    circle.fields = {{"position", "MbsPoint", 0}, {"radius", "double", 12}};
    circle.size = 16;
    auto reader = storedReader(fileWithTable(table));

    const auto* storedPoint = dynamic_cast<const SubstituteType*>(reader->subTypeMap().at("MbsPoint"));
    ASSERT_TRUE(storedPoint);
    EXPECT_NE(storedPoint, MbsPoint::mbsType()) << "the file's type, not the registry's";
    EXPECT_EQ(storedPoint->getSize(), 8);
    EXPECT_EQ(storedPoint->findField("x")->getAddress(), 4);
    const auto* storedCircle = dynamic_cast<const SubstituteType*>(reader->subTypeMap().at("MbsCircle"));
    ASSERT_TRUE(storedCircle);
    EXPECT_EQ(storedCircle->getParentName(), "NoSuchShape");
    EXPECT_EQ(storedCircle->getParent(), nullptr) << "a parent name no entry carries means no parent";
    EXPECT_EQ(storedCircle->getFields()[0]->getType(), storedPoint);
    EXPECT_EQ(storedCircle->getFields()[1]->getType(), nullptr) << "an unknown type name stays unresolved";
    EXPECT_EQ(static_cast<const SubstituteField*>(storedCircle->getFields()[1])->toString(),
              "MbsField [name=radius, typeName=double, address=12]");
    EXPECT_EQ(reader->subTypeMap().at("MbsPolyRegion")->isComposed(), true);
    EXPECT_EQ(static_cast<const ComposedType*>(reader->subTypeMap().at("MbsPolyRegion"))->getParent(),
              reader->subTypeMap().at("MbsPolygon"));

    // A type of the caller's, laid out as the registry's point, takes the file's offsets.
    ComposedType mine("MbsPoint");
    const MbsField* x = mine.createField("x", &MbsTypes::FLOAT);
    const MbsField* y = mine.createField("y", &MbsTypes::FLOAT);
    const MbsField* w = mine.createField("w", &MbsTypes::FLOAT);
    reader->reconfigureComposition(mine);
    EXPECT_EQ(x->getAddress(), 4);
    EXPECT_EQ(y->getAddress(), 0);
    EXPECT_EQ(w->getAddress(), 8) << "a field the stored type lacks keeps its offset";
    // The shared registry is never changed.
    EXPECT_EQ(MbsPoint::x->getAddress(), 0);
    EXPECT_EQ(MbsPoint::y->getAddress(), 4);
    // Without stored type information nothing is reconfigured.
    ComposedType other("MbsPoint");
    const MbsField* ox = other.createField("x", &MbsTypes::FLOAT);
    mbstest::readerOf(fileWithTable(table))->reconfigureComposition(other);
    EXPECT_EQ(ox->getAddress(), 0);
}

TEST(MbsStoredTypesTest, ListsOfARecordTypeAndTheStoreInterface) {
    MbsWriter w;
    auto points = w.list("MbsPoint");
    points.add().set("x", 1.0).set("y", 2.0);
    points.add().set("x", 3.0).set("y", 4.0);
    w.setRoot(points);
    auto reader = mbstest::readerOf(w.finish());
    const auto* pointType = MbsPoint::mbsType();
    auto list = pointType->createList(reader.get());
    list->setAddress(reader->getRoot().address());
    ASSERT_EQ(list->length(), 2);
    MbsObject& first = list->getNextObject();
    EXPECT_EQ(dynamic_cast<MbsPoint&>(first).getY(), 2.0);
    MbsObject& second = list->getNextObject();
    EXPECT_EQ(&first, &second) << "one element view, re-pointed";
    EXPECT_EQ(dynamic_cast<MbsPoint&>(second).getX(), 3.0);
    EXPECT_EQ(second.getAddress() - first.getAddress(), 0) << "the same view";

    // A type without a view class makes no list.
    SubstituteType stored("MbsPoint", "", {}, 8);
    try {
        (void)stored.createList(reader.get());
        FAIL();
    } catch (const MbsError& e) {
        EXPECT_EQ(e.reason(), "Can't create an instance of type MbsPoint");
    }

    // The reader through the store interface the views use.
    MbsIO& io = *reader;
    EXPECT_TRUE(io.isReader());
    EXPECT_FALSE(io.isWriter());
    EXPECT_EQ(io.readInt(0), 1);
    EXPECT_EQ(io.readTypecode(reader->getRoot().address() + 4), pointType);
    EXPECT_THROW(io.writeInt(0, 2), MbsError);
    EXPECT_THROW(io.allocate(4), MbsError);
}

TEST(MbsStoredTypesTest, HostileTablesEndInAnError) {
    const Table registry = MbsWriter::describeTypes(Typedefs::get());
    struct Case {
        const char* name;
        std::function<void(Table&)> editTable;  // applied before writing
        std::function<void(Bytes&)> editBytes;  // applied after
        const char* reason;
    };
    const Case cases[] = {
        {"no table", nullptr, [](Bytes& b) { putInt(b, 8, 0); }, "Missing required type information"},
        {"table outside the file", nullptr, [](Bytes& b) { putInt(b, 8, static_cast<int>(b.size())); },
         "type table address"},
        {"negative table address", nullptr, [](Bytes& b) { putInt(b, 8, -4); }, "type table address"},
        {"huge count", nullptr, [](Bytes& b) { putInt(b, getInt(b, 8), 0x7FFFFFFF); }, "runs past the end of the file"},
        {"negative count", nullptr, [](Bytes& b) { putInt(b, getInt(b, 8), -1); }, "runs past the end of the file"},
        {"entry outside the file", nullptr, [](Bytes& b) { putInt(b, getInt(b, 8) + 4 + 4 * 20, 1 << 30); },
         "record MbsTypeInfo at address"},
        {"field list outside the file", nullptr,
         [](Bytes& b) { putInt(b, getInt(b, getInt(b, 8) + 4 + 4 * 40) + 8, 1 << 30); }, "field list of stored type"},
        {"field count past the end", nullptr,
         [](Bytes& b) {
             const int info = getInt(b, getInt(b, 8) + 4 + 4 * 40);
             putInt(b, getInt(b, info + 8), 0x10000000);
         },
         "run past the end of the file"},
        {"negative size", [](Table& t) { entry(t, "MbsPoint").size = -8; }, nullptr, "negative size -8"},
        {"own parent", [](Table& t) { entry(t, "MbsShape").parent = "MbsShape"; }, nullptr, "is its own ancestor"},
        {"parent cycle",
         [](Table& t) {
             entry(t, "MbsShape").parent = "MbsPolyRegion";
         },
         nullptr, "is its own ancestor"},
        {"field past its record", [](Table& t) { entry(t, "MbsPoint").fields[1].offset = 6; }, nullptr,
         "field y of stored type MbsPoint at offset 6 lies outside its record of 8 bytes"},
        {"negative field offset", [](Table& t) { entry(t, "MbsPoint").fields[0].offset = -1; }, nullptr,
         "lies outside its record"},
        {"embedded record larger than its field", [](Table& t) { entry(t, "MbsCircle").size = 8; }, nullptr,
         "field radius of stored type MbsCircle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table table = registry;
        if (c.editTable) c.editTable(table);
        Bytes bytes = fileWithTable(table);
        if (c.editBytes) c.editBytes(bytes);
        const std::string reason = refusal(bytes);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
    // canRead says the same of a file without a table, and nothing of one with a table.
    MbsReader checker(&Typedefs::get(), true, true);
    EXPECT_EQ(checker.canRead(fileWithTable(std::nullopt)), "Missing required type information");
    EXPECT_EQ(checker.canRead(fileWithTable(registry)), std::nullopt);
}
