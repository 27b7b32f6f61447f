// Every behaviour the game data defines reaches a registered class of the
// right kind, with a field for each attribute the data declares: one test
// that names every slip between the content and the code.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "behavior/ActorScript.h"
#include "behavior/Behavior.h"
#include "behavior/SceneScript.h"
#include "io/Data.h"
#include "support/GameDriver.h"
#include "utils/ClassRecord.h"

namespace velmora::testing {
namespace {

// Classes of behaviours that the game data defines but whose code other
// parts of the game have not delivered yet. Shrink this list as they arrive:
// a class listed here that is registered fails the test too.
const std::set<std::string> EXPECTED_MISSING = {
};

TEST(GameClassesTest, EveryBehaviourOfTheGameDataReachesItsClassAndFields) {
    GameDriver game;
    Data& data = Data::get();
    ASSERT_FALSE(data.behaviorLookup.empty());

    std::vector<std::string> slips;
    std::set<std::string> missing, delivered;
    for (const auto& [id, address] : data.behaviorLookup) {
        std::shared_ptr<Behavior> def = data.behaviors.get(id);
        if (!def) {
            slips.push_back("behaviour ID " + std::to_string(id) + " cannot be read");
            continue;
        }
        const std::string where =
            "behaviour \"" + def->name + "\" (ID " + std::to_string(id) + ", class " + def->classname + ")";
        const ClassRecord* record = Behavior::findClass(def->classname);
        if (!record) {
            missing.insert(def->classname);
            continue;
        }
        if (EXPECTED_MISSING.count(def->classname)) delivered.insert(def->classname);
        const ClassRecord& base = def->type == "actor" ? ActorScript::record() : SceneScript::record();
        if (!record->isA(base)) slips.push_back(where + ": the class is not a " + def->type + " behaviour");
        if (def->type == "actor" && !record->canCreate()) slips.push_back(where + ": the class cannot be created");
        for (const auto& [key, attribute] : def->attributes) {
            const ClassRecord::Field* field = record->fieldByDisplayName(attribute->fieldName);
            if (!field) field = record->field(attribute->fieldName);
            if (!field || !field->set)
                slips.push_back(where + ": no writable field for the attribute \"" + attribute->fieldName + "\"");
        }
    }

    std::ostringstream unexpected, stale;
    for (const std::string& c : missing)
        if (!EXPECTED_MISSING.count(c)) unexpected << "\n  " << c;
    for (const std::string& c : delivered) stale << "\n  " << c;
    EXPECT_TRUE(unexpected.str().empty()) << "behaviours name classes that are not registered:" << unexpected.str();
    EXPECT_TRUE(stale.str().empty()) << "registered now, remove them from EXPECTED_MISSING:" << stale.str();
    std::ostringstream all;
    for (const std::string& s : slips) all << "\n  " << s;
    EXPECT_TRUE(slips.empty()) << all.str();
}

}  // namespace
}  // namespace velmora::testing
