// Actors and groups reached by name, as behaviours reach them.
#include <gtest/gtest.h>

#include "ActorFixture.h"
#include "utils/ClassRegistry.h"
#include "utils/TextError.h"
#include "utils/motion/Easing.h"

namespace velmora::testing {
namespace {

class ActorRecordTest : public ActorFixture {};

std::optional<Value> call(Object& o, std::string_view name, std::initializer_list<Value> args = {}) {
    return ClassRegistry::invoke(o, name, Args(args.begin(), args.size()));
}

TEST_F(ActorRecordTest, FieldsReadAndWriteByName) {
    Actor& a = card(100, 100);
    ASSERT_EQ(ClassRegistry::of(a), &Actor::record());
    EXPECT_EQ(ClassRegistry::getField(a, "ID"), Value(a.ID));
    EXPECT_EQ(ClassRegistry::getField(a, "typeID"), Value(7));
    EXPECT_EQ(ClassRegistry::getField(a, "realX"), Value(116.0));
    EXPECT_EQ(ClassRegistry::getField(a, "currAnimationName"), Value("idle"));
    EXPECT_EQ(ClassRegistry::getField(a, "moveMultiplier"), Value(0.33));

    ClassRegistry::setField(a, "xSpeed", Value(4));
    ClassRegistry::setField(a, "killLeaveScreen", Value(true));
    ClassRegistry::setField(a, "defaultAnim", Value("walk"));
    EXPECT_EQ(a.xSpeed, 4);
    EXPECT_TRUE(a.killLeaveScreen);
    ASSERT_TRUE(a.defaultAnim);
    EXPECT_EQ(*a.defaultAnim, "walk");

    // The actor values as a map, both ways.
    a.setActorValue("hp", Value(3));
    Value values = ClassRegistry::getField(a, "registry");
    ASSERT_TRUE(values.asMap());
    EXPECT_EQ(values.asMap()->get(Value("hp")), Value(3));
    ClassRegistry::setField(a, "registry", Value::map(ValueMap{{Value("mp"), Value(2)}}));
    EXPECT_FALSE(a.hasActorValue("hp"));
    EXPECT_EQ(a.getActorValue("mp"), Value(2));

    // Script conventions: an unknown field reads null, writing it is a text error.
    EXPECT_TRUE(ClassRegistry::getField(a, "noSuchField").isNull());
    EXPECT_THROW(ClassRegistry::setField(a, "noSuchField", Value(1)), TextError);
}

TEST_F(ActorRecordTest, OperationsAreCalledByNameWithTheirDefaults) {
    Actor& a = card(100, 100);
    EXPECT_EQ(ClassRegistry::invoke(a, "getX"), Value(100.0));
    call(a, "setX", {Value(140)});
    EXPECT_EQ(a.getX(), 140);
    // Tweens: numbers, then the duration in seconds, then an easing curve.
    const Value moveArgs[] = {Value(10), Value(0), Value(0.1), Value::object(Easing::byName("linear"))};
    ClassRegistry::invoke(a, "moveBy", moveArgs);
    step(50);
    EXPECT_EQ(a.getX(), 145);
    step(60);
    EXPECT_EQ(a.getX(), 150);

    call(a, "switchAnimation", {Value("big")});
    EXPECT_EQ(a.getAnimation(), "big");
    EXPECT_EQ(ClassRegistry::invoke(a, "getWidth"), Value(64.0));

    const Value growArgs[] = {Value(2), Value(3), Value(0)};
    ClassRegistry::invoke(a, "growTo", growArgs);
    EXPECT_EQ(a.realScaleX, 2);
    EXPECT_EQ(a.realScaleY, 3);

    ClassRegistry::invoke(a, "die");
    EXPECT_TRUE(a.dying);
    EXPECT_FALSE(ClassRegistry::invoke(a, "noSuchMethod").has_value());
}

TEST_F(ActorRecordTest, GroupsOfferTheirMembers) {
    Actor& a = card();
    Actor& b = card(200, 100);
    Group& cards = *registry->getGroup(5);
    Value list = ClassRegistry::getField(cards, "list");
    ASSERT_TRUE(list.asList());
    ASSERT_EQ(list.asList()->size(), 2u);
    EXPECT_EQ((*list.asList())[0].objectAs<Actor>(), &a);
    EXPECT_EQ(ClassRegistry::getField(cards, "sID"), Value("[Group 5,Cards]"));
    call(cards, "removeChild", {Value::object(&a)});
    EXPECT_EQ(cards.list, (std::vector<Actor*>{&b}));
    EXPECT_EQ(ClassRegistry::invoke(cards, "toString"), Value("[Group 5,Cards]"));
}

}  // namespace
}  // namespace velmora::testing
