#pragma once
// Test actors and groups for simple collision: a minimal actor over
// CollisionActor, the engine's run-time groups as plain lists, and a fixture
// that resets every class-level table around each test.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "models/collision/Collision.h"
#include "models/collision/CollisionActor.h"
#include "models/collision/CollisionInfo.h"
#include "models/collision/CollisionPoint.h"
#include "models/collision/Grid.h"
#include "models/collision/GroupCollisionMap.h"
#include "models/collision/Hitbox.h"
#include "models/collision/Masklist.h"

namespace velmora::testing {

class TestActor : public CollisionActor {
public:
    // An actor of the group with a box of w x h whose top-left corner is at (x, y).
    TestActor(int group, double w, double h, double x = 0, double y = 0) : groupID(group) {
        cacheWidth = w;
        cacheHeight = h;
        placeCorner(x, y);
    }
    void placeCorner(double x, double y) { resetReal(x + std::floor(cacheWidth * 0.5), y + std::floor(cacheHeight * 0.5)); }

    int groupID;
    bool recycled = false;
    bool region = false;
    bool tileGrid = false;
    std::vector<CollisionActor*> entered;  // actors that entered this region
    struct Delivered {
        CollisionActor* other;
        bool solid, fromLeft, fromRight, fromTop, fromBottom;
    };
    std::vector<Delivered> delivered;  // what each delivered event said

    int getGroupID() const override { return groupID; }
    bool collisionRecycled() const override { return recycled; }
    bool collisionIsRegion() const override { return region; }
    bool collisionIsTileGrid() const override { return tileGrid; }
    void regionAddActor(CollisionActor& actor) override { entered.push_back(&actor); }
    void deliverCollision(Collision& e) override {
        delivered.push_back({e.otherActor, e.solidCollision, e.thisFromLeft, e.thisFromRight, e.thisFromTop,
                             e.thisFromBottom});
    }
};

class TestGroups : public ActorGroups {
public:
    void visitGroup(int groupID, GroupVisitor& visitor) override {
        auto it = members.find(groupID);
        if (it == members.end()) return;
        for (CollisionActor* a : it->second)
            if (!visitor.visit(*a)) return;
    }
    std::map<int, std::vector<CollisionActor*>> members;
};

class CollisionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        CollisionActor::setGroups(&groups);
    }
    void TearDown() override { resetAll(); }
    static void resetAll() {
        CollisionActor::resetStatics();
        GroupCollisionMap::resetStatics();
        Collision::resetStatics();
        CollisionPoint::resetStatics();
        CollisionInfo::resetStatics();
    }
    // Every group of 0..maxGroup collides with every other.
    static void allGroupsCollide(int maxGroup) {
        GroupCollisionMap::setCollisionMap(
            std::vector<std::vector<bool>>(maxGroup + 1, std::vector<bool>(maxGroup + 1, true)));
    }
    void join(TestActor& actor) { groups.members[actor.groupID].push_back(&actor); }

    TestGroups groups;
};

}  // namespace velmora::testing
