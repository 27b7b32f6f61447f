/*
 * Reads the same bytes three times under different reader settings, dumps the result and then runs
 * the attribute readers over it. Which of them run depends on the type of the root record, which
 * the input decides.
 */
#include "fuzz/MbsFuzzBody.h"

#include <utility>
#include <vector>

#include "io/AttributeValues.h"
#include "io/mbs/MbsError.h"
#include "io/mbs/MbsReader.h"
#include "io/mbs/MbsRecords.h"
#include "io/mbs/Typedefs.h"
#include "mbs/MbsDump.h"

namespace mbsfuzz {
namespace {

using namespace velmora;

// The list is walked by a cursor: the length is taken once, and getNextObject is called exactly
// that many times.
void readSnippets(MbsList<MbsSnippet>& snippets) {
    for (int i = 0, n = snippets.length(); i < n; ++i) (void)AttributeValues::readBehaviorProperties(snippets.getNextObject().getProperties());
}

// The attribute readers over whatever the root holds.
void walkAttributeValues(MbsReader& reader) {
    // A root of another type than the three tested here is covered by the dump alone.
    MbsDynamic root = reader.getRoot();
    if (root.is<MbsScene>()) {
        MbsScene scene = root.as<MbsScene>();
        readSnippets(scene.getSnippets());
        MbsList<MbsActorInstance>& actors = scene.getActorInstances();
        // An actor's snippets are read to the end before the next actor is fetched.
        for (int i = 0, n = actors.length(); i < n; ++i) readSnippets(actors.getNextObject().getSnippets());
    } else if (root.is<MbsGame>()) {
        MbsGame game = root.as<MbsGame>();
        (void)AttributeValues::readMap(&game.getGameAttributes());
    } else if (root.isRecordList() && root.type() == MbsSnippetDef::mbsType()) {
        MbsList<MbsSnippetDef> defs = root.asList<MbsSnippetDef>();
        for (int i = 0, n = defs.length(); i < n; ++i) {
            MbsList<MbsAttributeDef>& attrs = defs.getNextObject().getAttributes();
            for (int k = 0, m = attrs.length(); k < m; ++k) {
                MbsAttributeDef& a = attrs.getNextObject();
                (void)AttributeValues::readAttributeDef(a.getType(), a);
            }
        }
    }
}

}  // namespace

void exerciseReader(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    // The third pass reads the file's own type table, when it has one.
    for (auto [storedTypes, initStrings] : {std::pair{false, true}, std::pair{false, false}, std::pair{true, true}}) {
        // Each pass gets a reader of its own, so nothing left by a refused pass reaches the next
        // one.
        velmora::MbsReader reader(&velmora::Typedefs::get(), storedTypes, initStrings);
        // The try is inside the loop: an input refused in the first pass is still tried in the
        // other two.
        try {
            (void)reader.canRead(bytes);
            // This runs whatever canRead answered, so readData must itself refuse a file that
            // canRead turns down.
            reader.readData(bytes, "fuzz.mbs");
            (void)tools::dumpMbs(reader).dump();
            walkAttributeValues(reader);
        } catch (const velmora::MbsError&) {
        }
    }
}

}  // namespace mbsfuzz
