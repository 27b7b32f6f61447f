#include "models/collision/Masklist.h"

#include <gtest/gtest.h>

#include <map>

#include "CollisionFixture.h"
#include "utils/TextError.h"

namespace velmora::testing {
namespace {

using platform::display::Rectangle;

using MasklistTest = CollisionFixture;

std::shared_ptr<Hitbox> box(int w, int h, int x, int y, int group = 0, bool solid = true) {
    return std::make_shared<Hitbox>(w, h, x, y, solid, group);
}

Rectangle unionBox(const Masklist& l) { return {double(l._x), double(l._y), double(l._width), double(l._height)}; }

// A hitbox member that counts the tests it runs.
class CountingHitbox : public Hitbox {
public:
    using Hitbox::Hitbox;
    bool collide(Mask& other) override {
        ++tests;
        return Hitbox::collide(other);
    }
    int tests = 0;
};

TEST_F(MasklistTest, UnionBoxFollowsTheMembers) {
    TestActor a(0, 40, 40);
    Masklist list({box(10, 10, 0, 0), box(10, 10, 20, 5)}, &a);
    EXPECT_EQ(unionBox(list), Rectangle(0, 0, 30, 15));
    EXPECT_EQ(list.count(), 2);

    // A member's new value recomputes the compound; the same value changes nothing.
    auto second = std::static_pointer_cast<Hitbox>(list.getMask(1));
    second->setWidth(10);
    EXPECT_EQ(unionBox(list), Rectangle(0, 0, 30, 15));
    second->setWidth(30);
    EXPECT_EQ(unionBox(list), Rectangle(0, 0, 50, 15));
    second->setY(-5);
    EXPECT_EQ(unionBox(list), Rectangle(0, -5, 50, 15));

    // After a removal the box covers the remaining members only.
    list.remove(second);
    EXPECT_EQ(unionBox(list), Rectangle(0, 0, 10, 10));

    list.removeAll();
    EXPECT_EQ(unionBox(list), Rectangle(100000, 100000, -100000, -100000));
    EXPECT_EQ(list.count(), 0);
}

TEST_F(MasklistTest, RemovalAndTheResultingOrder) {
    TestActor a(0, 40, 40);
    auto m0 = box(1, 1, 0, 0), m1 = box(1, 1, 1, 0), m2 = box(1, 1, 2, 0), m3 = box(1, 1, 3, 0);

    // remove keeps the order of the rest; the removed member leaves compound and parent.
    Masklist kept({m0, m1, m2, m3}, &a);
    EXPECT_EQ(kept.remove(m1), m1);
    EXPECT_EQ(kept.masks(), (std::vector<std::shared_ptr<Mask>>{m0, m2, m3}));
    EXPECT_EQ(kept.count(), 3);
    EXPECT_EQ(m1->list, nullptr);
    EXPECT_EQ(m1->parent, nullptr);
    // A mask that is not a member changes nothing.
    kept.remove(m1);
    EXPECT_EQ(kept.count(), 3);
    EXPECT_EQ(unionBox(kept), Rectangle(0, 0, 4, 1));

    // removeAt wraps the index, and the others come out in reverse order; the removed one keeps its parent.
    auto n0 = box(1, 1, 0, 0), n1 = box(1, 1, 1, 0), n2 = box(1, 1, 2, 0);
    Masklist wrapped({n0, n1, n2}, &a);
    wrapped.removeAt(4);
    EXPECT_EQ(wrapped.masks(), (std::vector<std::shared_ptr<Mask>>{n2, n0}));
    EXPECT_EQ(wrapped.count(), 2);
    EXPECT_EQ(n1->list, nullptr);
    EXPECT_EQ(n1->parent, &a);
    EXPECT_EQ(unionBox(wrapped), Rectangle(0, 0, 3, 1));

    // getMask wraps too; a negative remainder gives null.
    EXPECT_EQ(wrapped.getMask(3), n0);
    EXPECT_EQ(wrapped.getMask(-1), nullptr);

    Masklist empty({}, &a);
    for (auto call : {+[](Masklist& l) { l.removeAt(0); }, +[](Masklist& l) { (void)l.getMask(0); }}) {
        try {
            call(empty);
            ADD_FAILURE() << "no error";
        } catch (const TextError& e) {
            EXPECT_STREQ(e.text(), "Mod by 0 Error.");
        }
    }
}

TEST_F(MasklistTest, MembersJoinTheCompoundAndItsGroups) {
    GroupCollisionMap::setGroupsCollidesWith({{5, {1, 3}}, {4, {3, 0}}});
    TestActor a(5, 40, 40);
    auto inherits = box(10, 10, 0, 0, Mask::PARENT_GROUP, false);
    Masklist list({inherits}, &a);
    EXPECT_EQ(inherits->list, &list);
    EXPECT_EQ(inherits->parent, &a);
    EXPECT_EQ(inherits->groupID, 5);
    EXPECT_FALSE(list.solid);
    list.add(box(1, 1, 0, 0, 4));
    EXPECT_TRUE(list.solid);
    EXPECT_EQ(list.collideTypes, (std::vector<int>{1, 3, 0}));

    // The group stays resolved even when the parent's group changes later.
    a.groupID = 7;
    TestActor b(0, 40, 40);
    auto other = std::make_shared<Hitbox>();
    other->assignTo(&b);
    list.collide(*other);
    EXPECT_EQ(inherits->groupID, 5);

    // A clone of a member belongs to nothing.
    auto copy = inherits->clone();
    EXPECT_EQ(copy->list, nullptr);
    EXPECT_EQ(copy->parent, nullptr);
    EXPECT_EQ(copy->_width, 10);
    EXPECT_FALSE(copy->solid);
    // So does a plain copy, as shape definitions keep them.
    std::map<int, Hitbox> prototypes;
    prototypes[0] = *inherits;
    Hitbox second = prototypes[0];
    EXPECT_EQ(second.list, nullptr);
    EXPECT_EQ(second.parent, nullptr);
    EXPECT_EQ(second.groupID, 5);
    EXPECT_EQ(second._height, 10);
    EXPECT_EQ(second.maskClass(), MaskClass::Hitbox);
}

TEST_F(MasklistTest, GroupMapFiltersTheMembers) {
    // Groups 0..3; group 2 collides with nothing.
    std::vector<std::vector<bool>> map(4, std::vector<bool>(4, true));
    for (int g = 0; g < 4; ++g) map[2][g] = map[g][2] = false;
    GroupCollisionMap::setCollisionMap(map);

    TestActor a(0, 20, 20, 0, 0), b(0, 20, 20, 5, 5);
    auto member = std::make_shared<CountingHitbox>(20, 20, 0, 0, true, 0);
    Masklist list({member}, &a);
    auto other = std::make_shared<Hitbox>(20, 20);
    other->assignTo(&b);

    struct Case {
        int otherGroup;
        bool hit;
        int tests;
    };
    const Case cases[] = {
        {3, true, 1},    // the map says yes
        {2, false, 0},   // the map says no: no member test at all
        {9, false, 0},   // past the end of the row
        {-2, true, 1},   // regions are never filtered
    };
    for (const Case& c : cases) {
        other->groupID = c.otherGroup;
        member->tests = 0;
        list.lastCheckedMask = nullptr;
        EXPECT_EQ(list.collide(*other), c.hit) << "other group " << c.otherGroup;
        EXPECT_EQ(member->tests, c.tests) << "other group " << c.otherGroup;
        if (c.hit) {
            EXPECT_EQ(list.lastCheckedMask, member.get());
            EXPECT_EQ(list.lastColID, c.otherGroup);
            EXPECT_EQ(list.lastBounds, member->lastBounds);
        }
    }
    // A member group without a row in the map is skipped.
    member->groupID = -5;
    other->groupID = 3;
    member->tests = 0;
    EXPECT_FALSE(list.collide(*other));
    EXPECT_EQ(member->tests, 0);
}

TEST_F(MasklistTest, CompoundAgainstCompound) {
    allGroupsCollide(0);
    TestActor a(0, 100, 100, 0, 0), b(0, 100, 100, 0, 0);
    auto a0 = box(10, 10, 0, 0), a1 = box(10, 10, 50, 50);
    auto b0 = box(10, 10, 20, 0), b1 = box(10, 10, 55, 55);
    Masklist la({a0}, &a), lb({b0}, &b);
    EXPECT_FALSE(la.collideMasklist(lb));
    la.add(a1);
    lb.add(b1);
    ASSERT_TRUE(la.collideMasklist(lb));
    EXPECT_EQ(lb.lastCheckedMask, b1.get());

    // Through the dispatcher, the other compound records its member that was hit.
    ASSERT_TRUE(la.collide(lb));
    EXPECT_EQ(la.lastCheckedMask, a1.get());
    EXPECT_EQ(lb.lastCheckedMask, b1.get());
    EXPECT_EQ(lb.lastBounds, Rectangle(55, 55, 10, 10));
}

}  // namespace
}  // namespace velmora::testing
