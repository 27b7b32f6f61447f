// Broken and hostile files: each must end in an MbsError naming the fault and
// its address (the first fault met), never in a crash, a read outside the
// buffer, an unbounded allocation or unbounded recursion. Run under the
// sanitizers.
#include <gtest/gtest.h>

#include <functional>

#include "MbsTestFiles.h"
#include "io/mbs/MbsRecords.h"
#include "io/mbs/Typedefs.h"
#include "mbs/MbsDump.h"
#include "mbs/MbsWriter.h"

using namespace velmora;
using mbstest::Bytes;
using mbstest::getInt;
using mbstest::putInt;
using tools::MbsWriter;

namespace {

// Builds a file whose root is the value the callback returns. The callback receives the writer
// because lists and records must be made by the same writer that finishes the file.
Bytes withRoot(const std::function<MbsWriter::Value(MbsWriter&)>& make) {
    MbsWriter w;
    w.setRoot(make(w));
    return w.finish();
}

// The word at 20 belongs to the root value. It is an address when the root is a list or record,
// but an index into the string table when the root is a string, so call this just for list and
// record roots.
int rootAddress(const Bytes& b) { return getInt(b, 20); }
// The table starts with its entry count, and the address of string 0 follows at +4. That address
// leads to a length word, with the string's bytes after it.
int stringTable(const Bytes& b) { return getInt(b, 12); }

// Everything the scene loader reads, through the typed views.
void walkSceneViews(MbsReader& r) {
    // Asking for an MbsScene is itself a check: a root of another type raises an MbsError here,
    // before any field is read.
    MbsScene s = r.getRoot().as<MbsScene>();
    (void)s.getName();
    auto& actors = s.getActorInstances();
    for (int i = 0; i < actors.length(); ++i) {
        // getNextObject steps through the list by itself, so the loop index just counts the calls
        // and does not choose the element.
        MbsActorInstance& a = actors.getNextObject();
        (void)a.getName();
        auto& snippets = a.getSnippets();
        for (int k = 0; k < snippets.length(); ++k) {
            auto& props = snippets.getNextObject().getProperties();
            for (int m = 0; m < props.length(); ++m) (void)props.getNextObject().getValue();
        }
    }
    auto& layers = s.getLayers();
    for (int i = 0; i < layers.length(); ++i) (void)layers.readObject();
    auto& regions = s.getRegions();
    for (int i = 0; i < regions.length(); ++i) {
        MbsDynamic shape = regions.getNextObject().getShape();
        // as() on the wrong type throws, so the type is tested first; shapes other than polygons
        // are valid and have no point list to walk here.
        if (shape.is<MbsPolyRegion>()) {
            MbsPolyRegion poly = shape.as<MbsPolyRegion>();
            auto& pts = poly.getPoints();
            for (int k = 0; k < pts.length(); ++k) (void)pts.getNextObject().getX();
        }
    }
    auto& atlases = s.getAtlasMembers();
    for (int i = 0; i < atlases.length(); ++i) (void)atlases.readInt();
}

// Dump reads whatever the file contains, by its stored types. SceneViews expects a scene, and so
// can refuse files that are well formed but hold other types.
enum class Walk { Dump, SceneViews };

// One damaged file and the error it must cause. An empty reason matches any message, because
// searching for an empty string succeeds at position 0. The address function receives the damaged
// bytes, so it can follow the pointers in them to the expected place.
struct Case {
    const char* what;
    std::function<Bytes()> make;
    const char* reason;  // a part of the reason
    std::function<int(const Bytes&)> address;  // null: not checked
    Walk walk = Walk::Dump;
};

}  // namespace

// Many cases start from a tiny valid file and overwrite a single word, which leaves one fault to
// be met. Others have the writer produce structures that are intact in every word but cyclic, too
// deep or too large when expanded. The expected address is usually that of the bad word itself,
// not the place it points to.
TEST(MbsHostileFile, EveryFaultEndsInAnErrorNamingItsAddress) {
    const Case cases[] = {
        {"string table count past the end",
         [] {
             // The root "text" gives a table with one entry, and its count word now claims a
             // million.
             Bytes b = withRoot([](MbsWriter&) { return "text"; });
             putInt(b, stringTable(b), 1000000);
             return b;
         },
         "string table of 1000000 entries runs past the end of the file", [](const Bytes& b) { return stringTable(b); }},
        {"string table outside the file",
         [] {
             Bytes b = withRoot([](MbsWriter&) { return 1; });
             // The error must name 12, where the bad pointer is stored, and not the address beyond
             // the end that it holds.
             putInt(b, 12, static_cast<int>(b.size()) + 100);
             return b;
         },
         "string table address", [](const Bytes&) { return 12; }},
        {"string length past the end",
         [] {
             Bytes b = withRoot([](MbsWriter&) { return "text"; });
             // Two steps lead to the length word: the table entry at +4 gives the address of
             // string 0, and the string block begins with its byte count.
             putInt(b, getInt(b, stringTable(b) + 4), 1000000);
             return b;
         },
         "string 0 of 1000000 bytes runs past the end of the file", [](const Bytes& b) { return getInt(b, stringTable(b) + 4); }},
        {"negative string length",
         [] {
             Bytes b = withRoot([](MbsWriter&) { return "text"; });
             // A negative length would pass a test made against the file's end alone, so it needs
             // a case of its own.
             putInt(b, getInt(b, stringTable(b) + 4), -4);
             return b;
         },
         "string 0 of -4 bytes", [](const Bytes& b) { return getInt(b, stringTable(b) + 4); }},
        {"string entry address outside",
         [] {
             Bytes b = withRoot([](MbsWriter&) { return "text"; });
             // The fault lies in the table entry, so the entry's address is expected and -70
             // appears in the message.
             putInt(b, stringTable(b) + 4, -70);
             return b;
         },
         "string 0 has address -70 outside the file", [](const Bytes& b) { return stringTable(b) + 4; }},
        {"string index out of range",
         [] {
             Bytes b = withRoot([](MbsWriter&) { return "text"; });
             // For a string root this word is a table index. The table has one entry, so 0 is the
             // valid index.
             putInt(b, 20, 99);
             return b;
         },
         "string index 99 is outside the string table of 1 entries", [](const Bytes&) { return 20; }},
        {"negative string index",
         [] {
             Bytes b = withRoot([](MbsWriter&) { return "text"; });
             putInt(b, 20, -1);
             return b;
         },
         "string index -1", [](const Bytes&) { return 20; }},
        {"string that is not UTF-8",
         [] {
             Bytes b = withRoot([](MbsWriter&) { return "text"; });
             // The bytes start 4 after the length word, so +5 is the second one, the "e" of
             // "text". The byte FF cannot occur in UTF-8. The expected address is the start of the
             // bytes at +4, not the bad byte.
             b[static_cast<std::size_t>(getInt(b, stringTable(b) + 4) + 5)] = 0xFF;
             return b;
         },
         "string 0 is not valid UTF-8", [](const Bytes& b) { return getInt(b, stringTable(b) + 4) + 4; }},
        {"list length past the end",
         [] {
             Bytes b = withRoot([](MbsWriter& w) { return w.list("integer").add(1).add(2); });
             // The largest 32-bit length: multiplied by an element size of two or more it no
             // longer fits in an int, so a size check in plain int arithmetic would go wrong.
             putInt(b, rootAddress(b), 0x7FFFFFFF);
             return b;
         },
         "list of 2147483647 integer elements runs past the end of the file", rootAddress},
        {"negative list length",
         [] {
             Bytes b = withRoot([](MbsWriter& w) { return w.list("integer").add(1); });
             putInt(b, rootAddress(b), -3);
             return b;
         },
         "list length -3 is negative", rootAddress},
        {"zero-size records claiming more elements than bytes",
         [] {
             Bytes b = withRoot([](MbsWriter& w) { return w.list("MbsShape"); });
             // Elements of size zero take no room, so 50000000 times 0 bytes would fit in any
             // file. The count itself has to be limited, or a tiny file could demand millions of
             // elements.
             putInt(b, rootAddress(b), 50000000);
             return b;
         },
         "list of 50000000 MbsShape elements runs past the end", rootAddress},
        {"a list of lists",
         [] {
             Bytes b = withRoot([](MbsWriter& w) { return w.list("integer").add(1); });
             // A list block holds its length at +0, its element typecode at +4 and its elements
             // from +8. The message shows that typecode 4 is the list type, which is refused as an
             // element type.
             putInt(b, rootAddress(b) + 4, 4);
             return b;
         },
         "Can't create an instance of type list", [](const Bytes& b) { return rootAddress(b) + 4; }},
        {"list block outside the file",
         [] {
             Bytes b = withRoot([](MbsWriter& w) { return w.list("integer"); });
             // Here the expected address is the bad block address, -8, and not the word at 20 that
             // holds it.
             putInt(b, 20, -8);
             return b;
         },
         "list block at address -8 lies outside the file", [](const Bytes&) { return -8; }},
        {"unknown typecode",
         [] {
             Bytes b = withRoot([](MbsWriter&) { return 1; });
             putInt(b, 16, 99);
             return b;
         },
         "unknown typecode 99", [](const Bytes&) { return 16; }},
        {"negative typecode",
         [] {
             Bytes b = withRoot([](MbsWriter&) { return 1; });
             // A negative code must be refused before it serves as an index into a table of types.
             putInt(b, 16, -5);
             return b;
         },
         "unknown typecode -5", [](const Bytes&) { return 16; }},
        {"unknown element typecode",
         [] {
             Bytes b = withRoot([](MbsWriter& w) { return w.list("dynamic").add(1); });
             // Each element of a dynamic list is a typecode followed by a value, so the first
             // element's typecode is at +8 and its value at +12.
             putInt(b, rootAddress(b) + 8, 55);
             return b;
         },
         "unknown typecode 55", [](const Bytes& b) { return rootAddress(b) + 8; }},
        {"a dynamic holding the type dynamic",
         [] {
             Bytes b = withRoot([](MbsWriter&) { return 1; });
             // Typecode 5 is the dynamic type itself, as the message shows. The root already is a
             // dynamic value, so it must name a concrete type.
             putInt(b, 16, 5);
             return b;
         },
         "Can't create an instance of type dynamic", [](const Bytes&) { return 16; }},
        {"record past the end",
         [] {
             Bytes b = withRoot([](MbsWriter& w) { return w.record("MbsScene"); });
             // The record begins inside the file, 50 bytes before its end, but a scene is longer
             // than that. Checking the start address alone would let its later fields be read
             // outside the buffer.
             putInt(b, 20, static_cast<int>(b.size()) - 50);
             return b;
         },
         "record MbsScene at address", [](const Bytes&) { return 20; }},
        {"record in a dynamic list past the end",
         [] {
             Bytes b = withRoot([](MbsWriter& w) { return w.list("dynamic").add(w.record("MbsPoint")); });
             // The typecode at +8 stays valid and just the record address at +12 is replaced.
             // 0x7FFFFFF0 is the 2147483632 quoted in the message.
             putInt(b, rootAddress(b) + 12, 0x7FFFFFF0);
             return b;
         },
         "record MbsPoint at address 2147483632 lies outside the file", [](const Bytes& b) { return rootAddress(b) + 12; }},
        {"truncated file",
         [] {
             Bytes b = mbstest::sampleScene();
             // Which fault comes first depends on what lay in the lost third, so this case checks
             // neither reason nor address.
             b.resize(b.size() * 2 / 3);
             return b;
         },
         "", nullptr},
        {"a list that contains itself",
         [] {
             return withRoot([](MbsWriter& w) {
                 auto l = w.list("dynamic");
                 // The second element leads back to the list itself, so a reader that follows it
                 // gets one level deeper each time and would not finish without the depth limit.
                 l.add(1).add(l);
                 return l;
             });
         },
         "nested more than 64 levels deep", nullptr},
        {"a record that refers to itself",
         [] {
             return withRoot([](MbsWriter& w) {
                 auto e = w.record("MbsMapElement").set("key", "self");
                 // The same endless descent, this time through a record's field.
                 e.set("value", e);
                 return e;
             });
         },
         "nested more than 64 levels deep", nullptr},
        {"nesting deeper than 64 levels",
         [] {
             return withRoot([](MbsWriter& w) {
                 MbsWriter::Value inner = 7;
                 // Wraps the number 7 in 200 lists, one around the other. There is no cycle, so
                 // this shows that depth alone is refused, well past the limit of 64.
                 for (int i = 0; i < 200; ++i) inner = w.list("dynamic").add(inner);
                 return inner;
             });
         },
         "nested more than 64 levels deep", nullptr},
        {"shared lists expanding far beyond the file",
         [] {
             return withRoot([](MbsWriter& w) {
                 auto leaf = w.list("integer");
                 for (int i = 0; i < 300; ++i) leaf.add(i);
                 auto top = w.list("dynamic");
                 // The leaf is stored once but referred to 300 times, so a dump would print 300
                 // times 300, or 90000, numbers. The nesting is just two lists deep, so the depth
                 // limit does not help and the total output needs a bound.
                 for (int i = 0; i < 300; ++i) top.add(leaf);
                 return top;
             });
         },
         "expand beyond what the file holds", nullptr},
        {"a typed list holding other records",
         [] {
             Bytes b = mbstest::sampleScene();
             auto r = mbstest::readerOf(b);
             int list = r->readInt(rootAddress(b) + MbsScene::OFFSET_actorInstances);
             // The element typecode at +4 changes while the length and elements stay, so the list
             // still looks valid until the typed view compares its element type with the one it
             // expects. The address function below follows the same pointer to that word.
             putInt(b, list + 4, MbsPoint::TYPECODE);
             return b;
         },
         "list of MbsPoint where a list of MbsActorInstance was expected",
         [](const Bytes& b) { return getInt(b, rootAddress(b) + MbsScene::OFFSET_actorInstances) + 4; }, Walk::SceneViews},
        {"a record view on the wrong record",
         [] {
             // Nothing is damaged here: a game record is a valid root, but the walk asks for a
             // scene. The expected address, 16, is that of the root's typecode.
             Bytes b = withRoot([](MbsWriter& w) { return w.record("MbsGame"); });
             return b;
         },
         "dynamic value MbsGame@", [](const Bytes&) { return 16; }, Walk::SceneViews},
        {"a boolean where a record is expected",
         [] { return withRoot([](MbsWriter&) { return false; }); },
         "dynamic value false where a MbsScene was expected", [](const Bytes&) { return 16; }, Walk::SceneViews},
        {"a number where a record is expected",
         [] { return withRoot([](MbsWriter&) { return 2.5; }); },
         "dynamic value 2.5", [](const Bytes&) { return 16; }, Walk::SceneViews},
        {"walking a list past its end",
         [] {
             Bytes b = mbstest::sampleScene();
             auto r = mbstest::readerOf(b);
             int list = r->readInt(rootAddress(b) + MbsScene::OFFSET_actorInstances);
             putInt(b, list, 0);  // the walk below trusts the old length
             return b;
         },
         "", nullptr, Walk::SceneViews},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = c.make();
        // Each file is read twice, with a new reader for each value of initStrings. Both runs must
        // report the same reason and address, so the setting may not change which fault is met
        // first.
        for (bool initStrings : {true, false}) {
            MbsReader r(&Typedefs::get(), false, initStrings);
            try {
                // Loading is inside the try block as well, because a fault may show up there or
                // later during the walk.
                r.readData(bytes, "broken.mbs");
                if (c.walk == Walk::Dump) {
                    (void)tools::dumpMbs(r);
                } else {
                    walkSceneViews(r);
                }
                // This case is recognised by its title, so the text here and in the table must
                // stay the same. With the length patched to 0 the walk visits no actor, and the
                // extra getNextObject asks for an element that an empty list does not have.
                if (std::string(c.what) == "walking a list past its end") {
                    MbsScene s = r.getRoot().as<MbsScene>();
                    (void)s.getActorInstances().getNextObject();
                }
                // Records the failure without leaving the test, so the remaining cases still run.
                ADD_FAILURE() << "read without error";
            } catch (const MbsError& e) {
                EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
                EXPECT_EQ(e.file(), "broken.mbs");
                // The address is worked out from the damaged bytes, after the patch; cases whose
                // place of failure is not fixed leave the function null.
                if (c.address) {
                    EXPECT_EQ(e.address(), c.address(bytes)) << e.what();
                }
                // The message must fit on one line, since the dump tool reports a failure as a
                // single line.
                EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
            }
        }
    }
}

TEST(MbsHostileFile, EveryTruncationOfAValidFileIsRefusedCleanly) {
    // Cut a valid file at every length: each prefix reads or fails with an
    // MbsError; nothing else may happen.
    Bytes full = mbstest::sampleGame();
    int refused = 0;
    // n runs from 0, an empty file, to one byte less than the full size, so the intact file itself
    // is not among the inputs.
    for (std::size_t n = 0; n < full.size(); ++n) {
        Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        MbsReader r(&Typedefs::get(), false, true);
        try {
            r.readData(cut, "cut.mbs");
            (void)tools::dumpMbs(r);
        } catch (const MbsError&) {
            // Just MbsError is caught; any other exception leaves the loop and fails the test.
            ++refused;
        }
    }
    // Every prefix has to be refused, even the one that lacks a single byte. This relies on the
    // sample's last byte being needed: if the writer ended the file with bytes that nothing reads
    // or checks, the count would fall short.
    EXPECT_EQ(refused, static_cast<int>(full.size()));
}
