// The walk's rows for the C++ entries of actors, the actor registry and the
// engine object (models/actor/Actor.h, CollisionActor.h,
// engine/ActorRegistry.h, engine/Engine.h): every number parameter in turn
// takes its type's probes, handed to a fresh actor of the running scene in
// each physics mode; a refused value changes nothing of the scene and is
// traced, an accepted place or speed is kept as given.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ActorRegistry.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "models/collision/Collision.h"
#include "models/scene/LayerStack.h"
#include "support/EntryWalk.h"

#include <box2d/b2_polygon_shape.h>

namespace velmora::testing {
namespace {

using entrywalk::EntryScene;
using entrywalk::Row;
using entrywalk::Walk;
using N = std::vector<double>;

// A row of an actor's entry whose numbers are doubles, each value handed to
// a fresh actor at (100, 100).
Row actor(std::string entry, N plain, std::function<void(Actor&, const N&)> call,
          std::function<N(Actor&)> stored = nullptr) {
    // The row keeps copies of everything it needs, because it is built while the program's static
    // objects are set up and run much later, once a test has a scene to hand it. No actor exists
    // until the walk itself runs.
    return {entry, [=](EntryScene& s, Walk& w) {
                // The current actor sits behind one shared slot: the last lambda below fills it
                // before a value is tried, and the call and the read-back look into it. An actor
                // captured by value would stay the null it was at the start, while the slot shows
                // the latest spawn.
                auto target = std::make_shared<Actor*>(nullptr);
                // One number at a time departs from the plain values: for applyImpulse with {1, 1,
                // 1}, a probe in the second place is handed over as {1, probe, 1}. An absent
                // read-back is passed on as a null function, because a lambda wrapped around an
                // empty one would count as a function and throw when called.
                w.numbers<double>(
                    plain, [&] { return entrywalk::sceneState(s); },
                    [&](const N& n) {
                        // The slot is null until the preparation has run, and afterwards holds
                        // whatever spawn returned, so both this call and the read-back test it
                        // first. With no actor the read-back answers one zero for each parameter,
                        // which keeps its length equal to that of the plain values.
                        if (*target) call(**target, n);
                    },
                    stored ? std::function<N()>([&] { return *target ? stored(**target) : N(plain.size()); }) : nullptr,
                    nullptr,
                    [&, target] {
                        // An earlier value can have destroyed the actor already, so it is removed
                        // only while its flag says it still stands. Without the removal, the
                        // actors of earlier values would pile up at (100, 100), and the next one
                        // would start on top of them.
                        if (*target && !(*target)->destroyed) s.engine().actors->removeActor(*target);
                        // A frame is run between the removal and the new spawn, so that any work
                        // the removal leaves for the next update is done before the new actor
                        // arrives.
                        s.harness->frame(16);
                        *target = s.spawn(100, 100);
                    });
            }};
}

// A row of the engine's own entries.
Row engine(std::string entry, N plain, std::function<void(EntryScene&, const N&)> call,
           std::function<N(EntryScene&)> stored = nullptr,
           std::function<std::optional<double>(std::size_t, double)> expect = nullptr) {
    // The helper gets the entry without its nine-character namespace prefix, so
    // "velmora::Engine::setZoom(double, bool)" goes in as "Engine::setZoom(double, bool)". The
    // nine characters are dropped unseen, so an entry written without the prefix would lose the
    // start of its name.
    return entrywalk::doubles(entry.substr(std::string("velmora::").size()), std::move(plain), entrywalk::scene,
                              std::move(call), std::move(stored), std::move(expect));
}

// A row of an entry whose numbers are Ints: every Int is valid, its bounds
// included, so each is taken (or answered) without a step that overflows.
Row ints(std::string entry, N plain, std::function<void(EntryScene&, const std::vector<int>&)> call) {
    // Unlike the row of doubles for actors, nothing is prepared between values: the same scene is
    // handed to each call, and what one value did to it is there for the next. Calls that need an
    // untouched actor spawn their own through freshActor.
    return {entry, [=](EntryScene& s, Walk& w) {
                // Neither a read-back nor an expected result is passed, only the plain values, the
                // scene's state and the call. A row therefore shows that an Int such as
                // -2147483648 or 2147483647 can be taken, and not what the entry keeps of it.
                w.numbers<int>(plain, [&] { return entrywalk::sceneState(s); },
                               [&](const std::vector<int>& n) { call(s, n); });
            }};
}
// Each call spawns another actor and hands it over without remembering it, so the rows below do
// not remove it again: ten values leave ten more actors in the scene. The callers use the result
// at once, so the spawn must succeed.
Actor* freshActor(EntryScene& s) { return s.spawn(100, 100); }

// Constructing this object registers the rows under the name "Actor", which the test at the end of
// the file asks for. That happens before a test runs, so a row may only store its lambdas here and
// must not touch an engine. The numbers beside each signature are the plain values of its walked
// parameters, in the order in which the lambda reads them as n[0], n[1] and on. Bools, pointers
// and other arguments are fixed inside the lambda.
const entrywalk::AddGroup actorRows(
    "Actor",
    {
        actor("velmora::Actor::setX(double, bool, bool)", {10}, [](Actor& a, const N& n) { a.setX(n[0]); }),
        actor("velmora::Actor::setY(double, bool, bool)", {10}, [](Actor& a, const N& n) { a.setY(n[0]); }),
        actor("velmora::Actor::setXY(double, double, bool, bool)", {10, 10},
              [](Actor& a, const N& n) { a.setXY(n[0], n[1]); }),
        actor("velmora::Actor::setLocation(double, double)", {10, 10},
              [](Actor& a, const N& n) { a.setLocation(n[0], n[1]); }),
        actor("velmora::Actor::setXCenter(double)", {10}, [](Actor& a, const N& n) { a.setXCenter(n[0]); }),
        actor("velmora::Actor::setYCenter(double)", {10}, [](Actor& a, const N& n) { a.setYCenter(n[0]); }),
        actor("velmora::Actor::setAngle(double, bool)", {1}, [](Actor& a, const N& n) { a.setAngle(n[0], false); }),
        actor("velmora::Actor::rotate(double, bool)", {1}, [](Actor& a, const N& n) { a.rotate(n[0], false); }),
        actor("velmora::Actor::setVelocity(double, double)", {1, 1}, [](Actor& a, const N& n) { a.setVelocity(n[0], n[1]); }),
        actor("velmora::Actor::setXVelocity(double)", {1}, [](Actor& a, const N& n) { a.setXVelocity(n[0]); }),
        actor("velmora::Actor::setYVelocity(double)", {1}, [](Actor& a, const N& n) { a.setYVelocity(n[0]); }),
        actor("velmora::Actor::setAngularVelocity(double)", {1}, [](Actor& a, const N& n) { a.setAngularVelocity(n[0]); }),
        actor("velmora::Actor::changeAngularVelocity(double)", {1},
              [](Actor& a, const N& n) { a.changeAngularVelocity(n[0]); }),
        actor("velmora::Actor::accelerate(double, double)", {1, 1}, [](Actor& a, const N& n) { a.accelerate(n[0], n[1]); }),
        actor("velmora::Actor::accelerateX(double)", {1}, [](Actor& a, const N& n) { a.accelerateX(n[0]); }),
        actor("velmora::Actor::accelerateY(double)", {1}, [](Actor& a, const N& n) { a.accelerateY(n[0]); }),
        actor("velmora::Actor::applyImpulse(double, double, double)", {1, 1, 1},
              [](Actor& a, const N& n) { a.applyImpulse(n[0], n[1], n[2]); }),
        actor("velmora::Actor::applyImpulseInDirection(double, double)", {1, 1},
              [](Actor& a, const N& n) { a.applyImpulseInDirection(n[0], n[1]); }),
        actor("velmora::Actor::applyTorque(double)", {1}, [](Actor& a, const N& n) { a.applyTorque(n[0]); }),
        actor("velmora::Actor::push(double, double, double)", {1, 1, 1},
              [](Actor& a, const N& n) { a.push(n[0], n[1], n[2]); }),
        actor("velmora::Actor::pushInDirection(double, double)", {1, 1},
              [](Actor& a, const N& n) { a.pushInDirection(n[0], n[1]); }),
        actor("velmora::Actor::setFriction(double)", {1}, [](Actor& a, const N& n) { a.setFriction(n[0]); }),
        actor("velmora::Actor::setBounciness(double)", {1}, [](Actor& a, const N& n) { a.setBounciness(n[0]); }),
        actor("velmora::Actor::setMass(double)", {1}, [](Actor& a, const N& n) { a.setMass(n[0]); }),
        actor("velmora::Actor::setAngularMass(double)", {1}, [](Actor& a, const N& n) { a.setAngularMass(n[0]); }),
        actor("velmora::Actor::setLinearDamping(double)", {1}, [](Actor& a, const N& n) { a.setLinearDamping(n[0]); }),
        actor("velmora::Actor::setAngularDamping(double)", {1}, [](Actor& a, const N& n) { a.setAngularDamping(n[0]); }),
        actor("velmora::Actor::scaleBody(double, double)", {1, 1}, [](Actor& a, const N& n) { a.scaleBody(n[0], n[1]); }),
        actor("velmora::Actor::moveTo(double, double, double, const velmora::EasingFunction *)", {10, 10, 1},
              [](Actor& a, const N& n) { a.moveTo(n[0], n[1], n[2], nullptr); }),
        actor("velmora::Actor::moveBy(double, double, double, const velmora::EasingFunction *)", {10, 10, 1},
              [](Actor& a, const N& n) { a.moveBy(n[0], n[1], n[2], nullptr); }),
        actor("velmora::Actor::growTo(double, double, double, const velmora::EasingFunction *)", {2, 2, 1},
              [](Actor& a, const N& n) { a.growTo(n[0], n[1], n[2], nullptr); }),
        actor("velmora::Actor::spinTo(double, double, const velmora::EasingFunction *)", {90, 1},
              [](Actor& a, const N& n) { a.spinTo(n[0], n[1], nullptr); }),
        actor("velmora::Actor::spinBy(double, double, const velmora::EasingFunction *)", {90, 1},
              [](Actor& a, const N& n) { a.spinBy(n[0], n[1], nullptr); }),
        actor("velmora::Actor::fadeTo(double, double, const velmora::EasingFunction *)", {0.5, 1},
              [](Actor& a, const N& n) { a.fadeTo(n[0], n[1], nullptr); }),
        actor("velmora::Actor::addCircularShape(double, double, double)", {0, 0, 5},
              [](Actor& a, const N& n) { a.addCircularShape(n[0], n[1], n[2]); }),
        actor("velmora::Actor::addRectangularShape(double, double, double, double)", {0, 0, 5, 5},
              [](Actor& a, const N& n) { a.addRectangularShape(n[0], n[1], n[2], n[3]); }),
        actor("velmora::Actor::createBox(double, double)", {5, 5}, [](Actor& a, const N& n) { a.createBox(n[0], n[1]); }),
        actor("velmora::Actor::addVertex(std::vector<b2Vec2> &, double, double)", {1, 1},
              [](Actor& a, const N& n) {
                  // The entry works on a vector that the caller owns, so each value gets an empty
                  // one. A shared vector could carry the corners of earlier values along.
                  std::vector<b2Vec2> v;
                  a.addVertex(v, n[0], n[1]);
              }),
        // collision queries and moves of the simple collision
        actor("velmora::CollisionActor::collide(int, double, double)", {10, 10},
              [](Actor& a, const N& n) { a.collide(3, n[0], n[1]); }),
        actor("velmora::CollisionActor::collideTypes(const std::vector<int> &, double, double)", {10, 10},
              [](Actor& a, const N& n) { a.collideTypes({3}, n[0], n[1]); }),
        actor("velmora::CollisionActor::collideInto(int, double, double, std::vector<CollisionActor *> &)", {10, 10},
              [](Actor& a, const N& n) {
                  // The results go into a list of this call's own. It holds plain pointers, and
                  // the actor of this value is removed before the next, so a list kept longer
                  // could point at an actor that is gone.
                  std::vector<CollisionActor*> found;
                  a.collideInto(3, n[0], n[1], found);
              }),
        actor("velmora::CollisionActor::collideWith(velmora::CollisionActor &, double, double)", {10, 10},
              [](Actor& a, const N& n) { a.collideWith(a, n[0], n[1]); }),
        actor("velmora::CollisionActor::getAllCollisionInfo(double, double)", {10, 10},
              [](Actor& a, const N& n) { a.getAllCollisionInfo(n[0], n[1]); }),
        actor("velmora::CollisionActor::moveActorBy(double, double, bool, bool)", {1, 1},
              [](Actor& a, const N& n) { a.moveActorBy(n[0], n[1], false, false); }),
        actor("velmora::CollisionActor::moveActorTo(double, double, bool, bool)", {10, 10},
              [](Actor& a, const N& n) { a.moveActorTo(n[0], n[1], false, false); }),
        actor("velmora::CollisionActor::moveActorTowards(double, double, double, bool, bool)", {10, 10, 1},
              [](Actor& a, const N& n) { a.moveActorTowards(n[0], n[1], n[2], false, false); }),
        actor("velmora::CollisionActor::resetReal(double, double)", {10, 10},
              [](Actor& a, const N& n) { a.resetReal(n[0], n[1]); }),
        actor("velmora::CollisionActor::fillCollisionInfo(velmora::Collision &, velmora::CollisionActor &, double, double)",
              {1, 1},
              [](Actor& a, const N& n) {
                  // A new event for each value keeps what an earlier call filled in out of this
                  // one. The actor is handed in as the other side of the collision too, which
                  // spares a second spawn, since only the two numbers are walked.
                  Collision event;
                  a.fillCollisionInfo(event, a, n[0], n[1]);
              }),
        actor("velmora::Actor::scaleShape(b2Shape &, b2Vec2, double)", {2},
              [](Actor&, const N& n) {
                  // scaleShape is static, so the actor goes unnamed and the shape is made here.
                  // SetAsBox takes half sizes, so this is a box of 2 x 2 around the origin. A new
                  // box each time keeps one factor from acting on the result of the one before.
                  b2PolygonShape box;
                  box.SetAsBox(1, 1);
                  Actor::scaleShape(box, b2Vec2(0, 0), n[0]);
              }),
        ints("velmora::Actor::setCurrentFrame(int)", {0}, [](EntryScene& s, const std::vector<int>& n) { freshActor(s)->setCurrentFrame(n[0]); }),
        ints("velmora::Actor::reloadAnimationGraphics(int)", {0},
             [](EntryScene& s, const std::vector<int>& n) { freshActor(s)->reloadAnimationGraphics(n[0]); }),
        ints("velmora::Actor::setOriginPoint(int, int)", {0, 0},
             [](EntryScene& s, const std::vector<int>& n) { freshActor(s)->setOriginPoint(n[0], n[1]); }),
        ints("velmora::Actor::setZIndex(int)", {0}, [](EntryScene& s, const std::vector<int>& n) { freshActor(s)->setZIndex(n[0]); }),
        ints("velmora::Actor::followWithOffset(velmora::Actor *, int, int)", {1, 1},
             [](EntryScene& s, const std::vector<int>& n) {
                 // The leader is spawned first, because the follower is handed a pointer to it.
                 // Both stand at (100, 100), so there is no gap between them before the offsets
                 // are set.
                 Actor* leader = freshActor(s);
                 freshActor(s)->followWithOffset(leader, n[0], n[1]);
                 // The frame carries the offsets through an update of the scene as well. With the
                 // setter alone, a sum that overflows only when the follower is placed would go
                 // unnoticed.
                 s.harness->frame(16);
             }),
        ints("velmora::Actor::removeContact(int)", {1}, [](EntryScene& s, const std::vector<int>& n) { freshActor(s)->removeContact(n[0]); }),
        ints("velmora::Actor::removeRegionContact(int)", {1},
             [](EntryScene& s, const std::vector<int>& n) { freshActor(s)->removeRegionContact(n[0]); }),
    });

// Four actor entries appear twice, on the engine and on its registry, since either can be called
// directly and has to refuse a bad place. The actor rows share the scene's crate type and the top
// layer's ID, except the one that takes a layer by order and gets 0, so only the walked numbers
// vary. The zoom row alone has a read-back and a rule: 0.5 is expected back as 0.5, while 0, -1,
// infinity and NaN are expected to be refused.
const entrywalk::AddGroup engineRows(
    "Engine",
    {
        engine("velmora::Engine::createActorOfType(velmora::ActorType *, double, double, int)", {10, 10},
               [](EntryScene& s, const N& n) { s.engine().createActorOfType(s.crate, n[0], n[1], s.topLayerID()); }),
        engine("velmora::Engine::createActorInNextScene(velmora::ActorType *, double, double, int)", {10, 10},
               [](EntryScene& s, const N& n) { s.engine().createActorInNextScene(s.crate, n[0], n[1], s.topLayerID()); }),
        engine("velmora::Engine::getRecycledActorOfType(velmora::ActorType *, double, double, int)", {10, 10},
               [](EntryScene& s, const N& n) { s.engine().getRecycledActorOfType(s.crate, n[0], n[1], s.topLayerID()); }),
        engine("velmora::Engine::getRecycledActorOfTypeOnLayer(velmora::ActorType *, double, double, int)", {10, 10},
               [](EntryScene& s, const N& n) {
                   s.engine().getRecycledActorOfTypeOnLayer(s.crate, n[0], n[1], s.topLayerID());
               }),
        engine("velmora::ActorRegistry::createActorOfType(velmora::ActorType *, double, double, int)", {10, 10},
               [](EntryScene& s, const N& n) { s.engine().actors->createActorOfType(s.crate, n[0], n[1], s.topLayerID()); }),
        engine("velmora::ActorRegistry::createActorInNextScene(velmora::ActorType *, double, double, int)", {10, 10},
               [](EntryScene& s, const N& n) {
                   // The row asks for the actor but does not change the scene, so what is walked
                   // here is the request and not the later arrival of the actor.
                   s.engine().actors->createActorInNextScene(s.crate, n[0], n[1], s.topLayerID());
               }),
        engine("velmora::ActorRegistry::createActorInNextSceneByOrder(velmora::ActorType *, double, double, int)",
               {10, 10},
               [](EntryScene& s, const N& n) { s.engine().actors->createActorInNextSceneByOrder(s.crate, n[0], n[1], 0); }),
        engine("velmora::ActorRegistry::getRecycledActorOfType(velmora::ActorType *, double, double, int)", {10, 10},
               [](EntryScene& s, const N& n) {
                   s.engine().actors->getRecycledActorOfType(s.crate, n[0], n[1], s.topLayerID());
               }),
        engine("velmora::ActorRegistry::getRecycledActorOfTypeOnLayer(velmora::ActorType *, double, double, int)",
               {10, 10},
               [](EntryScene& s, const N& n) {
                   s.engine().actors->getRecycledActorOfTypeOnLayer(s.crate, n[0], n[1], s.topLayerID());
               }),
        engine("velmora::Engine::createBoxRegion(double, double, double, double)", {10, 10, 20, 20},
               [](EntryScene& s, const N& n) { s.engine().createBoxRegion(n[0], n[1], n[2], n[3]); }),
        engine("velmora::Engine::createCircularRegion(double, double, double)", {10, 10, 20},
               [](EntryScene& s, const N& n) { s.engine().createCircularRegion(n[0], n[1], n[2]); }),
        engine("velmora::Engine::moveCamera(double, double)", {100, 100},
               [](EntryScene& s, const N& n) { s.engine().moveCamera(n[0], n[1]); }),
        // A zoom is a positive number.
        engine("velmora::Engine::setZoom(double, bool)", {1}, [](EntryScene& s, const N& n) { s.engine().setZoom(n[0], false); },
               [](EntryScene& s) { return N{s.engine().zoomMultiplier}; },
               [](std::size_t, double v) { return v > 0 && std::isfinite(v) ? std::optional<double>(v) : std::nullopt; }),
        engine("velmora::Engine::shakeScreen(double, double)", {0.05, 0.5},
               [](EntryScene& s, const N& n) { s.engine().shakeScreen(n[0], n[1]); }),
        ints("velmora::Engine::getActor(int)", {1}, [](EntryScene& s, const std::vector<int>& n) { s.engine().getActor(n[0]); }),
        ints("velmora::Engine::getGroup(int)", {3}, [](EntryScene& s, const std::vector<int>& n) { s.engine().getGroup(n[0]); }),
        ints("velmora::Engine::getRegion(int)", {1}, [](EntryScene& s, const std::vector<int>& n) { s.engine().getRegion(n[0]); }),
        ints("velmora::Engine::removeRegion(int)", {1000},
             [](EntryScene& s, const std::vector<int>& n) { s.engine().removeRegion(n[0]); }),
        ints("velmora::Engine::getLayerByOrder(int)", {0},
             [](EntryScene& s, const std::vector<int>& n) { s.engine().getLayerByOrder(n[0]); }),
        ints("velmora::Engine::setOffscreenTolerance(int, int, int, int)", {10, 10, 10, 10},
             [](EntryScene& s, const std::vector<int>& n) {
                 s.engine().setOffscreenTolerance(n[0], n[1], n[2], n[3]);
                 // A frame is run after the call so that an update works with the new tolerances
                 // too. A setter that only stores four Ints could not show an overflow in a later
                 // sum.
                 s.harness->frame(16);
             }),
        ints("velmora::ActorRegistry::getActor(int)", {1},
             [](EntryScene& s, const std::vector<int>& n) { s.engine().actors->getActor(n[0]); }),
        ints("velmora::ActorRegistry::getGroup(int, const velmora::Actor *)", {3},
             [](EntryScene& s, const std::vector<int>& n) { s.engine().actors->getGroup(n[0], freshActor(s)); }),
        ints("velmora::ActorRegistry::getLayerById(int)", {0},
             [](EntryScene& s, const std::vector<int>& n) { s.engine().actors->getLayerById(n[0]); }),
        ints("velmora::ActorRegistry::getLayerByOrder(int)", {0},
             [](EntryScene& s, const std::vector<int>& n) { s.engine().actors->getLayerByOrder(n[0]); }),
        ints("velmora::ActorRegistry::reloadAnimations(int, int)", {0, 0},
             [](EntryScene& s, const std::vector<int>& n) { s.engine().actors->reloadAnimations(n[0], n[1]); }),
    });

// The empty subclass gives this file a suite name of its own, so its modes and tests are set up
// apart from those of other classes built on EntryScene.
class NumberEntryActorTest : public EntryScene {};

// Two modes times two tests make four runs. The naming compares with 0, so it holds while
// NORMAL_PHYSICS is 0; if neither mode were 0, both would be called Simple, and gtest does not
// accept the same name twice in one instantiation.
INSTANTIATE_TEST_SUITE_P(PhysicsModes, NumberEntryActorTest,
                         ::testing::Values(PhysicsMode::NORMAL_PHYSICS, PhysicsMode::SIMPLE_PHYSICS),
                         [](const auto& info) { return info.param == 0 ? "Normal" : "Simple"; });

// The string is the only link to the rows above: it must be the name given to AddGroup, letter for
// letter, and the compiler cannot check it. The fixture passes itself, so the rows work on the
// scene of the running test.
TEST_P(NumberEntryActorTest, EveryEntryOfAnActor) { entrywalk::runGroup(*this, "Actor"); }
TEST_P(NumberEntryActorTest, EveryEntryOfTheEngineAndItsActorRegistry) { entrywalk::runGroup(*this, "Engine"); }

}  // namespace
}  // namespace velmora::testing
