// Actors in simple physics colliding through the engine's run-time groups:
// moves stop flush, both sides hear the event, tile grids report each axis,
// destroyed actors are never visited; collision responses named by type or group.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ActorFixture.h"
#include "models/actor/CollisionResponse.h"
#include "models/collision/Collision.h"
#include "models/collision/CollisionInfo.h"
#include "models/collision/CollisionPoint.h"
#include "models/collision/Grid.h"
#include "models/collision/GroupCollisionMap.h"
#include "models/scene/Layer.h"
#include "support/EngineHarness.h"
#include "utils/ClassRegistry.h"
#include "support/DataInMemory.h"

namespace velmora::testing {
namespace {

class ActorCollisionTest : public ActorFixture {
protected:
    static constexpr int TILES = 1;
    static constexpr int CARDS = 5;

    void SetUp() override {
        resetCollisionStatics();
        ActorFixture::SetUp();
        // Cards meet cards and the tiles; nothing else meets anything.
        std::vector<std::vector<bool>> map(6, std::vector<bool>(6, false));
        map[CARDS][CARDS] = map[CARDS][TILES] = map[TILES][CARDS] = true;
        registry->loadGroups({GroupDef(0, "Players"), GroupDef(TILES, "Tiles"), GroupDef(3, "Actors"),
                              GroupDef(CARDS, "Cards")},
                             map, {{CARDS, {CARDS, TILES}}, {TILES, {CARDS}}});
    }
    void TearDown() override {
        ActorFixture::TearDown();
        resetCollisionStatics();
    }
    static void resetCollisionStatics() {
        CollisionActor::resetStatics();
        GroupCollisionMap::resetStatics();
        Collision::resetStatics();
        CollisionPoint::resetStatics();
        CollisionInfo::resetStatics();
    }

    struct Heard {
        Actor* other;
        bool fromLeft, fromRight, fromTop, fromBottom;
    };
    // Records every event the actor's own collision listeners receive.
    static void listen(Actor& a, std::vector<Heard>& heard) {
        a.collisionListeners.add([&heard](Collision* e, auto&) {
            heard.push_back({static_cast<Actor*>(e->otherActor), e->thisFromLeft, e->thisFromRight, e->thisFromTop,
                             e->thisFromBottom});
        });
        ++a.collisionListenerCount;
    }
};

TEST_F(ActorCollisionTest, TheGroupsOfTheSceneLoadAndTheRegionsGroupFollows) {
    EXPECT_EQ(CollisionActor::groups(), registry);
    ASSERT_NE(registry->getGroup(CollisionActor::REGION_GROUP), nullptr);
    EXPECT_EQ(registry->getGroupByName("Regions")->ID, -2);
    EXPECT_EQ(registry->getGroupByName("Tiles")->ID, TILES);
    EXPECT_TRUE(GroupCollisionMap::canCollide(CARDS, TILES));
    EXPECT_FALSE(GroupCollisionMap::canCollide(3, CARDS));
    EXPECT_EQ(GroupCollisionMap::groupsCollidingWith(CARDS), (std::vector<int>{CARDS, TILES}));
    // A card's mask tests against the groups its group collides with.
    Actor& a = card();
    EXPECT_EQ(a.HITBOX.get(), a.shape());
    EXPECT_EQ(a.HITBOX->collideTypes, (std::vector<int>{CARDS, TILES}));
}

TEST_F(ActorCollisionTest, AMoveIntoAnotherActorStopsFlushAndBothHearIt) {
    Actor& a = card(100, 100);
    Actor& b = card(200, 100);
    std::vector<Heard> heardA, heardB;
    listen(a, heardA);
    listen(b, heardB);

    a.moveBy(100, 0, 0);  // a zero-length tween moves at once
    EXPECT_EQ(a.getX(), 168);  // its right edge on b's left edge
    EXPECT_EQ(b.getX(), 200);
    EXPECT_EQ(a.xSpeed, 0);

    step();
    ASSERT_EQ(heardA.size(), 1u);
    ASSERT_EQ(heardB.size(), 1u);
    EXPECT_EQ(heardA[0].other, &b);
    EXPECT_TRUE(heardA[0].fromRight);
    EXPECT_EQ(heardB[0].other, &a);
    EXPECT_TRUE(heardB[0].fromLeft);

    // A move away drops the event on both sides.
    a.moveBy(-50, 0, 0);
    step();
    EXPECT_EQ(heardA.size(), 1u);
    EXPECT_EQ(heardB.size(), 1u);
    EXPECT_TRUE(a.simpleCollisions.empty());
    EXPECT_TRUE(b.simpleCollisions.empty());
}

TEST_F(ActorCollisionTest, AnOwnListenerRemovingItsActorKeepsTheEngineReport) {
    // A bullet (type 5) moves into an enemy (type 7), both cards; the bullet's
    // own listener takes it out of the scene (or not). The engine's type and
    // group listeners hear the hit once each, whichever actor reports first.
    auto bulletType = makeType(5, "Bullet", CARDS, PhysicsMode::SIMPLE_PHYSICS);
    enum class Own { Recycles, Removes, Dies, Nothing };
    for (Own own : {Own::Recycles, Own::Removes, Own::Dies, Own::Nothing}) {
        for (bool bulletFirst : {true, false}) {
            SCOPED_TRACE(std::to_string(int(own)) + (bulletFirst ? " the bullet reports first" : " the enemy first"));
            Actor* enemy = nullptr;
            if (!bulletFirst) enemy = &card(200, 100);
            Actor& bullet = *registry->createActorOfType(bulletType.get(), 100, 100, 1);
            if (bulletFirst) enemy = &card(200, 100);
            int heard = 0;
            bullet.collisionListeners.add([&](Collision*, auto&) {
                ++heard;
                if (own == Own::Recycles) registry->recycleActor(&bullet);
                if (own == Own::Removes) registry->removeActor(&bullet);
                if (own == Own::Dies) bullet.die();
            });
            ++bullet.collisionListenerCount;
            int fiveSeven = 0, sevenFive = 0, cards = 0;
            auto on = [&](int outer, int inner, int& count) {
                engine.collisionListeners[outer].at(inner).add([&count](Collision*, auto&) { ++count; });
            };
            on(5, 7, fiveSeven);
            on(7, 5, sevenFive);
            on(Engine::GROUP_OFFSET + CARDS, Engine::GROUP_OFFSET + CARDS, cards);
            bullet.moveBy(100, 0, 0);
            engine.collisionPairs.clear();
            step();
            EXPECT_EQ(heard, 1);
            EXPECT_EQ(fiveSeven, 1);
            EXPECT_EQ(sevenFive, 1);
            EXPECT_EQ(cards, 1);
            engine.collisionListeners.clear();
            if (own != Own::Removes) registry->removeActor(&bullet);
            registry->removeActor(enemy);
            step();
        }
    }
}

TEST_F(ActorCollisionTest, TileGridHorizontalAndVerticalHitsMakeTwoEvents) {
    auto grid = std::make_shared<Grid>(320, 128, 32, 32);
    grid->setRect(0, 3, 10, 1);  // the floor: y 96..128
    grid->setRect(5, 0, 1, 3);   // a wall: x 160..192
    ActorArgs args;
    args.engine = &engine;
    args.registry = registry;
    args.ID = CollisionActor::TILE_GRID_ACTOR_ID;
    args.groupID = TILES;
    args.width = 320;
    args.height = 128;
    args.shapeMask = grid;
    args.physicsMode = PhysicsMode::SIMPLE_PHYSICS;
    auto tiles = Actor::create(args);
    registry->getGroup(TILES)->addChild(tiles.get());
    ASSERT_TRUE(tiles->collisionIsTileGrid());
    ASSERT_EQ(tiles->shape(), grid.get());

    Actor& mover = card(120, 60);  // right edge 152, bottom 92
    std::vector<Heard> heard;
    listen(mover, heard);
    mover.moveBy(15, 10, 0);  // into the wall and into the floor
    EXPECT_EQ(mover.getX(), 128);
    EXPECT_EQ(mover.getY(), 64);
    step();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[0].fromRight && !heard[0].fromBottom);
    EXPECT_TRUE(heard[1].fromBottom && !heard[1].fromRight);
    EXPECT_EQ(heard[0].other, tiles.get());

    // The grid's actor goes before the mover: the mover is never handed its events again.
    registry->getGroup(TILES)->removeChild(tiles.get());
    tiles.reset();
    heard.clear();
    step();
    EXPECT_TRUE(heard.empty());
}

TEST_F(ActorCollisionTest, QueriesNeverMeetDestroyedActorsAndSkipRecycledOnes) {
    Actor& mover = card(100, 100);
    Actor& dead = card(140, 100);
    Actor& retired = card(180, 100);
    Actor& wall = card(260, 100);
    Actor* deadPtr = &dead;
    Actor* retiredPtr = &retired;

    dead.die();
    step();  // removed at the end of the step: destroyed, out of its group
    registry->recycleActor(&retired);

    struct Collect final : GroupVisitor {
        std::vector<CollisionActor*> seen;
        bool visit(CollisionActor& member) override {
            seen.push_back(&member);
            return true;
        }
    } visitor;
    registry->visitGroup(CARDS, visitor);
    EXPECT_EQ(std::count(visitor.seen.begin(), visitor.seen.end(), static_cast<CollisionActor*>(deadPtr)), 0);
    // A recycled member stays in its group (it comes back with it) but blocks nothing.
    EXPECT_EQ(std::count(visitor.seen.begin(), visitor.seen.end(), static_cast<CollisionActor*>(retiredPtr)), 1);
    for (CollisionActor* member : visitor.seen) EXPECT_FALSE(static_cast<Actor*>(member)->destroyed);

    // Put back in the mover's way, a retired actor still blocks nothing.
    retired.resetReal(retired.cacheWidth * 0.5 + 180, retired.cacheHeight * 0.5 + 100);
    ASSERT_EQ(retired.colX, 180);
    mover.moveBy(150, 0, 0);  // the destination overlaps the wall: the move steps
    EXPECT_EQ(mover.getX(), 228);  // through the gone ones, flush against the wall
    EXPECT_EQ(wall.getX(), 260);

    // A scene's end leaves no group to visit.
    registry->clearScene();
    Collect after;
    registry->visitGroup(CARDS, after);
    EXPECT_TRUE(after.seen.empty());
}

TEST_F(ActorCollisionTest, ResponsesAreNamedByActorTypeGroupOrAnythingElse) {
    auto type4 = makeType(9, "Guard", 4, PhysicsMode::SIMPLE_PHYSICS);
    Group seven(7, "Walls");
    struct Case {
        CollisionResponse::Side a, b;
        int groupA, groupB;
    };
    const Case cases[] = {{type4.get(), &seven, 4, 7},
                          {std::monostate{}, &seven, -1, 7},
                          {static_cast<const ActorType*>(nullptr), type4.get(), -1, 4}};
    for (const Case& c : cases) {
        Collision::resetStatics();
        CollisionResponse::add(c.a, c.b, "sensor");
        ASSERT_NE(Collision::response(c.groupA, c.groupB), nullptr) << c.groupA << "," << c.groupB;
        EXPECT_EQ(*Collision::response(c.groupA, c.groupB), "sensor");
        EXPECT_EQ(*Collision::response(c.groupB, c.groupA), "sensor");
    }
}

TEST_F(ActorCollisionTest, ASensorResponseBetweenCardsLetsThemPass) {
    CollisionResponse::add(cardType.get(), registry->getGroup(CARDS), "sensor");
    Actor& a = card(100, 100);
    Actor& b = card(200, 100);
    std::vector<Heard> heard;
    listen(a, heard);
    a.moveBy(100, 0, 0);
    EXPECT_EQ(a.getX(), 200);  // not stopped
    step();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0].other, &b);
}

TEST_F(ActorCollisionTest, MaskQueriesByName) {
    Actor& a = card(100, 100);
    Actor& b = card(200, 100);
    auto invoke = [](Actor& self, const char* name, std::initializer_list<Value> args) {
        std::optional<Value> result = ClassRegistry::invoke(self, name, Args(args.begin(), args.size()));
        EXPECT_TRUE(result.has_value()) << name;
        return result.value_or(Value());
    };
    // Tested at b's place the query finds b, elsewhere nothing; a stays where it was.
    EXPECT_EQ(invoke(a, "collide", {Value(CARDS), Value(216.0), Value(116.0)}).objectAs<Actor>(), &b);
    EXPECT_TRUE(invoke(a, "collide", {Value(CARDS), Value(400.0), Value(116.0)}).isNull());
    EXPECT_TRUE(invoke(a, "collide", {Value(3), Value(216.0), Value(116.0)}).isNull());
    EXPECT_EQ(a.getX(), 100);
    EXPECT_EQ(invoke(a, "collideWith", {Value::object(&b), Value(210.0), Value(116.0)}).objectAs<Actor>(), &b);
    EXPECT_TRUE(invoke(a, "collideWith", {Value(), Value(210.0), Value(116.0)}).isNull());

    // While a's event is delivered, the other actor is the last collided one.
    std::vector<Actor*> last;
    a.collisionListeners.add([&](Collision*, auto&) {
        last.push_back(invoke(a, "getLastCollidedActor", {}).objectAs<Actor>());
    });
    ++a.collisionListenerCount;
    a.moveBy(100, 0, 0);
    step();
    EXPECT_EQ(last, std::vector<Actor*>{&b});
}

TEST_F(ActorCollisionTest, AListenerReadsItsEventByName) {
    Actor& a = card(100, 100);
    Actor& b = card(200, 100);
    // No record is asked for here: the engine's actor registry makes the
    // events' records, as a listener written as a script finds them.
    std::vector<Value> seen;
    a.collisionListeners.add([&](Collision* e, auto&) {
        seen.push_back(ClassRegistry::getField(*e, "otherActor"));
        seen.push_back(ClassRegistry::getField(*e, "thisFromRight"));
        seen.push_back(ClassRegistry::getField(*e, "points"));
    });
    ++a.collisionListenerCount;
    a.moveBy(100, 0, 0);
    step();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].objectAs<Actor>(), &b);
    EXPECT_EQ(seen[1], Value(true));
    ASSERT_TRUE(seen[2].asList());
    EXPECT_TRUE(seen[2].asList()->empty());  // simple physics has no contact points
}

TEST_F(ActorCollisionTest, SimpleEventOperationsByName) {
    Actor& a = card(100, 100);
    Actor& b = card(200, 100);
    Actor& far = card(400, 100);
    auto invoke = [](Object& self, const char* name, std::initializer_list<Value> args) {
        std::optional<Value> result = ClassRegistry::invoke(self, name, Args(args.begin(), args.size()));
        EXPECT_TRUE(result.has_value()) << name;
        return result.value_or(Value());
    };
    // The query at b's place lists b; its events are made for both sides.
    EXPECT_EQ(invoke(a, "collideTypes", {Value::list({Value(CARDS)}), Value(210.0), Value(116.0)}).objectAs<Actor>(),
              &b);
    Collision* filed = invoke(a, "getAllCollisionInfo", {Value(1), Value(0)}).objectAs<Collision>();
    ASSERT_NE(filed, nullptr);
    EXPECT_EQ(filed->otherActor, &b);
    EXPECT_TRUE(filed->thisFromRight);
    ASSERT_EQ(a.simpleCollisions.size(), 1u);
    ASSERT_EQ(b.simpleCollisions.size(), 1u);
    EXPECT_EQ(invoke(a, "alreadyCollided", {Value::object(filed)}), Value(0));
    // Nothing left to turn into events.
    EXPECT_TRUE(invoke(a, "getAllCollisionInfo", {Value(1), Value(0)}).isNull());

    // A script's own event, filled for the same pair, replaces the filed one
    // through a copy that the actor's table owns.
    Value mine = invoke(*filed, "get", {});
    Collision* own = mine.objectAs<Collision>();
    ASSERT_NE(own, nullptr);
    invoke(a, "fillCollisionInfo", {mine, Value::object(&b), Value(0), Value(1)});
    EXPECT_EQ(own->otherActor, &b);
    EXPECT_TRUE(own->thisFromBottom == (b.colY > a.colY));
    EXPECT_EQ(invoke(a, "alreadyCollided", {mine}), Value(0));
    Collision* added = invoke(a, "addCollision", {mine}).objectAs<Collision>();
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added, own);
    ASSERT_EQ(a.simpleCollisions.size(), 1u);
    EXPECT_EQ(a.simpleCollisions.at(0).second, added);
    EXPECT_EQ(added->otherActor, &b);
    // b's view is linked to the new event and shows it from b's side.
    Collision* theirs = b.simpleCollisions.at(0).second;
    EXPECT_EQ(added->linkedCollision, theirs);
    EXPECT_EQ(theirs->otherActor, &a);
    EXPECT_EQ(own->linkedCollision, nullptr);

    // Another pair (its mask found by a query first, as the movement does) is
    // not filed yet; bad arguments are refused with a trace.
    EXPECT_EQ(invoke(a, "collide", {Value(CARDS), Value(410.0), Value(116.0)}).objectAs<Actor>(), &far);
    invoke(a, "fillCollisionInfo", {mine, Value::object(&far), Value(1), Value(0)});
    EXPECT_EQ(invoke(a, "alreadyCollided", {mine}), Value(-1));
    // The masks of the actor and of the event, read by name.
    EXPECT_EQ(ClassRegistry::getField(a, "colMask").objectAs<Mask>(), far.shape());
    EXPECT_EQ(ClassRegistry::getField(*own, "maskB").objectAs<Mask>(), far.shape());
    EXPECT_EQ(ClassRegistry::getField(*own, "maskA").objectAs<Mask>(), a.shape());
    EXPECT_EQ(invoke(a, "get_shape", {}).objectAs<Mask>(), a.shape());
    EXPECT_EQ(ClassRegistry::getField(a, "HITBOX").objectAs<Mask>(), a.HITBOX.get());
    EXPECT_NE(a.HITBOX.get(), nullptr);
    EXPECT_EQ(invoke(a, "alreadyCollided", {Value()}), Value(-1));
    TraceRecorder trace;
    invoke(a, "fillCollisionInfo", {Value(3), Value::object(&b)});
    EXPECT_TRUE(traced(trace, "fillCollisionInfo refused"));
    EXPECT_TRUE(invoke(a, "addCollision", {Value()}).isNull());
    EXPECT_EQ(a.simpleCollisions.size(), 1u);
}

// ---------------------------------------------------------------- in the running engine

// Simple physics as the game meets it: the engine runs without a physics
// world, its frames make the fixed steps, and placed actors of a type in
// normal physics fall under the scene's gravity, run by their speeds, land on
// the tile grid and stop flush against another actor; their own listeners and
// the engine's listeners by type and by group hear the hits.
class SimplePhysicsInTheEngineTest : public ::testing::Test {
protected:
    static constexpr int SPRITE_ID = 50;
    static constexpr int TILES = 1;
    static constexpr int CARDS = 5;

    void SetUp() override {
        resetCollisionStatics();
        EngineHarness::Options options;
        options.start = false;
        harness = std::make_unique<EngineHarness>(options);
        Config::physicsMode = PhysicsMode::SIMPLE_PHYSICS;  // no physics world

        sprite = std::make_unique<Sprite>(SPRITE_ID, -1, "Card", 0, true);
        // One 32 x 32 box of the actor's own group (-1000), origin at the centre.
        sprite->animations[0] = std::make_unique<Animation>(
            0, "idle", sprite.get(), std::map<int, Hitbox>{{0, Hitbox(32, 32, 0, 0, true, -1000)}},
            std::map<int, FixtureDef>{}, false, false, 32, 32, 16.0, 16.0, std::vector<int>{100}, 1, 1, 1);
        // Both types ask for normal physics; without a world their actors move by masks.
        cardType = std::make_unique<ActorType>(7, -1, "Card", CARDS, SPRITE_ID, ActorType::BehaviorValues{}, BodyDef{},
                                               PhysicsMode::NORMAL_PHYSICS, true, true, false);
        blockType = std::make_unique<ActorType>(8, -1, "Block", CARDS, SPRITE_ID, ActorType::BehaviorValues{},
                                                BodyDef{}, PhysicsMode::NORMAL_PHYSICS, true, true, true);

        // The scene: its groups, one layer, a floor of tiles at y 96..128, a
        // faller, a runner on the floor and a block in the runner's way.
        harness->start();
        {
            Engine& engine = harness->engine();
            engine.gravityY = 100;
            // The game data is in place now: the test's sprite stands in for resource SPRITE_ID.
            Data::get().resources.set(SPRITE_ID, velmora::testing::lent(*sprite));
            registry = engine.actors.get();
            std::vector<std::vector<bool>> map(6, std::vector<bool>(6, false));
            map[CARDS][CARDS] = map[CARDS][TILES] = map[TILES][CARDS] = true;
            registry->loadGroups({GroupDef(0, "Players"), GroupDef(TILES, "Tiles"), GroupDef(3, "Actors"),
                                  GroupDef(CARDS, "Cards")},
                                 map, {{CARDS, {CARDS, TILES}}, {TILES, {CARDS}}});
            engine.layers.insertLayer(layer, engine.layers.getNumberOfLayers());

            auto grid = std::make_shared<Grid>(640, 128, 32, 32);
            grid->setRect(0, 3, 20, 1);
            ActorArgs args;
            args.engine = &engine;
            args.registry = registry;
            args.ID = CollisionActor::TILE_GRID_ACTOR_ID;
            args.groupID = TILES;
            args.width = 640;
            args.height = 128;
            args.shapeMask = grid;
            args.physicsMode = PhysicsMode::SIMPLE_PHYSICS;
            tiles = Actor::create(args);
            tiles->resetReal(320, 64);  // the grid covers the scene from (0, 0)
            registry->getGroup(TILES)->addChild(tiles.get());

            std::map<int, ActorInstance> placed;
            auto place = [&](int id, ActorType& type, int x, int y) {
                ActorInstance ai;
                ai.elementID = id;
                ai.x = x;
                ai.y = y;
                ai.layerID = layer->ID;
                ai.orderInLayer = static_cast<int>(placed.size());
                ai.groupID = type.groupID;
                ai.actorID = type.ID;
                ai.actorType = &type;
                placed[id] = ai;
            };
            place(1, *cardType, 40, 0);     // falls
            place(2, *cardType, 100, 64);   // stands on the floor, runs right
            place(3, *blockType, 300, 64);  // in the way
            registry->loadActors(placed);
        }
        faller = registry->getActor(1);
        runner = registry->getActor(2);
        block = registry->getActor(3);
        ASSERT_TRUE(faller && runner && block);
    }

    void TearDown() override {
        // The scene's actors and groups go before the grid actor in one of them.
        if (registry) registry->clearScene();
        registry = nullptr;
        tiles.reset();
        harness.reset();
        Actor::resetStatics();
        resetCollisionStatics();
    }

    static void resetCollisionStatics() {
        CollisionActor::resetStatics();
        GroupCollisionMap::resetStatics();
        Collision::resetStatics();
        CollisionPoint::resetStatics();
        CollisionInfo::resetStatics();
    }

    std::unique_ptr<EngineHarness> harness;
    std::shared_ptr<Layer> layer =
        std::make_shared<Layer>(9, "Board", 0, 1.0, 1.0, 1.0, platform::display::BlendMode::NORMAL, nullptr);
    std::unique_ptr<Sprite> sprite;
    std::unique_ptr<ActorType> cardType, blockType;
    ActorRegistry* registry = nullptr;  // the engine's
    std::shared_ptr<Actor> tiles;
    Actor* faller = nullptr;
    Actor* runner = nullptr;
    Actor* block = nullptr;
};

TEST_F(SimplePhysicsInTheEngineTest, ActorsFallRunLandAndStopInEngineSteps) {
    Engine& engine = harness->engine();
    ASSERT_TRUE(Engine::NO_PHYSICS);
    for (Actor* a : {faller, runner, block}) {
        EXPECT_EQ(a->physicsMode, PhysicsMode::SIMPLE_PHYSICS);
        EXPECT_EQ(a->body, nullptr);
        EXPECT_EQ(a->HITBOX->collideTypes, (std::vector<int>{CARDS, TILES}));
    }

    // Heard: the runner's own listener, the engine's Card->Block type
    // listener and its Cards->Tiles group listener.
    std::vector<Actor*> ownHeard;
    int typeHeard = 0, groupHeard = 0;
    runner->collisionListeners.add([&](Collision* e, auto&) { ownHeard.push_back(static_cast<Actor*>(e->otherActor)); });
    ++runner->collisionListenerCount;
    engine.collisionListeners[cardType->ID].at(blockType->ID).add([&](Collision* e, auto&) {
        EXPECT_EQ(e->thisActor, runner);
        EXPECT_TRUE(e->thisFromRight);
        ++typeHeard;
    });
    engine.collisionListeners[CARDS + Engine::GROUP_OFFSET].at(TILES + Engine::GROUP_OFFSET).add(
        [&](Collision* e, auto&) {
            if (e->thisActor == faller) {
                EXPECT_TRUE(e->thisFromBottom);
                EXPECT_TRUE(e->thisCollidedWithTile);
                ++groupHeard;
            }
        });

    runner->setXVelocity(100);  // 10 pixels per 10 ms step
    harness->run(2000, 16);

    // The faller fell from y 0 and stands on the floor, its fall stopped.
    EXPECT_EQ(faller->getY(), 64);
    EXPECT_EQ(faller->getX(), 40);
    EXPECT_EQ(faller->ySpeed, 0);
    EXPECT_GT(groupHeard, 0);
    // The runner kept to the floor and stopped with its right edge on the block's left edge.
    EXPECT_EQ(runner->getX(), 268);
    EXPECT_EQ(runner->getY(), 64);
    EXPECT_EQ(runner->xSpeed, 0);
    EXPECT_EQ(block->getX(), 300);
    EXPECT_GT(typeHeard, 0);
    ASSERT_FALSE(ownHeard.empty());
    EXPECT_NE(std::find(ownHeard.begin(), ownHeard.end(), block), ownHeard.end());
    EXPECT_NE(std::find(ownHeard.begin(), ownHeard.end(), tiles.get()), ownHeard.end());
    // The drawing follows at the frame's end.
    EXPECT_EQ(runner->matrix().tx, runner->realX);
}

}  // namespace
}  // namespace velmora::testing
