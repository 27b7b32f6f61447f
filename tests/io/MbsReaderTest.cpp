/*
 * Checks the reading side of the binary record format: which buffers a reader refuses, and how
 * dynamics, lists, strings and views behave once a buffer is accepted. Typically an MbsWriter
 * builds the bytes in memory, mbstest::readerOf opens them, and getRoot() gives a dynamic that
 * as<T>() turns into a typed view. Views and lists read through their reader, so the reader has to
 * outlive them. A record list keeps a cursor and a single element view, so the order of calls on
 * it decides what an earlier reference shows.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "MbsTestFiles.h"
#include "io/mbs/MbsDynamicHelper.h"
#include "io/mbs/MbsRecords.h"
#include "io/mbs/Typedefs.h"
#include "mbs/MbsWriter.h"

using namespace velmora;
using mbstest::Bytes;
using tools::MbsWriter;

namespace {

// The root dynamic sits at offset 16 of the header, with its payload in bytes 20 to 23, which is
// where the boolean test patches the result.
Bytes fileWithRoot(const MbsWriter::Value& v) {
    MbsWriter w;
    w.setRoot(v);
    return w.finish();
}

// Turns the outcome of an action into text, so a table of cases can compare reasons. An action
// that goes through gives "accepted", which equals none of the expected reasons and so fails the
// comparison. Exceptions other than MbsError pass through.
std::string refusal(const std::function<void()>& action) {
    try {
        action();
    } catch (const MbsError& e) {
        return e.reason();
    }
    return "accepted";
}

}  // namespace

TEST(MbsReader, HeaderRefusals) {
    Bytes good = fileWithRoot(5);
    // The address is that of the header field at fault: 0 for the version, 4 for the type table
    // hash. A header that is too short is reported at 0.
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* reason;
        int address;
    };
    const Case cases[] = {
        {"version 2 with the right hash", [](Bytes& b) { mbstest::putInt(b, 0, 2); }, "Can't read mbs. Wrong version.", 0},
        {"version 1 with hash 0", [](Bytes& b) { mbstest::putInt(b, 4, 0); }, "Can't read mbs. Wrong typedef info.", 4},
        {"a truncated header", [](Bytes& b) { b.resize(20); },
         "Can't read mbs. Missing header (the file has 20 bytes, the header needs 24).", 0},
        {"an empty file", [](Bytes& b) { b.clear(); },
         "Can't read mbs. Missing header (the file has 0 bytes, the header needs 24).", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = good;
        c.damage(b);
        // A new reader for each case, so the counts checked below can only come from the refused
        // load.
        MbsReader r(&Typedefs::get(), false, true);
        try {
            r.readData(b, "assets/data/game.mbs");
            ADD_FAILURE() << "read";
        } catch (const MbsError& e) {
            EXPECT_EQ(e.reason(), c.reason);
            EXPECT_EQ(e.address(), c.address);
            EXPECT_EQ(e.file(), "assets/data/game.mbs");
            EXPECT_EQ(std::string(e.what()), "assets/data/game.mbs: at address " + std::to_string(c.address) + ": " + c.reason);
        }
        // Nothing of a refused file stays prepared.
        EXPECT_EQ(r.size(), 0);
        EXPECT_EQ(r.stringCount(), 0);
    }
}

// canRead returns the fault as text where readData throws, and returns an empty optional for a
// readable file. The header length is checked before the version, and the version before the hash.
TEST(MbsReader, CanReadGivesTheFirstFailingCheck) {
    MbsReader r(&Typedefs::get(), false, true);
    // With true as second argument the reader insists on type information, which this writer
    // output lacks, so the same good file passes for r and fails for typed.
    MbsReader typed(&Typedefs::get(), true, true);
    Bytes good = fileWithRoot(5);
    Bytes v3 = good;
    mbstest::putInt(v3, 0, 3);
    Bytes badHash = good;
    mbstest::putInt(badHash, 4, 77);
    Bytes both = v3;
    mbstest::putInt(both, 4, 77);
    EXPECT_EQ(r.canRead(nullptr), "Missing header");
    // Ten zero bytes fail every check; the first one names the fault.
    EXPECT_EQ(r.canRead(Bytes(10, 0)), "Missing header");
    EXPECT_EQ(r.canRead(v3), "Mismatched version -- 3");
    EXPECT_EQ(r.canRead(both), "Mismatched version -- 3");
    EXPECT_EQ(r.canRead(badHash), "Mismatched typetable");
    EXPECT_EQ(r.canRead(good), std::nullopt);
    EXPECT_EQ(typed.canRead(good), "Missing required type information");
    EXPECT_EQ(r.size(), 0);  // no buffer attached

    std::string path = testing::TempDir() + "mbs_canread.mbs";
    {
        // The inner block closes the stream, so the bytes are written out before canReadFile opens
        // the path.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(badHash.data()), static_cast<std::streamsize>(badHash.size()));
    }
    EXPECT_EQ(r.canReadFile(path), "Mismatched typetable");
    EXPECT_THROW(r.canReadFile(path + ".missing"), MbsError);
    std::remove(path.c_str());
}

TEST(MbsReader, DynamicBooleanReadsOnlyTheFirstPayloadByte) {
    Bytes b = fileWithRoot(true);
    // Payload 00 00 00 01: only the first byte counts.
    b[20] = 0;
    b[21] = 0;
    b[22] = 0;
    b[23] = 1;
    // Read as a whole integer this payload would not be 0 and would give true.
    EXPECT_FALSE(mbstest::readerOf(b)->getRoot().asBool());
    b[20] = 2;
    b[23] = 0;
    EXPECT_TRUE(mbstest::readerOf(b)->getRoot().asBool());
}

TEST(MbsReader, AbsentListsAndNullDynamics) {
    MbsWriter w;
    auto scene = w.record("MbsScene");
    auto attr = w.record("MbsAttribute").set("type", "list").set("value", nullptr);
    scene.list("snippets").add().list("properties");  // an empty list block
    w.setRoot(scene);
    auto r = mbstest::readerOf(w.finish());
    MbsScene s = r->getRoot().as<MbsScene>();
    // A list field holding 0 reads as a list of length 0 without element type.
    MbsList<MbsActorInstance>& actors = s.getActorInstances();
    EXPECT_EQ(actors.length(), 0);
    EXPECT_EQ(actors.getType(), nullptr);
    EXPECT_EQ(s.getAtlasMembers().length(), 0);
    EXPECT_EQ(&s.getLayers(), &s.getLayers());
    EXPECT_THROW(actors.getNextObject(), MbsError);  // nothing to walk
    MbsSnippet& snippet = s.getSnippets().getNextObject();
    EXPECT_EQ(snippet.getProperties().length(), 0);
    // An empty block still names its element type, unlike a field holding 0, whose list has a null
    // type.
    EXPECT_EQ(snippet.getProperties().getType(), MbsAttribute::mbsType());

    // The same 0 read as a dynamic list is null.
    w.setRoot(attr);
    auto r2 = mbstest::readerOf(w.finish());
    EXPECT_TRUE(r2->getRoot().as<MbsAttribute>().getValue().isNull());
}

// The second argument of readerOf chooses when strings are decoded: true decodes the whole table
// at load, false leaves a string until a getter asks for it.
TEST(MbsReader, StringsDecodeLazilyOnceOrAllAtLoad) {
    MbsWriter w;
    auto scene = w.record("MbsScene").set("name", "Board").set("type", "menu").set("format", "x");
    w.setRoot(scene);
    Bytes b = w.finish();
    auto lazy = mbstest::readerOf(b, false);
    EXPECT_EQ(lazy->decodedStringCount(), 0);
    MbsScene s = lazy->getRoot().as<MbsScene>();
    const std::string& first = s.getName();
    EXPECT_EQ(first, "Board");
    EXPECT_EQ(lazy->decodedStringCount(), 1);
    EXPECT_EQ(&s.getName(), &first);  // decoded once, kept
    EXPECT_EQ(lazy->decodedStringCount(), 1);

    auto eager = mbstest::readerOf(b, true);
    EXPECT_EQ(eager->decodedStringCount(), eager->stringCount());
    EXPECT_EQ(eager->getRoot().as<MbsScene>().getType(), "menu");
}

// A reference from getNextObject shows the newest element, not the one it was taken for, so copy
// out what must outlast the next step, as first does with the address.
TEST(MbsReader, ListsHandOutOneViewRePointedPerElement) {
    MbsWriter w;
    auto snippet = w.record("MbsSnippet");
    for (int i = 0; i < 3; ++i) snippet.list("properties").add().set("id", i * 10);
    w.setRoot(snippet);
    auto r = mbstest::readerOf(w.finish());
    MbsSnippet s = r->getRoot().as<MbsSnippet>();
    MbsList<MbsAttribute>& props = s.getProperties();
    MbsAttribute& a = props.getNextObject();
    int first = a.getAddress();
    EXPECT_EQ(a.getId(), 0);
    EXPECT_EQ(&props.getNextObject(), &a);
    // An MbsAttribute takes 16 bytes (id 4, type 4, value 8) and elements lie end to end.
    EXPECT_EQ(a.getAddress(), first + 16);
    EXPECT_EQ(a.getId(), 10);
    // Calling the getter again restarts the walk.
    EXPECT_EQ(s.getProperties().getNextObject().getId(), 0);
    // props is the list the getter just rewound: 3 elements, 1 read since, 2 left.
    EXPECT_EQ(props.remaining(), 2);
}

TEST(MbsReader, ResourceHeadReadsAnyResourceAndPoolsReuseViews) {
    auto r = mbstest::readerOf(mbstest::sampleResources(), false);
    MbsDynamicList all = r->getRoot().asDynamicList();
    MbsResource head(r.get());
    MbsObjectPool pool = MbsDynamicHelper::createObjectPool();
    std::vector<std::string> names;
    MbsObject* firstSpriteView = nullptr;
    for (int i = 0; i < all.length(); ++i) {
        // Taken before the read, which moves the cursor on to the next element.
        int at = all.getElementAddress();
        MbsDynamic d = all.readObjectUsingPool(pool);
        // A dynamic keeps the record's address in its second four bytes. The MbsResource fields
        // start each derived record, so one parent view can read the head of all seven types.
        head.setAddress(r->readInt(at + 4));
        names.push_back(d.type()->getName() + ":" + std::to_string(head.getId()) + ":" + head.getName());
        ASSERT_NE(d.view(), nullptr);
        EXPECT_EQ(d.view()->getMbsType(), d.type());
        EXPECT_EQ(d.view()->getAddress(), head.getAddress());
        if (d.is<MbsSprite>()) firstSpriteView = d.view();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"MbsActorType:1:Card", "MbsSprite:2:Card", "MbsFont:3:Main font", "MbsMusic:4:Theme",
                                               "MbsBackground:5:Sky", "MbsTileset:6:Ground", "MbsCustomBlock:7:Block"}));
    EXPECT_EQ(pool.size(), 7u);
    // Skips the 8-byte list head and the 8 bytes of element 0 to land on element 1, the sprite.
    // The pool then hands out its existing MbsSprite view instead of a second one.
    MbsDynamic again = MbsDynamicHelper::readDynamicUsingPool(r.get(), all.getAddress() + 8 + 8, pool);
    EXPECT_EQ(again.view(), firstSpriteView);
    EXPECT_EQ(dynamic_cast<MbsSprite*>(again.view())->getAnimations().getNextObject().getName(), "Idle");
}

TEST(MbsReader, WritesAndAllocationsAreRefused) {
    auto r = mbstest::readerOf(mbstest::sampleScene());
    MbsScene s = r->getRoot().as<MbsScene>();
    MbsActorInstance& a = s.getActorInstances().getNextObject();
    // Kept to show at the end that the refused setScaleY(3) changed nothing.
    float before = static_cast<float>(a.getScaleY());
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { a.setScaleY(3); }, "Can't write on an MBS reader"},
        {[&] { a.setName("x"); }, "Can't write on an MBS reader"},
        {[&] { s.setRetainAtlases(true); }, "Can't write on an MBS reader"},
        {[&] { s.getRegions().getNextObject().setShape(MbsDynamic::ofInt(1)); }, "Can't write on an MBS reader"},
        {[&] { s.getAtlasMembers().writeInt(3); }, "Can't write on an MBS reader"},
        {[&] { s.getLayers().writeObject(MbsDynamic()); }, "Can't write on an MBS reader"},
        {[&] { s.allocateNew(); }, "Can't allocate on an MBS reader"},
        {[&] { s.createActorInstances(2); }, "Can't allocate new objects when reading"},
        {[&] { MbsPolygon(r.get()).createPoints(3); }, "Can't allocate new objects when reading"},
        {[&] { MbsObject(r.get()).getMbsType(); }, "Must override getMbsType in MbsObject subclasses"},
    };
    for (const auto& [action, message] : cases) EXPECT_EQ(refusal(action), message);
    EXPECT_EQ(static_cast<float>(a.getScaleY()), before);
    EXPECT_TRUE(r->isReader());
    EXPECT_FALSE(r->isWriter());
}

TEST(MbsReader, DynamicValuesGiveViewsOfTheirStoredType) {
    auto r = mbstest::readerOf(mbstest::sampleScene());
    MbsScene s = r->getRoot().as<MbsScene>();
    MbsDynamicList& layers = s.getLayers();
    std::vector<std::string> kinds;
    for (int i = 0; i < layers.length(); ++i) kinds.push_back(layers.readObject().type()->getName());
    EXPECT_EQ(kinds, (std::vector<std::string>{"MbsColorBackground", "MbsInteractiveLayer", "MbsImageBackground"}));
    MbsDynamicList& again = s.getLayers();
    // The stored colour is a signed 32-bit integer: 0xFF336699 comes back as -13408615, hence the
    // cast.
    EXPECT_EQ(again.readObject().as<MbsColorBackground>().getColor(), static_cast<int>(0xFF336699u));
    MbsDynamic layer = again.readObject();
    // is<T>() accepts the stored type and its ancestors: an MbsInteractiveLayer is an MbsLayer,
    // but not its sibling MbsImageBackground. as<T>() throws under the same rule.
    EXPECT_TRUE(layer.is<MbsLayer>());
    EXPECT_FALSE(layer.is<MbsImageBackground>());
    EXPECT_EQ(layer.as<MbsLayer>().getName(), "Ground");
    EXPECT_THROW(layer.as<MbsImageBackground>(), MbsError);
    EXPECT_THROW(layer.asInt(), MbsError);

    MbsRegion& region = s.getRegions().getNextObject();
    MbsDynamic shape = region.getShape();
    ASSERT_TRUE(shape.is<MbsPolyRegion>());
    EXPECT_TRUE(shape.is<MbsPolygon>());
    EXPECT_EQ(shape.as<MbsPolyRegion>().getWidth(), 64);
    auto v1 = shape.createView();
    auto v2 = region.getShape().createView();
    EXPECT_NE(v1.get(), v2.get());  // a new view on every call
    EXPECT_EQ(v1->getAddress(), v2->getAddress());

    MbsWireframe& wire = s.getTerrain().getNextObject();
    EXPECT_EQ(wire.getPosition().getY(), 2.5);
    // An embedded record is stored in place with no address to follow: position begins 4 bytes in,
    // after the points field inherited from MbsPolygon.
    EXPECT_EQ(wire.getPosition().getAddress(), wire.getAddress() + 4);
    MbsList<MbsPoint>& points = wire.getPoints();
    EXPECT_EQ(points.length(), 3);
    EXPECT_EQ(points.getNextObject().getY(), 1.0);
    EXPECT_EQ(points.getNextObject().getX(), 2.0);
}
