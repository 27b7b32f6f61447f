// The game's null-safe ways to reach actors and game values.
#include <gtest/gtest.h>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

// Checks that game code can hold actors and read values without testing for null first. The first
// test takes one handle per life of a pooled actor and ends those lives by recycling and by dying.
// The second feeds missing or wrongly typed values to the readers and expects a default from each.
constexpr int TOKEN = 201;  // any pooled actor type of the game

TEST(GameToolsTest, AHandleAnswersOnlyForTheLifeItWasTakenIn) {
    GameDriver::Options options;
    options.startScene = 140;
    GameDriver game(options);

    Actor* first = Script::createRecycledActor(Script::getActorType(TOKEN), 10, 10, 0);
    ASSERT_NE(first, nullptr);
    game::ActorHandle handle(first);
    EXPECT_EQ(handle.get(), first);
    EXPECT_EQ(game::liveActor(handle.value()), first);

    Script::recycleActor(first);
    EXPECT_EQ(handle.get(), nullptr) << "a recycled actor must not answer";
    EXPECT_TRUE(game::say(handle, "Missing", "_customBlock_Any").isNull());

    // The pool revives the same object for the next creation: a new life.
    Actor* again = Script::createRecycledActor(Script::getActorType(TOKEN), 20, 20, 0);
    ASSERT_NE(again, nullptr);
    // The address alone cannot decide this, because the pool may hand back the same pointer.
    EXPECT_EQ(handle.get(), nullptr) << "a revived actor is not the one the handle named";
    game::ActorHandle second(again);
    EXPECT_EQ(second.get(), again);

    again->die();
    game.step(2);
    EXPECT_EQ(second.get(), nullptr) << "a dead actor must not answer";
}

TEST(GameToolsTest, MissingThingsReadAsTheGamesDefaults) {
    GameDriver game;
    EXPECT_TRUE(game::say(Value(), "Any", "_customBlock_Any").isNull());
    EXPECT_TRUE(game::say(static_cast<Actor*>(nullptr), "Any", "_customBlock_Any").isNull());
    // The readers check the type and do not convert: the string "3" reads as 0, the number 1 is
    // not a true flag, and 5 is not text.
    EXPECT_EQ(game::num(Value("3")), 0.0);
    EXPECT_EQ(game::num(Value(2)), 2.0);
    EXPECT_FALSE(game::flag(Value(1)));
    EXPECT_EQ(game::text(Value(5)), "");
    EXPECT_EQ(game::gameNum("NoSuchAttribute"), 0.0);
    EXPECT_TRUE(game::gameList("NoSuchAttribute")->empty());

    struct Row {
        Value langage;
        std::string expected;
    };
    // Null and the string "1" count as 0, hence English; 2 matches neither language and gives an
    // empty text, not English.
    for (const Row& row : {Row{Value(), "en"}, Row{Value(0), "en"}, Row{Value(1.0), "fr"}, Row{Value(2), ""},
                           Row{Value("1"), "en"}}) {
        game::setGame("Langage", row.langage);
        EXPECT_EQ(game::inLanguage("en", "fr"), row.expected) << row.langage.toString();
    }
}

}  // namespace
}  // namespace velmora::testing
