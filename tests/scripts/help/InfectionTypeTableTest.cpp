// The infection-type table: virus names by language and the virus help page of each type.
#include <gtest/gtest.h>

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "scripts/help/InfectionTypeTable.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

// Checks the table that maps an infection type to a virus name and to a help page. Names are asked
// of the intro character and depend on the Langage attribute, which is set before each question.
// Pages are asked of a help button created for the test, and also of the C++ function directly, so
// both routes must agree.
constexpr int INTRO_CHARACTER = 103;
constexpr int HELP_BUTTON = 582;

TEST(InfectionTypeTableTest, NamesAndPagesByInfectionType) {
    GameDriver::Options options;
    options.startScene = 140;
    GameDriver game(options);
    Actor* character = game.actorOfType(INTRO_CHARACTER);
    ASSERT_NE(character, nullptr);
    ASSERT_TRUE(character->hasBehavior("HelpDisplay_Tools"));
    Actor* helpButton = Script::createRecycledActor(Script::getActorType(HELP_BUTTON), 0, 0, 0);
    ASSERT_NE(helpButton, nullptr);
    ASSERT_TRUE(helpButton->hasBehavior("HelpDisplay_Tools"));

    struct Row {
        Value langage;
        Value type;
        std::string name;
    };
    // A missing language acts as 0 and a missing type as type 0. Fractions are not rounded toward
    // zero: 2.7 gives the name of type 2, but -0.5 is unknown instead of type 0. Language 3 yields
    // "-" even for the valid type 2.
    const Row rows[] = {
        {Value(), Value(2.7), "Widespread"},        {Value(0.0), Value(0.0), "Worrying"},
        {Value(0.0), Value(-0.5), "Unknown"},       {Value(0.0), Value(5.0), "Unknown"},
        {Value(1.0), Value(1.0), "R~x00e9sistant"}, {Value(1.0), Value(4.0), "Insidieux"},
        {Value(1.0), Value(5.0), "Inconnu"},        {Value(3.0), Value(2.0), "-"},
        {Value(0.0), Value(), "Worrying"},
    };
    for (const Row& row : rows) {
        game.setAttribute("Langage", row.langage);
        EXPECT_EQ(game::text(game::say(character, "HelpDisplay_Tools", "_customBlock_GetVirusNameFromInfectionType",
                                       {row.type})),
                  row.name)
            << "Langage " << row.langage.toString() << ", type " << row.type.toString();
    }

    // The page compares the number exactly; anything else is the rule page 653.
    struct Page {
        double type;
        int page;
    };
    // Unlike the names, 2.5 does not fall back to type 2 here but gives page 653, as -1 does.
    for (Page p :
         {Page{0, 566}, Page{1, 550}, Page{2, 552}, Page{3, 556}, Page{4, 554}, Page{2.5, 653}, Page{-1, 653}}) {
        EXPECT_EQ(game::InfectionTypeTable::helpPageOfInfectionType(p.type), p.page) << p.type;
        EXPECT_EQ(
            game::say(helpButton, "HelpDisplay_Tools", "_customBlock_GetHelpDiplayFromInfectionType", {Value(p.type)}),
            Script::getActorType(p.page));
    }
    // Called without an argument, unlike the loop above.
    EXPECT_EQ(game::say(helpButton, "HelpDisplay_Tools", "_customBlock_GetHelpDiplayFromInfectionType"),
              Script::getActorType(566))
        << "a missing type is type 0";
}

}  // namespace
}  // namespace velmora::testing
