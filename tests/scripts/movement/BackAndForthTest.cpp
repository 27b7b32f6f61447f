// The stock patrol and the two-way walk, attached to a plain actor of the game.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "behavior/Behavior.h"
#include "behavior/Script.h"
#include "io/Data.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

constexpr int PATROL = 86;  // "Back and Forth Horizontally"
constexpr int WALK = 3;     // HorizontalWalk
constexpr int PLAIN = 537;  // any actor type without motion of its own

// Attaches the behaviour of the game data to the actor with the given
// attribute values by attribute name, and starts it.
void attach(Actor* actor, int behaviorID, const std::map<std::string, Value>& values) {
    std::shared_ptr<Behavior> def = Data::get().behaviors.get(behaviorID);
    // A failed assertion leaves only this helper: the calling test runs on with no behaviour
    // attached.
    ASSERT_TRUE(def);
    AttributeMap attributes;
    // The game data's attributes drive the loop, so a name in values that matches none of them is
    // dropped silently. Attributes the caller leaves out do not enter the map at all.
    for (const auto& [id, a] : def->attributes)
        if (auto it = values.find(a->fieldName); it != values.end())
            attributes[id] =
                std::make_shared<Attribute>(a->ID, a->fieldName, a->fullName, it->second, a->type, actor, a->hidden);
    auto behavior = std::make_shared<Behavior>(actor, Script::engine, def->ID, def->name, def->classname, true, false,
                                               attributes, def->type, def->isEvent);
    // The actor holds the behaviour before its script starts, so whatever the start looks up on
    // the actor can find it.
    actor->behaviors.add(behavior);
    behavior->initScript();
}

// Members are built in declaration order: the driver must have the scene running before the actor
// can be created in it.
struct Patrol {
    GameDriver game{[] {
        GameDriver::Options options;
        options.startScene = 140;
        return options;
    }()};
    Actor* actor = Script::createRecycledActor(Script::getActorType(PLAIN), 300, 200, 0);
};

TEST(BackAndForthTest, APatrolTurnsAtBothTurningPoints) {
    Patrol p;
    ASSERT_NE(p.actor, nullptr);
    // Distances are measured from the centre, which need not be the 300 passed at creation.
    const double start = p.actor->getXCenter();
    attach(p.actor, PATROL, {{"Initial Direction", Value(1.0)}, {"Speed", Value(10.0)}});
    EXPECT_EQ(p.actor->getXVelocity(), 10);
    EXPECT_EQ(game::num(game::getValue(p.actor, "Back and Forth Horizontally", "_End")), start + 100);
    double right = start, left = start;
    // Ends as soon as the actor is more than 50 left of its start; the 6000 steps only bound a
    // patrol that never comes back.
    for (int i = 0; i < 6000; ++i) {
        p.game.step();
        right = std::max(right, p.actor->getXCenter());
        left = std::min(left, p.actor->getXCenter());
        if (left < start - 50) break;
    }
    EXPECT_GT(right, start + 100) << "it went past its right turning point";
    // The turn comes after the end is passed, so a few units of overshoot are allowed: past start
    // + 100 but short of start + 105.
    EXPECT_LT(right, start + 105) << "and turned there";
    EXPECT_LT(left, start - 50) << "then came back past its start";
}

TEST(BackAndForthTest, APatrolPastItsEndAtTheStartTurnsBackInTheFirstStep) {
    Patrol p;
    // A distance of -20 puts the right end at start - 20, so the actor already stands beyond it.
    // Speed is not given, and the expected -10 relies on the behaviour's own value.
    attach(p.actor, PATROL, {{"Distance Right", Value(-20.0)}});
    EXPECT_EQ(p.actor->getXVelocity(), 0);
    p.game.step();
    EXPECT_EQ(p.actor->getXVelocity(), -10);
}

TEST(BackAndForthTest, TheWalkMovesForOneStepPerEventAndBothControlsCancel) {
    Patrol p;
    // The control names are the same keys that are pressed and released below.
    attach(p.actor, WALK,
           {{"Left Control", Value("left")}, {"Right Control", Value("right")}, {"Use Animations", Value(false)}});
    game::shout(p.actor, "_customEvent_MoveRight");
    EXPECT_EQ(p.actor->getXVelocity(), 0) << "the event counts at the next step";
    // The controls are read each step, so a custom event only counts without them.
    game::setValue(p.actor, "HorizontalWalk", "_UseControls", Value(false));
    game::shout(p.actor, "_customEvent_MoveRight");
    p.game.step();
    EXPECT_EQ(p.actor->getXVelocity(), 30);
    p.game.step();
    EXPECT_EQ(p.actor->getXVelocity(), 0) << "one step only";

    game::setValue(p.actor, "HorizontalWalk", "_UseControls", Value(true));
    Script::simulateKeyPress(Value("left"));
    Script::simulateKeyPress(Value("right"));
    p.game.step();
    EXPECT_EQ(p.actor->getXVelocity(), 0) << "both controls down stand still";
    // With left up, right is still held and alone decides the direction, without a new press.
    Script::simulateKeyRelease(Value("left"));
    p.game.step();
    EXPECT_EQ(p.actor->getXVelocity(), 30);
    // Leaves neither simulated key down when the test ends.
    Script::simulateKeyRelease(Value("right"));
}

}  // namespace
}  // namespace velmora::testing
