#include <gtest/gtest.h>

#include <algorithm>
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
        registry->addLayer(back);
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
    registry->addLayer(back);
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
    registry->addLayer(*layer);
    Actor* a = registry->createActorOfType(cardType.get(), 0, 0, 9);
    EXPECT_EQ(a->parent(), layer->actorContainer.get());
    EXPECT_EQ(a->getLayerName(), "Board");
    EXPECT_EQ(registry->getLayerByOrder(0), layer.get());  // the highest order is the front
    registry->clearScene();
    EXPECT_EQ(layer->actorContainer->numChildren(), 0);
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
