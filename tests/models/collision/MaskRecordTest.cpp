// The collision masks reached by name: an event's masks, projections on an
// axis, the tile grid's cells, compound members.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "CollisionFixture.h"
#include "support/TraceCapture.h"
#include "utils/ClassRegistry.h"
#include "utils/TextError.h"

namespace velmora::testing {
namespace {

using velmora::test::TraceCapture;

// Runs the fixture's own set-up first, then has the mask, info and event classes record
// themselves, so that the tests can reach their members through ClassRegistry by name.
class MaskRecordTest : public CollisionFixture {
protected:
    void SetUp() override {
        CollisionFixture::SetUp();
        Mask::record();
        CollisionInfo::record();
        Collision::record();
    }
};

// Calls a method by name and fails the test if the class doesn't offer it. The check is an EXPECT
// because gtest's ASSERT can't be used in a function that returns a value; the caller then goes on
// with a null Value instead of reading an empty optional.
Value maskCall(Object& o, std::string_view name, std::initializer_list<Value> args = {}) {
    std::optional<Value> result = ClassRegistry::invoke(o, name, Args(args.begin(), args.size()));
    EXPECT_TRUE(result.has_value()) << name;
    return result.value_or(Value());
}

// By name, a point is a map with x and y. Methods that return a point through an argument write
// into that same map.
Value pointMap(double x, double y) { return Value::map(ValueMap{{Value("x"), Value(x)}, {Value("y"), Value(y)}}); }

TEST_F(MaskRecordTest, EveryMaskClassAnswersAsItselfAndItsBases) {
    Mask mask;
    Hitbox box(10, 4, 2, 1, false, 5);
    Masklist list;
    Grid grid(100, 50, 32, 32);
    // The pointers are all typed as the base class, so the right name can only come from the
    // object's real class.
    const std::pair<Mask*, const char*> cases[] = {{&mask, "Mask"}, {&box, "Hitbox"}, {&list, "Masklist"},
                                                   {&grid, "Grid"}};
    for (const auto& [m, name] : cases) {
        ASSERT_NE(ClassRegistry::of(*m), nullptr) << name;
        EXPECT_EQ(ClassRegistry::of(*m)->name(), name);
        EXPECT_EQ(ClassRegistry::getField(*m, "_class"), Value(name));
        // The base's members are offered on every class.
        ClassRegistry::setField(*m, "lastColID", Value(9));
        EXPECT_EQ(m->lastColID, 9) << name;
    }

    EXPECT_EQ(ClassRegistry::getField(box, "solid"), Value(false));
    EXPECT_EQ(ClassRegistry::getField(box, "groupID"), Value(5));
    ClassRegistry::setField(box, "collideTypes", Value::list({Value(1), Value(3)}));
    EXPECT_EQ(box.collideTypes, (std::vector<int>{1, 3}));
    // A map may give just some of a rectangle's fields. Reading the field back builds a map of
    // floats, so the x written as 1 comes back as 1.0.
    ClassRegistry::setField(box, "lastBounds",
                            Value::map(ValueMap{{Value("x"), Value(1)}, {Value("width"), Value(6)}}));
    EXPECT_EQ(box.lastBounds.width, 6);
    EXPECT_EQ(ClassRegistry::getField(box, "lastBounds").asMap()->get(Value("x")), Value(1.0));

    // The properties run the setters: a member of a compound updates the union box.
    auto member = std::make_shared<Hitbox>(10, 10, 0, 0);
    list.add(member);
    // Writing _width directly would leave the compound's union box at 10; going through the setter
    // makes the list recompute it to 30.
    ClassRegistry::setField(*member, "width", Value(30));
    EXPECT_EQ(member->_width, 30);
    EXPECT_EQ(list._width, 30);
    EXPECT_EQ(ClassRegistry::getField(list, "count"), Value(1));
    // An index past the end isn't an error while the list has a member: 4 in a list of one gives
    // that one. On an empty list even index 0 throws, as checked below.
    EXPECT_EQ(maskCall(list, "getMask", {Value(4)}).objectAs<Hitbox>(), member.get());
    EXPECT_EQ(ClassRegistry::getField(*member, "list").objectAs<Masklist>(), &list);
    // Back references are the engine's: read-only by name.
    EXPECT_THROW(ClassRegistry::setField(*member, "list", Value()), TextError);
    EXPECT_THROW(ClassRegistry::setField(*member, "parent", Value()), TextError);
    Masklist empty;
    EXPECT_THROW(maskCall(empty, "getMask", {Value(0)}), TextError);

    // A clone belongs to the script: no parent, no compound.
    Value copy = maskCall(*member, "clone");
    ASSERT_NE(copy.objectAs<Hitbox>(), nullptr);
    // The copy has the member's current width, 30, and not the 10 it was constructed with.
    EXPECT_EQ(copy.objectAs<Hitbox>()->_width, 30);
    EXPECT_TRUE(ClassRegistry::getField(*copy.asObject(), "list").isNull());
}

TEST_F(MaskRecordTest, ProjectionsAndTestsByName) {
    TestActor a(0, 10, 4);
    // The offset is subtracted from the box: 10 wide with an offset of 2 runs from 0 - 2 = -2 to
    // 10 - 2 = 8 on the x axis.
    a.currOffset = {2, 1};
    Mask m;
    m.assignTo(&a);
    CollisionInfo info;
    // The info is passed as an object, not copied, so the result can be read straight from the
    // local.
    maskCall(m, "projectMask", {pointMap(1, 0), Value::object(&info)});
    EXPECT_DOUBLE_EQ(info.min, -2);
    EXPECT_DOUBLE_EQ(info.max, 8);
    EXPECT_DOUBLE_EQ(ClassRegistry::getField(info, "max").toFloat(), 8);
    {
        TraceCapture trace;
        // An argument of the wrong type is traced and the call does nothing more, so info still
        // holds the earlier result.
        maskCall(m, "projectMask", {pointMap(0, 1), Value(3)});
        EXPECT_TRUE(trace.contains("not a CollisionInfo"));
    }
    EXPECT_DOUBLE_EQ(info.max, 8);

    Value point = pointMap(0, 0);
    Grid tiles(32, 32, 32, 32);
    // The result is the axis with its parts swapped: (5, -3) gives x -3 and y 5.
    maskCall(tiles, "squareProjection", {pointMap(5, -3), point});
    EXPECT_EQ(point.asMap()->get(Value("x")), Value(-3.0));
    EXPECT_EQ(point.asMap()->get(Value("y")), Value(5.0));

    // Tests between masks by name; a mask without a parent is the usual text error.
    TestActor b(0, 10, 10, 5, 0), far(0, 10, 10, 50, 0);
    a.placeCorner(0, 0);
    Mask mb, mf;
    mb.assignTo(&b);
    mf.assignTo(&far);
    EXPECT_EQ(maskCall(m, "collide", {Value::object(&mb)}), Value(true));
    EXPECT_EQ(maskCall(m, "collideMask", {Value::object(&mf)}), Value(false));
    // A null mask answers false, whereas a mask without a parent throws.
    EXPECT_EQ(maskCall(m, "collide", {Value()}), Value(false));
    Mask loose;
    EXPECT_THROW(maskCall(loose, "collide", {Value::object(&mb)}), TextError);

    // An event's masks read by name.
    Collision e;
    e.maskA = &m;
    e.maskB = &mb;
    EXPECT_EQ(ClassRegistry::getField(e, "maskA").objectAs<Mask>(), &m);
    EXPECT_EQ(ClassRegistry::getField(e, "maskB").objectAs<Mask>(), &mb);
    // The masks of an event can be read by name but not replaced, not even with null.
    EXPECT_THROW(ClassRegistry::setField(e, "maskA", Value()), TextError);
}

TEST_F(MaskRecordTest, GridCellsByNameWithTheirDefaults) {
    Grid grid(100, 64, 32, 32);
    EXPECT_EQ(ClassRegistry::getField(grid, "columns"), Value(3));
    EXPECT_EQ(ClassRegistry::getField(grid, "rows"), Value(2));
    EXPECT_EQ(ClassRegistry::getField(grid, "tileWidth"), Value(32));
    // The row count follows from the grid's size, so a script may read it but not set it.
    EXPECT_THROW(ClassRegistry::setField(grid, "rows", Value(9)), TextError);

    maskCall(grid, "setTile", {Value(2), Value(1)});  // solid by default
    maskCall(grid, "setTile");                         // cell (0, 0)
    // The height is left out and counts as one row, so this fills cells (0, 1) and (1, 1).
    maskCall(grid, "setRect", {Value(0), Value(1), Value(2)});
    EXPECT_TRUE(grid.getTile(2, 1));
    EXPECT_TRUE(grid.getTile(0, 0));
    EXPECT_TRUE(grid.getTile(1, 1));
    maskCall(grid, "clearTile", {Value(2), Value(1)});
    // With no size given, one cell is cleared, and (1, 1) beside it must survive.
    maskCall(grid, "clearRect", {Value(0), Value(1)});
    EXPECT_FALSE(grid.getTile(2, 1));
    EXPECT_FALSE(grid.getTile(0, 1));
    EXPECT_TRUE(grid.getTile(1, 1));
    EXPECT_EQ(maskCall(grid, "getTile", {Value(1), Value(1)}), Value(true));
    // Reading a cell outside the grid gives false rather than an error.
    EXPECT_EQ(maskCall(grid, "getTile", {Value(7), Value(1)}), Value(false));
    EXPECT_EQ(maskCall(grid, "checkTile", {Value(2), Value(1)}), Value(true));
    EXPECT_EQ(maskCall(grid, "checkTile", {Value(3), Value(0)}), Value(false));

    // data gives one list per row, as long as the row has grown. Row 0 was written at column 0
    // only and has one cell; row 1 was written up to column 2 and has three, the cleared ones as
    // false.
    Value data = ClassRegistry::getField(grid, "data");
    ASSERT_TRUE(data.asList());
    ASSERT_EQ(data.asList()->size(), 2u);
    auto cells = [&](std::size_t row) {
        std::vector<Value> out;
        for (const Value& v : *(*data.asList())[row].asList()) out.push_back(v);
        return out;
    };
    EXPECT_EQ(cells(0), (std::vector<Value>{Value(true)}));
    EXPECT_EQ(cells(1), (std::vector<Value>{Value(false), Value(true), Value(false)}));

    ClassRegistry::setField(grid, "usePositions", Value(true));
    EXPECT_TRUE(grid.usePositions);
}

}  // namespace
}  // namespace velmora::testing
