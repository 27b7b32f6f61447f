#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "ActorFixture.h"
#include "behavior/Behavior.h"
#include "graphics/G.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "models/scene/Layer.h"
#include "utils/TimedTask.h"

namespace velmora::testing {
namespace {

class ActorRegistryTest : public ActorFixture {
protected:
    static std::map<int, ActorInstance> scene(std::initializer_list<ActorInstance> list) {
        std::map<int, ActorInstance> out;
        for (const auto& ai : list) out[ai.elementID] = ai;
        return out;
    }
    ActorInstance placed(int elementID, int layerID, int order) {
        ActorInstance ai;
        ai.elementID = elementID;
        ai.layerID = layerID;
        ai.orderInLayer = order;
        ai.groupID = 5;
        ai.actorID = cardType->ID;
        ai.actorType = cardType.get();
        return ai;
    }
};

TEST_F(ActorRegistryTest, TheDrawingPassRunsListenersOnTheirLayerFromReset) {
    // The idle frame has an image, so that the actor's own drawing shows.
    sprite->animations[0]->frames[0] = std::make_shared<platform::display::BitmapData>(32, 32, true, 0xFF00FF00);
    Actor& a = card(100, 50);
    Actor& quiet = card(300, 300);  // no listener: not visited
    Actor& offLayer = card(10, 10);
    registry->removeActorFromLayer(offLayer);
    (void)quiet;
    G g;
    g.alpha = 0.3;  // left over from an earlier group
    std::vector<std::string> calls;
    a.whenDrawingListeners.add([&](G* ctx, double, double, ListenerList<G*, double, double>&) {
        calls.push_back("a");
        EXPECT_EQ(ctx, &g);
        EXPECT_DOUBLE_EQ(ctx->alpha, 1);
        EXPECT_EQ(ctx->actor, &a);
        EXPECT_DOUBLE_EQ(ctx->x, 100);
        EXPECT_DOUBLE_EQ(ctx->y, 50);
        a.drawImage(*ctx);
        // A listener may create an actor during the walk.
        card(0, 0);
    });
    offLayer.whenDrawingListeners.add(
        [&](G*, double, double, ListenerList<G*, double, double>&) { calls.push_back("off layer"); });
    registry->drawActors(g);
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
    const auto& commands = back.overlay->graphics().commands();
    auto fill = std::find_if(commands.begin(), commands.end(),
                             [](const auto& c) { return std::holds_alternative<platform::display::Graphics::BeginFill>(c); });
    ASSERT_NE(fill, commands.end()) << "the actor's image went through the context";
    const auto& bitmapFill =
        std::get<platform::display::BitmapFill>(std::get<platform::display::Graphics::BeginFill>(*fill).fill);
    EXPECT_EQ(bitmapFill.bitmap, a.getCurrentImage());
    EXPECT_DOUBLE_EQ(bitmapFill.matrix.tx, 100);
    EXPECT_DOUBLE_EQ(bitmapFill.matrix.ty, 50);
}

TEST_F(ActorRegistryTest, FreshIDsFollowTheHighestSeen) {
    EXPECT_EQ(card().ID, 1);
    EXPECT_EQ(card().ID, 2);
    registry->loadActors(scene({placed(40, 1, 0), placed(7, 1, 1)}));
    EXPECT_EQ(registry->nextID, 40);  // a lower placed ID leaves it alone
    EXPECT_EQ(card().ID, 41);
    EXPECT_NE(registry->getActor(7), nullptr);
    EXPECT_EQ(registry->getActor(7)->getName(), "Card");
}

// A scene may place an actor at any Int ID, the largest too: the next fresh
// actors still get IDs no live actor has (one more overflowed).
TEST_F(ActorRegistryTest, FreshIDsAfterAPlacedActorAtTheLargestIntAreTheSmallestFree) {
    const int top = std::numeric_limits<int>::max();
    registry->loadActors(scene({placed(top, 1, 0), placed(0, 1, 1), placed(2, 1, 2)}));
    EXPECT_EQ(card().ID, 1);
    EXPECT_EQ(card().ID, 3);
    EXPECT_NE(registry->getActor(top), nullptr);
    EXPECT_NE(registry->getActor(0), nullptr);
}

TEST_F(ActorRegistryTest, PlacedActorsStartAfterTheLoadWithTheirCreatedListeners) {
    registry->loadActors(scene({placed(3, 1, 0), placed(4, 1, 1)}));
    int created = 0;
    for (int id : {3, 4}) registry->getActor(id)->whenCreatedListeners.add([&](auto&) { ++created; });
    EXPECT_EQ(engine.actorsToCreate.size(), 2u);
    engine.initActorScripts();
    EXPECT_EQ(created, 2);
    EXPECT_TRUE(engine.actorsToCreate.empty());
}

TEST_F(ActorRegistryTest, PlacedActorsTakeTheirOrderFromDuplicateOrGappedData) {
    struct Case {
        std::vector<int> orders;    // orderInLayer of placed IDs 1, 2, 3 in that order
        std::vector<int> expected;  // IDs from the bottom child up
    };
    const Case cases[] = {
        {{2, 0, 1}, {2, 3, 1}},
        {{5, 5, 0}, {3, 1, 2}},    // duplicates keep their load order
        {{9, 3, 40}, {2, 1, 3}},   // gaps are closed
    };
    for (const Case& c : cases) {
        registry->clearScene();
        registry->addGroup(5, "Cards");
        std::map<int, ActorInstance> list;
        for (int i = 0; i < 3; ++i) list[i + 1] = placed(i + 1, 1, c.orders[static_cast<size_t>(i)]);
        registry->loadActors(list);
        std::vector<int> ids;
        for (const auto& child : back.container->children()) ids.push_back(static_cast<Actor*>(child.get())->ID);
        EXPECT_EQ(ids, c.expected);
    }
}

TEST_F(ActorRegistryTest, RecycleThenReviveGivesTheSameActorReset) {
    Actor& a = card(100, 100);
    const int id = a.ID;
    a.switchAnimation("big");
    a.growTo(2, 2, 0);
    a.fadeTo(0.3, 0);
    a.spinTo(30, 0);
    a.setActorValue("hp", Value(1));
    int deaths = 0;
    a.whenKilledListeners.add([&](auto&) { ++deaths; });
    auto mover = std::make_shared<Behavior>(&a, nullptr, 1, "Mover", "", false, false, AttributeMap{}, "actor", false);
    a.behaviors.add(mover);

    registry->recycleActor(&a);
    registry->recycleActor(&a);  // a no-op
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(a.recycled);
    EXPECT_EQ(registry->getActor(id), nullptr);
    EXPECT_EQ(a.parent(), nullptr);
    // Still listed for its type.
    const auto& ofType = registry->getActorsOfType(cardType.get());
    EXPECT_NE(std::find(ofType.begin(), ofType.end(), &a), ofType.end());

    Actor* again = registry->getRecycledActorOfTypeOnLayer(cardType.get(), 10, 20, 2);
    ASSERT_EQ(again, &a);
    EXPECT_EQ(a.ID, id);
    EXPECT_EQ(registry->getActor(id), &a);
    EXPECT_FALSE(a.recycled);
    EXPECT_EQ(a.getX(), 10);
    EXPECT_EQ(a.getY(), 20);
    EXPECT_EQ(a.layer, &front);
    EXPECT_EQ(a.alpha(), 1);
    EXPECT_EQ(a.realScaleX, 1);
    EXPECT_EQ(a.realAngle, 0);
    EXPECT_EQ(a.getAnimation(), "idle");
    EXPECT_TRUE(a.drawActor);
    EXPECT_FALSE(a.hasActorValue("hp"));
    EXPECT_TRUE(mover->enabled);  // its behaviours are on again
}

TEST_F(ActorRegistryTest, PoolMissCreatesAndLayerMinusOneRevivesOffLayers) {
    Actor* first = registry->getRecycledActorOfTypeOnLayer(cardType.get(), 0, 0, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(registry->getRecycledActorsOfType(*cardType)->size(), 1u);
    registry->recycleActor(first);
    Actor* again = registry->getRecycledActorOfTypeOnLayer(cardType.get(), 0, 0, -1);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->layer, nullptr);
}

// A spawn revives the retired actor that came first into its pool, whatever
// order they were retired in; a removed one is never revived.
TEST_F(ActorRegistryTest, ASpawnRevivesTheEarliestRetiredActorOfThePool) {
    Actor* a = registry->getRecycledActorOfTypeOnLayer(cardType.get(), 0, 0, 1);
    Actor* b = registry->getRecycledActorOfTypeOnLayer(cardType.get(), 0, 0, 1);
    Actor* c = registry->getRecycledActorOfTypeOnLayer(cardType.get(), 0, 0, 1);
    Actor* d = registry->getRecycledActorOfTypeOnLayer(cardType.get(), 0, 0, 1);
    registry->recycleActor(d);
    registry->recycleActor(c);
    registry->recycleActor(a);
    registry->removeActor(a);
    registry->recycleActor(b);
    EXPECT_EQ(registry->getRecycledActorOfTypeOnLayer(cardType.get(), 0, 0, 1), b);
    EXPECT_EQ(registry->getRecycledActorOfTypeOnLayer(cardType.get(), 0, 0, 1), c);
    registry->recycleActor(b);
    EXPECT_EQ(registry->getRecycledActorOfTypeOnLayer(cardType.get(), 0, 0, 1), b);
    EXPECT_EQ(registry->getRecycledActorOfTypeOnLayer(cardType.get(), 0, 0, 1), d);
    Actor* fresh = registry->getRecycledActorOfTypeOnLayer(cardType.get(), 0, 0, 1);
    EXPECT_TRUE(fresh && fresh != b && fresh != c && fresh != d);
    EXPECT_EQ(registry->getRecycledActorsOfType(*cardType)->size(), 4u);
}

TEST_F(ActorRegistryTest, TimedTasksOfARetiredOrRemovedActorGoWithIt) {
    Actor& a = card();
    Actor& b = card(200, 100);
    auto task = [](Actor* owner) { return std::make_shared<TimedTask>([](TimedTask&) {}, 100, true, owner); };
    engine.tasks.add(task(&a));
    engine.tasks.add(task(&a));  // two side by side
    engine.tasks.add(task(&b));
    engine.tasks.add(task(nullptr));
    registry->recycleActor(&a);
    EXPECT_EQ(engine.tasks.size(), 2u);
    registry->removeActor(&b);
    EXPECT_EQ(engine.tasks.size(), 1u);
}

TEST_F(ActorRegistryTest, RemovalAndPoolPruning) {
    Actor& a = card();
    Actor& b = card(200, 100);
    Ref<Actor> refB(b);
    registry->recycleActor(&a);
    registry->removeActor(&b);
    EXPECT_TRUE(registry->getActorsOfType(cardType.get()).size() == 1u);
    auto& members = registry->getGroup(5)->list;
    EXPECT_EQ(std::count(members.begin(), members.end(), &b), 0);  // a group never holds a destroyed actor
    step();
    EXPECT_EQ(refB.get(), nullptr);

    registry->optimizePool();
    EXPECT_TRUE(registry->getRecycledActorsOfType(*cardType)->empty());
    EXPECT_TRUE(registry->getActorsOfType(cardType.get()).empty());
}

TEST_F(ActorRegistryTest, CreationListenersOfTypeThenGroup) {
    std::vector<std::string> order;
    engine.whenTypeGroupCreatedListeners.at(registry->getGroup(5)).add([&](ActorBase*, auto&) { order.push_back("group"); });
    engine.whenTypeGroupCreatedListeners.at(cardType.get()).add([&](ActorBase*, auto&) { order.push_back("type"); });
    card();
    EXPECT_EQ(order, (std::vector<std::string>{"type", "group"}));
    TraceRecorder trace;
    EXPECT_EQ(registry->createActorOfType(nullptr, 0, 0, 1), nullptr);
    EXPECT_TRUE(trace.contains("Tried to create actor with null or invalid type."));
}

TEST_F(ActorRegistryTest, DeferredActorsArriveInTheNextScene) {
    registry->createActorInNextScene(cardType.get(), 5, 6, 1);
    registry->clearScene();
    registry->loadDeferredActors();
    EXPECT_EQ(registry->liveCount(), 1u);
    registry->loadDeferredActors();
    EXPECT_EQ(registry->liveCount(), 1u);
}

TEST_F(ActorRegistryTest, GroupLookUps) {
    Actor& a = card();
    EXPECT_EQ(registry->getGroup(ActorRegistry::INHERIT_ID, &a), registry->getGroup(5));
    EXPECT_EQ(registry->getGroup(ActorRegistry::INHERIT_ID, nullptr), nullptr);
    EXPECT_EQ(registry->getGroupByName("Nobody")->ID, 3);
    EXPECT_EQ(registry->getGroupByName("Cards")->sID, "[Group 5,Cards]");
}

TEST_F(ActorRegistryTest, TheStepRunsTheActorPassAndFrameEndRemovesTheDead) {
    Actor& a = card();
    Actor& b = card(200, 100);
    Ref<Actor> refA(a);
    int steps = 0;
    // a dies in its own update listener; b still steps in the same pass.
    a.whenUpdatedListeners.add([&](double, auto&) { a.die(); });
    b.whenUpdatedListeners.add([&](double, auto&) { ++steps; });
    engine.sceneLoaded = true;
    engine.update(10);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(registry->getActor(a.ID), &a);  // dying, still registered until the frame ends
    EXPECT_EQ(engine.disableCollisionList, std::vector<ActorBase*>{&a});
    registry->bookkeeping();  // the end of the frame
    EXPECT_EQ(refA.get(), nullptr);
    EXPECT_EQ(registry->liveCount(), 1u);
    engine.update(10);
    EXPECT_EQ(steps, 2);
}

TEST_F(ActorRegistryTest, ActorsLiveInASceneLayersActorContainer) {
    auto layer = std::make_shared<Layer>(9, "Board", 5, 1.0, 1.0, 1.0, platform::display::BlendMode::NORMAL, nullptr);
    testLayers.add(*layer);
    Actor* a = registry->createActorOfType(cardType.get(), 0, 0, 9);
    EXPECT_EQ(a->parent(), layer->actorContainer.get());
    EXPECT_EQ(a->getLayerName(), "Board");
    EXPECT_EQ(registry->getLayerByOrder(0), layer.get());  // the highest order is the front
    registry->clearScene();
    EXPECT_EQ(layer->actorContainer->numChildren(), 0);
}

// The layers of the engine's layer stack, reordered, inserted and removed
// while actors move between them: every move sees the stack as it is now.
class ActorLayerStackTest : public ActorRegistryTest {
protected:
    void SetUp() override {
        ActorRegistryTest::SetUp();
        // Data orders: L0 the front, L1, L2 the back.
        std::map<int, LayerStack::LayerPtr> table;
        for (int i = 0; i < 3; ++i) table[i] = layer(i, i);
        // The engine's own master sprite: it lives as long as the engine,
        // whose end still empties the stack.
        engine.master = std::make_shared<platform::display::Sprite>();
        engine.layers.initLayers(*engine.master, table, 32, 32, 2, 2);
        registry->setLayers(&engine.layers);
    }
    void TearDown() override {
        registry->clearScene();
        engine.layers.clear();
        ActorRegistryTest::TearDown();
    }
    static std::shared_ptr<Layer> layer(int id, int order) {
        return std::make_shared<Layer>(id, "L" + std::to_string(id), order, 1.0, 1.0, 1.0,
                                       platform::display::BlendMode::NORMAL, nullptr);
    }
    Layer* L(int id) { return dynamic_cast<Layer*>(engine.layers.getLayerById(id, false)); }
    // The actor's layer, and it is in that layer's container.
    int on(const Actor& a) {
        if (!a.layer) return -100;
        EXPECT_TRUE(a.layer->getActorContainer().contains(&a));
        return a.getLayerID();
    }
};

TEST_F(ActorLayerStackTest, MovesFollowTheStackAfterItsLayersAreReordered) {
    Actor& a = *registry->createActorOfType(cardType.get(), 0, 0, 0);
    ASSERT_EQ(on(a), 0);
    engine.layers.moveLayerToOrder(L(0), 0);  // the front layer goes to the back: L0, L2, L1
    a.bringToFront();
    EXPECT_EQ(on(a), 1);
    a.sendToBack();
    EXPECT_EQ(on(a), 0);
    a.bringForward();
    EXPECT_EQ(on(a), 2);
    a.bringForward();
    EXPECT_EQ(on(a), 1);
    a.bringForward();  // the front: it stays
    EXPECT_EQ(on(a), 1);
    a.sendBackward();
    EXPECT_EQ(on(a), 2);
    EXPECT_EQ(registry->getLayerByOrder(0), L(1));
    EXPECT_EQ(registry->getLayerByOrder(1), L(2));
    EXPECT_EQ(registry->getLayerByOrder(2), L(0));
}

TEST_F(ActorLayerStackTest, MovesNeverReachARemovedLayerAndSeeInsertedOnes) {
    // Stack from the back: L2, L1, L0. An actor on L2 stepping forward after
    // L1 went lands on L0, not on L1 (drawn nowhere).
    Actor& a = *registry->createActorOfType(cardType.get(), 0, 0, 2);
    engine.layers.removeLayer(L(1));
    a.bringForward();
    EXPECT_EQ(on(a), 0);
    a.sendBackward();
    EXPECT_EQ(on(a), 2);

    // A layer inserted in front, then removed: the front is L0 again.
    auto added = layer(7, 0);
    engine.layers.insertLayer(added, 99);
    a.bringToFront();
    EXPECT_EQ(on(a), 7);
    Actor& b = *registry->createActorOfType(cardType.get(), 0, 0, 7);
    EXPECT_EQ(on(b), 7);
    engine.layers.removeLayer(added.get());
    added.reset();  // the stack's references are all that is left
    Actor& c = *registry->createActorOfType(cardType.get(), 0, 0, 0);
    c.bringToFront();
    EXPECT_EQ(on(c), 0);
    a.sendBackward();  // from the removed layer: the next layer behind its last place
    EXPECT_EQ(on(a), 0);
    b.sendToBack();
    EXPECT_EQ(on(b), 2);
    {
        TraceRecorder trace;
        Actor& d = *registry->createActorOfType(cardType.get(), 0, 0, 7);  // no layer 7 now: the top layer
        EXPECT_EQ(on(d), 0);
        EXPECT_TRUE(traced(trace, "Assuming top layer"));
    }
}

TEST_F(ActorLayerStackTest, ANullLayerChangesNothingAndTheHudRoundTripRestores) {
    Actor& a = *registry->createActorOfType(cardType.get(), 0, 0, 1);
    registry->moveActorToLayer(a, nullptr);
    EXPECT_EQ(on(a), 1);
    registry->removeActorFromLayer(a, L(0));  // not its layer
    EXPECT_EQ(on(a), 1);

    Layer hud(-1, "__hud__", -1, 0, 0, 1, platform::display::BlendMode::NORMAL, nullptr);
    registry->setHUDLayer(&hud);
    a.updateMatrix = false;
    a.anchorToScreen();
    EXPECT_TRUE(a.isHUD);
    EXPECT_TRUE(a.updateMatrix);  // other scroll factors
    EXPECT_EQ(a.cachedLayer, L(1));
    EXPECT_EQ(a.layer, &hud);
    a.unanchorFromScreen();
    EXPECT_FALSE(a.isHUD);
    EXPECT_EQ(a.cachedLayer, nullptr);
    EXPECT_EQ(on(a), 1);
    a.updateMatrix = false;
    registry->moveActorToLayer(a, L(0));  // the same scroll factors
    EXPECT_FALSE(a.updateMatrix);
    registry->setHUDLayer(nullptr);
}

TEST_F(ActorRegistryTest, ARespawnFromTheKillListenerGetsAnotherActor) {
    // The usual respawn: the retired actor's kill listener asks the pool for
    // its type. The pool's free actors are those retired before; the actor
    // being retired joins them once its retirement is over.
    Actor& a = card();
    Actor* respawned = nullptr;
    a.whenKilledListeners.add(
        [&](auto&) { respawned = registry->getRecycledActorOfTypeOnLayer(cardType.get(), 50, 60, 1); });
    registry->recycleActor(&a);
    ASSERT_NE(respawned, nullptr);
    EXPECT_NE(respawned, &a);
    EXPECT_FALSE(respawned->recycled);
    EXPECT_EQ(registry->getActor(respawned->ID), respawned);
    EXPECT_EQ(respawned->layer, &back);
    EXPECT_TRUE(a.recycled);
    EXPECT_EQ(registry->getActor(a.ID), nullptr);
    // The retired one is free in the pool: the next spawn revives it.
    Actor* next = registry->getRecycledActorOfTypeOnLayer(cardType.get(), 5, 5, 1);
    EXPECT_EQ(next, &a);
    EXPECT_FALSE(a.recycled);
    EXPECT_EQ(registry->getActor(a.ID), &a);
    EXPECT_EQ(registry->getRecycledActorsOfType(*cardType)->size(), 2u);
}

TEST(PhysicsModeTest, NamesAreExact) {
    EXPECT_EQ(PhysicsMode::fromString("MINIMAL_PHYSICS"), 2);
    EXPECT_EQ(PhysicsMode::fromString("SIMPLE_PHYSICS"), 1);
    EXPECT_EQ(PhysicsMode::fromString("simple_physics"), 0);
    EXPECT_EQ(PhysicsMode::fromString(""), 0);
    EXPECT_EQ(PhysicsMode::toString(7), "NORMAL_PHYSICS");
    EXPECT_EQ(PhysicsMode::toString(2), "MINIMAL_PHYSICS");
}

TEST(GroupTest, MembersJoinInOrderAndLeaveEveryOccurrence) {
    Group g(5, "Cards");
    Actor* a = reinterpret_cast<Actor*>(0x10);
    Actor* b = reinterpret_cast<Actor*>(0x20);
    g.addChild(a);
    g.addChild(b);
    g.addChild(a);
    EXPECT_EQ(g.list.size(), 3u);
    g.removeChild(a);
    EXPECT_EQ(g.list, std::vector<Actor*>{b});
    EXPECT_EQ(g.toString(), "[Group 5,Cards]");
}

}  // namespace
}  // namespace velmora::testing
