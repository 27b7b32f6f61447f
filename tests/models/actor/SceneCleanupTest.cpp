// The scene's end for actors: after the engine's cleanup nothing of the old
// scene's actors survives (objects, listeners, tasks, tweens, labels,
// collision events), whatever state each actor was in; a cleanup from inside
// the actor pass frees them at the end of the frame instead.
#include <gtest/gtest.h>

#include <vector>

#include "ActorFixture.h"
#include "engine/Labels.h"
#include "graphics/fonts/BitmapFont.h"
#include "graphics/fonts/Label.h"
#include "models/collision/Collision.h"
#include "models/collision/GroupCollisionMap.h"
#include "utils/TimedTask.h"

namespace velmora::testing {
namespace {

class SceneCleanupTest : public ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        std::vector<std::vector<bool>> map(6, std::vector<bool>(6, true));
        registry->loadGroups({GroupDef(3, "Actors"), GroupDef(5, "Cards")}, map, {{5, {5}}});
    }
    void TearDown() override {
        ActorFixture::TearDown();
        GroupCollisionMap::resetStatics();
        CollisionActor::resetStatics();
        Collision::resetStatics();
        BitmapFont::resetStatics();
    }
    TimedTask::Function counting() {
        return [this](TimedTask&) { ++taskRuns; };
    }
    int taskRuns = 0;
};

TEST_F(SceneCleanupTest, NothingOfTheOldScenesActorsSurvivesTheCleanup) {
    Actor& a = card(100, 100);
    Actor& b = card(200, 100);
    Actor& retired = card(300, 100);
    Actor& dying = card(400, 100);
    Actor& removed = card(500, 100);
    std::vector<Ref<Actor>> refs{Ref<Actor>(&a), Ref<Actor>(&b), Ref<Actor>(&retired), Ref<Actor>(&dying),
                                 Ref<Actor>(&removed)};

    int calls = 0;
    // Own listeners, a listener of a's behaviour on b, engine listeners by type.
    a.whenUpdatedListeners.add([&calls](double, auto&) { ++calls; });
    a.collisionListeners.add([&calls](Collision*, auto&) { ++calls; });
    ++a.collisionListenerCount;
    auto onB = b.whenKilledListeners.add([&calls](auto&) { ++calls; });
    a.registerListener([&b, onB] { b.whenKilledListeners.remove(onB); });
    engine.whenTypeGroupDiesListeners.at(cardType.get()).add([&calls](ActorBase*, auto&) { ++calls; });
    // A label, a running tween, tasks bound to actors, linked collision events.
    Labels::create(&a);
    Ref<Label> label(a.label.get());
    a.moveBy(95, 0, 0);  // stops flush against b: one event on each side
    ASSERT_EQ(a.simpleCollisions.size(), 1u);
    ASSERT_EQ(b.simpleCollisions.size(), 1u);
    b.fadeTo(0, 1);
    b.spinBy(90, 1);
    ASSERT_FALSE(TweenManager::activeObjects().empty());
    engine.tasks.add(std::make_shared<TimedTask>(counting(), 10, true, &a));
    engine.tasks.add(std::make_shared<TimedTask>(counting(), 10, true, &retired));
    engine.tasks.add(std::make_shared<TimedTask>(counting(), 10, true, nullptr));

    registry->recycleActor(&retired);
    dying.die();
    registry->removeActor(&removed);  // waiting for the end of the frame
    const std::size_t pooledBefore = Collision::pooled();
    calls = 0;

    engine.cleanup();

    for (std::size_t i = 0; i < refs.size(); ++i) EXPECT_FALSE(refs[i]) << "actor " << i << " survived";
    EXPECT_FALSE(label);
    EXPECT_EQ(calls, 0);  // tearing down tells no listener
    EXPECT_TRUE(TweenManager::activeObjects().empty());
    EXPECT_EQ(engine.tasks.size(), 0u);
    EXPECT_EQ(Collision::pooled(), pooledBefore + 2);  // both events back in the pool
    EXPECT_EQ(engine.whenTypeGroupDiesListeners.find(cardType.get()), nullptr);
    EXPECT_EQ(registry->liveCount(), 0u);
    EXPECT_EQ(registry->getGroup(5), nullptr);
    EXPECT_TRUE(registry->getActorsOfType(cardType.get()).empty());
    EXPECT_EQ(registry->getRecycledActorsOfType(*cardType), nullptr);
    EXPECT_EQ(back.container->numChildren(), 0);

    // The next frames reach nothing of the old scene.
    TweenManager::update(1000);
    step();
    EXPECT_EQ(taskRuns, 0);

    // The next scene starts afresh.
    registry->loadGroups({GroupDef(5, "Cards")}, std::nullopt, {});
    Actor& next = card();
    EXPECT_EQ(next.ID, 1);
    EXPECT_EQ(registry->getGroup(5)->list, (std::vector<Actor*>{&next}));
}

TEST_F(SceneCleanupTest, ACleanupFromInsideTheActorPassFreesAtTheEndOfTheFrame) {
    Actor& a = card(100, 100);
    Actor& b = card(200, 100);
    Ref<Actor> ra(&a), rb(&b);
    int updates = 0;
    a.whenUpdatedListeners.add([&](double, auto&) {
        ++updates;
        registry->clearScene();
    });
    b.whenUpdatedListeners.add([&](double, auto&) { ++updates; });
    TweenManager::update(10);
    {
        std::vector<ActorBase*> died;
        registry->updateActors(10, died);
    }
    // Whichever came first ended the scene; the other one was not updated after it.
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(a.destroyed);
    EXPECT_TRUE(b.destroyed);
    EXPECT_TRUE(ra);  // still reachable until the frame ends
    registry->bookkeeping();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
}

}  // namespace
}  // namespace velmora::testing
