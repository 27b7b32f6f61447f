// Actors and groups reached by name, as behaviours reach them.
#include <gtest/gtest.h>

#include "ActorFixture.h"
#include "utils/ClassRegistry.h"
#include "utils/TextError.h"
#include "utils/motion/Easing.h"

namespace velmora::testing {
namespace {

// Exercises the by-name access that ClassRegistry gives to actors and groups: reading and writing
// fields, and invoking methods with Value arguments. A test makes actors with the fixture's
// card(), acts on them through the registry, then compares the result with the C++ object's own
// members, or the other way round. Time passes only through step(), so tweens advance there, while
// plain calls are checked straight after they return. GoogleTest builds a new fixture per test, so
// actor IDs, groups and layers are set up afresh each time.
class ActorRecordTest : public ActorFixture {};

// Wraps a braced argument list as the pointer and length that Args takes. The list's storage lives
// until the end of the calling statement, which covers the whole invoke. An empty optional means
// that no method of that name was found; a method that answers null still yields a value.
std::optional<Value> call(Object& o, std::string_view name, std::initializer_list<Value> args = {}) {
    return ClassRegistry::invoke(o, name, Args(args.begin(), args.size()));
}

TEST_F(ActorRecordTest, FieldsReadAndWriteByName) {
    Actor& a = card(100, 100);
    ASSERT_EQ(ClassRegistry::of(a), &Actor::record());
    EXPECT_EQ(ClassRegistry::getField(a, "ID"), Value(a.ID));
    EXPECT_EQ(ClassRegistry::getField(a, "typeID"), Value(7));
    // realX is the position of the origin, not of the corner: the card's left edge at 100 plus the
    // idle animation's origin at 32 * 0.5 = 16 gives 116.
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
    // Writing the field replaces the whole map instead of merging into it, so "hp" is gone
    // afterwards.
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
    // The tween lasts 0.1 s, so 50 ms is half of it, and linear easing gives 140 + 10 * 0.5 = 145.
    // The next step brings the total to 110 ms, past the end, and x stops at 150 without
    // overshooting.
    step(50);
    EXPECT_EQ(a.getX(), 145);
    step(60);
    EXPECT_EQ(a.getX(), 150);

    call(a, "switchAnimation", {Value("big")});
    EXPECT_EQ(a.getAnimation(), "big");
    EXPECT_EQ(ClassRegistry::invoke(a, "getWidth"), Value(64.0));

    // A duration of 0 applies the scale at once, so no step() is needed before the checks.
    const Value growArgs[] = {Value(2), Value(3), Value(0)};
    ClassRegistry::invoke(a, "growTo", growArgs);
    EXPECT_EQ(a.realScaleX, 2);
    EXPECT_EQ(a.realScaleY, 3);

    ClassRegistry::invoke(a, "die");
    EXPECT_TRUE(a.dying);
    // An unknown method gives an empty optional, whereas writing an unknown field throws.
    EXPECT_FALSE(ClassRegistry::invoke(a, "noSuchMethod").has_value());
}

TEST_F(ActorRecordTest, GroupsOfferTheirMembers) {
    Actor& a = card();
    Actor& b = card(200, 100);
    Group& cards = *registry->getGroup(5);
    Value list = ClassRegistry::getField(cards, "list");
    ASSERT_TRUE(list.asList());
    ASSERT_EQ(list.asList()->size(), 2u);
    // Members are listed in the order of creation, so a comes before b.
    EXPECT_EQ((*list.asList())[0].objectAs<Actor>(), &a);
    EXPECT_EQ(ClassRegistry::getField(cards, "sID"), Value("[Group 5,Cards]"));
    call(cards, "removeChild", {Value::object(&a)});
    EXPECT_EQ(cards.list, (std::vector<Actor*>{&b}));
    EXPECT_EQ(ClassRegistry::invoke(cards, "toString"), Value("[Group 5,Cards]"));
}

TEST_F(ActorRecordTest, ObjectFieldsQueriesAndLayersByName) {
    Actor& a = card(100, 100);
    // With cards 32 wide, a covers x 100 to 132 and b 110 to 142, so the two overlap for the mask
    // queries below.
    Actor& b = card(110, 100);
    // Object-valued fields: script objects, points as maps {x, y}.
    EXPECT_EQ(ClassRegistry::getField(a, "type").objectAs<ActorType>(), cardType.get());
    EXPECT_EQ(call(a, "getType")->objectAs<ActorType>(), cardType.get());
    EXPECT_EQ(ClassRegistry::getField(a, "engine").objectAs<Engine>(), a.engine);
    EXPECT_EQ(ClassRegistry::getField(a, "sprite").objectAs<Sprite>(), sprite.get());
    Value origin = ClassRegistry::getField(a, "currOrigin");
    ASSERT_TRUE(origin.asMap());
    EXPECT_EQ(origin.asMap()->get(Value("x")), Value(16.0));
    ClassRegistry::setField(a, "lastScale", Value::map(ValueMap{{Value("x"), Value(2)}, {Value("y"), Value(3)}}));
    EXPECT_EQ(a.lastScale.x, 2);
    EXPECT_EQ(a.lastScale.y, 3);
    EXPECT_EQ(ClassRegistry::getField(a, "GROUP_OFFSET"), Value(1000000));
    Value tweens = ClassRegistry::getField(a, "tweenProps");
    ASSERT_TRUE(tweens.asMap());
    // Compares addresses: the map must hand out the actor's own tween object, not a copy.
    EXPECT_EQ(tweens.asMap()->get(Value("alpha")).asObject(), &a.tweenProps.alpha);

    // Mask queries: the actor found, or the script's own list filled.
    // (the same answers as the direct calls, at b's place and far from it)
    for (double x : {b.realX, 1000.0}) {
        CollisionActor* direct = a.collideTypes({5}, x, a.realY);
        EXPECT_EQ(call(a, "collideTypes", {Value::list({Value(5)}), Value(x), Value(a.realY)})->objectAs<Actor>(),
                  dynamic_cast<Actor*>(direct));
        // Read after the call by name, so both sides describe the same latest query.
        Value touched = ClassRegistry::getField(a, "collidedList");
        ASSERT_TRUE(touched.asList());
        EXPECT_EQ(touched.asList()->size(), a.collidedList.size());
        std::vector<CollisionActor*> into;
        a.collideInto(5, x, a.realY, into);
        Value found = Value::list({});
        // found is copied into the argument list but read back afterwards, so the copy has to
        // share its list with the original for the results to show up here.
        call(a, "collideInto", {Value(5), Value(x), Value(a.realY), found});
        ASSERT_EQ(found.asList()->size(), into.size());
        for (std::size_t i = 0; i < into.size(); ++i)
            EXPECT_EQ((*found.asList())[i].objectAs<Actor>(), dynamic_cast<Actor*>(into[i]));
    }
    // The arrow needs a non-empty optional: the method was found and its answer is null.
    EXPECT_TRUE(call(a, "collideTypes", {Value::list({Value(-2)}), Value(a.realX), Value(a.realY)})->isNull());

    // Layers by ID; a layer the scene does not have is ignored.
    EXPECT_EQ(a.getLayerID(), 1);
    call(a, "moveToLayer", {Value(2)});
    EXPECT_EQ(a.getLayerID(), 2);
    EXPECT_EQ(*call(a, "getLayer"), Value(2));
    call(a, "moveToLayer", {Value(99)});
    EXPECT_EQ(a.getLayerID(), 2);

    // Body operations outside normal physics: neutral answers, no effect.
    EXPECT_EQ(*call(a, "getMass"), Value(0.0));
    // The card type uses simple physics, so the 0.5 is not kept and the friction still reads 0.
    call(a, "setFriction", {Value(0.5)});
    EXPECT_EQ(*call(a, "getFriction"), Value(0.0));
    EXPECT_EQ(*call(a, "addRectangularShape", {Value(0), Value(0), Value(8), Value(8)}), Value(false));
    // The tweens' update callbacks are there to be called.
    EXPECT_TRUE(call(a, "updateTweenAlpha").has_value());
}

}  // namespace
}  // namespace velmora::testing
