// The walk's rows for regions and terrain, their registry, joints, the
// physics world's bodies and fixtures, the contact filter and the shape
// factory (physics/): every number parameter in turn takes its type's
// probes on the running scene of each physics mode; a refused value changes
// nothing of what the entry can touch (the scene, the regions' and
// terrain's bodies, the world's bodies and joints) and is told, an accepted
// one is read back where the entry keeps it: a place as the body's float in
// physics units (or as given without a body), a size as the region keeps
// it, a joint's limits, strengths and points as Box2D holds them.
#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_wheel_joint.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/ActorRegistry.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "physics/ContactFilter.h"
#include "physics/JointRegistry.h"
#include "physics/PhysicsWorld.h"
#include "physics/Region.h"
#include "physics/RegionRegistry.h"
#include "physics/ShapeFactory.h"
#include "physics/Terrain.h"
#include "support/EntryWalk.h"

// A namespace of its own: the rows' helpers share a unity batch with other walks.
namespace velmora::testing::physicswalk {
namespace {

using entrywalk::Argument;
using entrywalk::EntryScene;
using entrywalk::Row;
using entrywalk::Walk;
using Expect = std::function<std::optional<double>(double)>;

constexpr double NONE = std::numeric_limits<double>::quiet_NaN();
// The ends of the Int range the probes hand an ID.
constexpr int LOWEST_ID = INT_MIN, HIGHEST_ID = INT_MAX;

// ---------------------------------------------------------------- the rules the rows expect

double scale() { return Engine::physicsScale; }
// The farthest a body may sit from the origin, in pixels.
double range() { return static_cast<double>(ShapeFactory::MAX_EXTENT) * scale(); }
// A pixel value as a body keeps it: a float of physics units.
double units(double pixels) { return static_cast<float>(pixels / scale()); }
bool fitsFloat(double v) { return numbers::usable(v, numbers::FLOAT); }

// A place (pixels) whose body's centre sits `half` further on: with a body
// it is kept as that centre in physics units and must lie within the
// physics range; without, any number is kept, `halfWithout` further on
// (the region's own x: its left edge goes where its centre would).
Expect placed(EntryScene& s, double half, double halfWithout = 0) {
    const bool body = s.normalPhysics();
    return [body, half, halfWithout](double v) -> std::optional<double> {
        if (!std::isfinite(v)) return std::nullopt;
        // Nothing added is nothing added: -0.0 stays -0.0.
        auto at = [v](double d) { return d == 0 ? v : v + d; };
        if (!body) return at(halfWithout);
        if (!numbers::usable(at(half), range())) return std::nullopt;
        return units(at(half));
    };
}
// What the entry kept of a place: the body's centre (physics units), or
// the actor's own x without a body.
double placeX(const Actor* a) {
    if (!a) return NONE;
    return a->body ? static_cast<double>(a->body->GetPosition().x) : a->realX;
}
double placeY(const Actor* a) {
    if (!a) return NONE;
    return a->body ? static_cast<double>(a->body->GetPosition().y) : a->realY;
}

// A box side the shape factory makes (0.05 to 2e7 pixels at a scale of 10).
bool boxSide(double v) {
    const double half = v / scale() * 0.5;
    return std::fabs(half) <= ShapeFactory::MAX_EXTENT &&
           static_cast<float>(half) * 2 >= ShapeFactory::MERGE_DISTANCE;
}
// A radius a circle takes (above 0, at most MAX_EXTENT physics units).
bool circleRadius(double v) {
    const double u = v / scale();
    return std::fabs(u) <= ShapeFactory::MAX_EXTENT && static_cast<float>(u) > 0;
}
// A made box region's or terrain's side: whole pixels.
Expect wholeSide() {
    return [](double v) { return boxSide(v) ? std::optional<double>(std::floor(v + 0.5)) : std::nullopt; };
}
// A made circle's width: the diameter of its float radius with a body,
// whole pixels without.
Expect diameter(EntryScene& s) {
    const bool body = s.normalPhysics();
    return [body](double r) -> std::optional<double> {
        if (!circleRadius(r)) return std::nullopt;
        return body ? units(r) * 2 * scale() : std::floor(2 * r + 0.5);
    };
}
// A strength of a joint (a damping, a frequency, a torque, a force): a
// float, not negative.
bool strength(double v) { return fitsFloat(v) && !(v < 0); }

// ---------------------------------------------------------------- what the entries can touch

int fixturesOf(const b2Body* body) {
    int n = 0;
    for (const b2Fixture* f = body ? body->GetFixtureList() : nullptr; f; f = f->GetNext()) ++n;
    return n;
}
void addBody(std::string& out, const b2Body* body) {
    if (!body) return;
    out += entrywalk::state({body->GetPosition().x, body->GetPosition().y, static_cast<double>(fixturesOf(body)),
                             static_cast<double>(PhysicsWorld::bodyGroup(body))});
}

// The scene, every region's and terrain's body and size, the world's bodies
// and joints, and the joint table.
std::string physicsState(EntryScene& s) {
    Engine& e = s.engine();
    std::string out = entrywalk::scene(s);
    for (const auto& [id, r] : e.regions->getRegions()) {
        out += "region " + entrywalk::state({static_cast<double>(id), r->regionWidth, r->regionHeight,
                                             static_cast<double>(r->isCircle), r->realX, r->realY});
        addBody(out, r->body);
        out += '\n';
    }
    for (const auto& [id, t] : e.regions->getTerrainRegions()) {
        out += "terrain " + entrywalk::state({static_cast<double>(id), t->regionWidth, t->regionHeight,
                                              static_cast<double>(t->groupID), static_cast<double>(t->isCircle)});
        addBody(out, t->body);
        out += '\n';
    }
    if (PhysicsWorld* w = PhysicsWorld::current())
        out += "world " + entrywalk::state({static_cast<double>(w->world().GetBodyCount()),
                                            static_cast<double>(w->world().GetJointCount())});
    out += "joints " + entrywalk::state({static_cast<double>(e.joints->size())});
    return out;
}

// Empties the registry's regions and terrain (the walk's own).
void noRegions(EntryScene& s) {
    std::vector<int> regions, terrain;
    for (const auto& [id, r] : s.engine().regions->getRegions()) regions.push_back(id);
    for (const auto& [id, t] : s.engine().regions->getTerrainRegions()) terrain.push_back(id);
    for (int id : regions) s.engine().regions->removeRegion(id);
    for (int id : terrain) s.engine().regions->removeTerrainRegion(id);
}
// The one region or terrain the registry holds (the call's), or null.
Region* onlyRegion(EntryScene& s) {
    const auto& all = s.engine().regions->getRegions();
    return all.size() == 1 ? all.begin()->second.get() : nullptr;
}
Terrain* onlyTerrain(EntryScene& s) {
    const auto& all = s.engine().regions->getTerrainRegions();
    return all.size() == 1 ? all.begin()->second.get() : nullptr;
}

// A square region shape of that side in pixels (a box around the body's origin).
RegionShape square(double side) {
    b2PolygonShape p;
    const float half = static_cast<float>(side / 2 / scale());
    p.SetAsBox(half, half);
    return RegionShape(p);
}

// One argument of a row over the scene: the entry with the value in this
// place, what it kept of it and the row's rule for it.
template <class T>
Argument<T> arg(std::string name, EntryScene& s, std::function<void(T)> call, std::function<double()> stored,
                Expect expect, std::function<void()> prepare = nullptr) {
    Argument<T> a;
    a.name = std::move(name);
    a.state = [&s] { return physicsState(s); };
    a.call = std::move(call);
    a.stored = std::move(stored);
    a.expect = std::move(expect);
    a.prepare = std::move(prepare);
    return a;
}
// Every value refused (traced): the entry needs a physics world the scene lacks.
Expect refusedAll() {
    return [](double) { return std::nullopt; };
}

// ---------------------------------------------------------------- regions and terrain made

// A region made by the call, read back: its place and size.
double regionX(EntryScene& s) { return placeX(onlyRegion(s)); }
double regionY(EntryScene& s) { return placeY(onlyRegion(s)); }
double regionW(EntryScene& s) { return onlyRegion(s) ? onlyRegion(s)->regionWidth : NONE; }
double regionH(EntryScene& s) { return onlyRegion(s) ? onlyRegion(s)->regionHeight : NONE; }
double terrainX(EntryScene& s) { return placeX(onlyTerrain(s)); }
double terrainY(EntryScene& s) { return placeY(onlyTerrain(s)); }
double terrainW(EntryScene& s) { return onlyTerrain(s) ? onlyTerrain(s)->regionWidth : NONE; }
double terrainH(EntryScene& s) { return onlyTerrain(s) ? onlyTerrain(s)->regionHeight : NONE; }
double terrainGroup(EntryScene& s) { return onlyTerrain(s) ? onlyTerrain(s)->groupID : NONE; }

Row createBoxRegion() {
    return {"velmora::RegionRegistry::createBoxRegion(double, double, double, double)", [](EntryScene& s, Walk& w) {
                // A box of 40 x 30 at (10, 20): with a body its centre is 20 and 15 further on.
                auto make = [&s](double x, double y, double wd, double h) {
                    s.engine().regions->createBoxRegion(x, y, wd, h);
                };
                auto clear = [&s] { noRegions(s); };
                w.argument<double>(arg<double>("x", s, [&](double v) { make(v, 20, 40, 30); },
                                               [&] { return regionX(s); }, placed(s, 20), clear));
                w.argument<double>(arg<double>("y", s, [&](double v) { make(10, v, 40, 30); },
                                               [&] { return regionY(s); }, placed(s, 15), clear));
                w.argument<double>(arg<double>("width", s, [&](double v) { make(10, 20, v, 30); },
                                               [&] { return regionW(s); }, wholeSide(), clear));
                w.argument<double>(arg<double>("height", s, [&](double v) { make(10, 20, 40, v); },
                                               [&] { return regionH(s); }, wholeSide(), clear));
            }};
}

Row createCircularRegion() {
    return {"velmora::RegionRegistry::createCircularRegion(double, double, double)", [](EntryScene& s, Walk& w) {
                auto make = [&s](double x, double y, double r) { s.engine().regions->createCircularRegion(x, y, r); };
                auto clear = [&s] { noRegions(s); };
                w.argument<double>(arg<double>("x", s, [&](double v) { make(v, 20, 15); }, [&] { return regionX(s); },
                                               placed(s, 15), clear));
                w.argument<double>(arg<double>("y", s, [&](double v) { make(10, v, 15); }, [&] { return regionY(s); },
                                               placed(s, 15), clear));
                w.argument<double>(arg<double>("radius", s, [&](double v) { make(10, 20, v); },
                                               [&] { return regionW(s); }, diameter(s), clear));
            }};
}

Row createRegion() {
    return {"velmora::RegionRegistry::createRegion(double, double, const velmora::RegionShape &, bool)",
            [](EntryScene& s, Walk& w) {
                // Without `offset` the place is the body's centre.
                auto make = [&s](double x, double y) { s.engine().regions->createRegion(x, y, square(20)); };
                auto clear = [&s] { noRegions(s); };
                w.argument<double>(arg<double>("x", s, [&](double v) { make(v, 20); }, [&] { return regionX(s); },
                                               placed(s, 0), clear));
                w.argument<double>(arg<double>("y", s, [&](double v) { make(10, v); }, [&] { return regionY(s); },
                                               placed(s, 0), clear));
                // With it, the top-left corner: the centre is half the shape further on.
                auto offset = [&s](double x) { s.engine().regions->createRegion(x, 20, square(20), true); };
                w.argument<double>(arg<double>("x with offset", s, offset, [&] { return regionX(s); },
                                               placed(s, 10, 10), clear));
            }};
}

// Terrain exists only with a physics world: without one every value is
// refused, told, and nothing is made.
Row createBoxTerrainRegion() {
    return {"velmora::RegionRegistry::createBoxTerrainRegion(double, double, double, double, int)",
            [](EntryScene& s, Walk& w) {
                const bool world = s.normalPhysics();
                auto make = [&s](double x, double y, double wd, double h, int g) {
                    s.engine().regions->createBoxTerrainRegion(x, y, wd, h, g);
                };
                auto clear = [&s] { noRegions(s); };
                auto only = [world](Expect e) { return world ? e : refusedAll(); };
                w.argument<double>(arg<double>("x", s, [&](double v) { make(v, 20, 40, 30, 1); },
                                               [&] { return terrainX(s); }, only(placed(s, 20)), clear));
                w.argument<double>(arg<double>("y", s, [&](double v) { make(10, v, 40, 30, 1); },
                                               [&] { return terrainY(s); }, only(placed(s, 15)), clear));
                w.argument<double>(arg<double>("width", s, [&](double v) { make(10, 20, v, 30, 1); },
                                               [&] { return terrainW(s); }, only(wholeSide()), clear));
                w.argument<double>(arg<double>("height", s, [&](double v) { make(10, 20, 40, v, 1); },
                                               [&] { return terrainH(s); }, only(wholeSide()), clear));
                // Every Int is a group (one outside the game's map collides with nothing).
                w.argument<int>(arg<int>("group", s, [&](int g) { make(10, 20, 40, 30, g); },
                                         [&] { return terrainGroup(s); },
                                         only([](double v) { return std::optional<double>(v); }), clear));
            }};
}

Row createCircularTerrainRegion() {
    return {"velmora::RegionRegistry::createCircularTerrainRegion(double, double, double, int)",
            [](EntryScene& s, Walk& w) {
                const bool world = s.normalPhysics();
                auto make = [&s](double x, double y, double r, int g) {
                    s.engine().regions->createCircularTerrainRegion(x, y, r, g);
                };
                auto clear = [&s] { noRegions(s); };
                auto only = [world](Expect e) { return world ? e : refusedAll(); };
                w.argument<double>(arg<double>("x", s, [&](double v) { make(v, 20, 15, 1); },
                                               [&] { return terrainX(s); }, only(placed(s, 15)), clear));
                w.argument<double>(arg<double>("y", s, [&](double v) { make(10, v, 15, 1); },
                                               [&] { return terrainY(s); }, only(placed(s, 15)), clear));
                w.argument<double>(arg<double>("radius", s, [&](double v) { make(10, 20, v, 1); },
                                               [&] { return terrainW(s); }, only(diameter(s)), clear));
                w.argument<int>(arg<int>("group", s, [&](int g) { make(10, 20, 15, g); },
                                         [&] { return terrainGroup(s); },
                                         only([](double v) { return std::optional<double>(v); }), clear));
            }};
}

Row createTerrainRegion() {
    return {"velmora::RegionRegistry::createTerrainRegion(double, double, const velmora::RegionShape &, bool, int)",
            [](EntryScene& s, Walk& w) {
                const bool world = s.normalPhysics();
                auto make = [&s](double x, double y, int g) {
                    s.engine().regions->createTerrainRegion(x, y, square(20), false, g);
                };
                auto clear = [&s] { noRegions(s); };
                auto only = [world](Expect e) { return world ? e : refusedAll(); };
                w.argument<double>(arg<double>("x", s, [&](double v) { make(v, 20, 1); }, [&] { return terrainX(s); },
                                               only(placed(s, 0)), clear));
                w.argument<double>(arg<double>("y", s, [&](double v) { make(10, v, 1); }, [&] { return terrainY(s); },
                                               only(placed(s, 0)), clear));
                w.argument<int>(arg<int>("group", s, [&](int g) { make(10, 20, g); }, [&] { return terrainGroup(s); },
                                         only([](double v) { return std::optional<double>(v); }), clear));
            }};
}

// Region.new and Terrain.new: a region or terrain of the caller's, not
// entered into the registry (only the world's bodies show it).
Row regionCreate() {
    return {"velmora::Region::create(velmora::Engine *, b2World *, double, double, const std::vector<RegionShape> &, "
            "std::optional<platform::display::Rectangle>)",
            [](EntryScene& s, Walk& w) {
                auto made = std::make_shared<std::shared_ptr<Region>>();
                auto make = [&s, made](double x, double y) {
                    b2World* world = s.engine().regions->world;
                    std::optional<platform::display::Rectangle> bounds;
                    if (!world) bounds = platform::display::Rectangle(0, 0, 20, 20);
                    *made = Region::create(&s.engine(), world, x, y, {square(20)}, bounds);
                };
                auto clear = [made] { made->reset(); };
                w.argument<double>(arg<double>("x", s, [&](double v) { make(v, 20); },
                                               [&] { return placeX(made->get()); }, placed(s, 0), clear));
                w.argument<double>(arg<double>("y", s, [&](double v) { make(10, v); },
                                               [&] { return placeY(made->get()); }, placed(s, 0), clear));
                made->reset();
            }};
}

Row terrainCreate() {
    return {"velmora::Terrain::create(velmora::Engine *, b2World *, double, double, const std::vector<RegionShape> &, "
            "int, int)",
            [](EntryScene& s, Walk& w) {
                const bool world = s.normalPhysics();
                auto made = std::make_shared<std::shared_ptr<Terrain>>();
                auto make = [&s, made](double x, double y, int g, int fill) {
                    *made = Terrain::create(&s.engine(), s.engine().regions->world, x, y, {square(20)}, g, fill);
                };
                auto clear = [made] { made->reset(); };
                auto only = [world](Expect e) { return world ? e : refusedAll(); };
                auto kept = [](double v) { return std::optional<double>(v); };
                w.argument<double>(arg<double>("x", s, [&](double v) { make(v, 20, 1, 0); },
                                               [&] { return placeX(made->get()); }, only(placed(s, 0)), clear));
                w.argument<double>(arg<double>("y", s, [&](double v) { make(10, v, 1, 0); },
                                               [&] { return placeY(made->get()); }, only(placed(s, 0)), clear));
                w.argument<int>(arg<int>("group", s, [&](int g) { make(10, 20, g, 0); },
                                         [&] { return *made ? (*made)->groupID : NONE; }, only(kept), clear));
                w.argument<int>(arg<int>("fill colour", s, [&](int c) { make(10, 20, 1, c); },
                                         [&] { return *made ? (*made)->getFillColor() : NONE; }, only(kept), clear));
                made->reset();
            }};
}

// ---------------------------------------------------------------- regions and terrain by ID

// Regions and terrain under the IDs at the ends of the Int range and
// around 0 (-1 asks for a fresh ID, so none has it); terrain only with a
// world (from definitions: a script's terrain gets the next free ID).
const int TABLE_IDS[] = {LOWEST_ID, 0, 1, HIGHEST_ID};
void regionsUnderEveryID(EntryScene& s) {
    noRegions(s);
    std::map<int, RegionDef> regions;
    std::map<int, TerrainDef> terrain;
    for (int id : TABLE_IDS) {
        RegionDef r;
        r.x = r.y = 100;
        r.shapes = {square(20)};
        r.simpleBounds = platform::display::Rectangle(0, 0, 20, 20);
        r.ID = id;
        regions[id] = r;
        TerrainDef t;
        t.x = t.y = 30;
        t.shapes = {square(20)};
        t.ID = id;
        t.groupID = 1;
        terrain[id] = t;
    }
    s.engine().regions->loadRegions(regions);
    s.engine().regions->loadTerrainRegions(terrain);
}
// What a look-up found: its ID, none for nothing (the ID -1 and, without a
// world, every terrain ID find nothing, as asked).
std::function<double()> found(std::shared_ptr<int> asked, std::shared_ptr<const Actor*> result, bool exists) {
    return [asked, result, exists]() -> double {
        if (*result) return (*result)->ID == *asked ? *asked : NONE;
        return exists && *asked != -1 ? NONE : *asked;
    };
}

Row byID(std::string entry, bool terrain, bool removes) {
    return {"velmora::RegionRegistry::" + entry, [terrain, removes](EntryScene& s, Walk& w) {
                const bool exists = !terrain || s.normalPhysics();
                auto asked = std::make_shared<int>(0);
                auto result = std::make_shared<const Actor*>(nullptr);
                RegionRegistry& r = *s.engine().regions;
                auto look = [&r, terrain](int id) -> const Actor* {
                    return terrain ? static_cast<const Actor*>(r.getTerrainRegion(id)) : r.getRegion(id);
                };
                Argument<int> a = arg<int>(
                    "ID", s,
                    [&, asked, result](int id) {
                        *asked = id;
                        if (removes) {
                            terrain ? r.removeTerrainRegion(id) : r.removeRegion(id);
                            *result = nullptr;
                        } else {
                            *result = look(id);
                        }
                    },
                    nullptr, [](double v) { return std::optional<double>(v); },
                    [&s] { regionsUnderEveryID(s); });
                if (removes)
                    // Removed: looked up again, nothing has the ID any more.
                    a.stored = [&, asked]() -> double { return look(*asked) ? NONE : *asked; };
                else
                    a.stored = found(asked, result, exists);
                w.argument<int>(a);
                noRegions(s);
            }};
}

// ---------------------------------------------------------------- setters of a region or terrain

// A fresh region or terrain for each value (`made` makes it), the setter
// called on it, what it kept read back.
template <class Target>
Row setter(std::string entry, std::function<Target*(EntryScene&)> made,
           std::function<void(EntryScene&, Walk&, std::shared_ptr<Target*>, std::function<void()>)> walk) {
    return {"velmora::" + entry, [made, walk](EntryScene& s, Walk& w) {
                auto target = std::make_shared<Target*>(nullptr);
                walk(s, w, target, [&s, target, made] {
                    noRegions(s);
                    *target = made(s);
                });
                noRegions(s);
            }};
}
// A box region 40 x 30 and a circular one of radius 20, their top-left
// corner at (100, 100); a box terrain likewise.
Region* boxRegion(EntryScene& s) { return s.engine().regions->createBoxRegion(100, 100, 40, 30); }
Region* circleRegion(EntryScene& s) { return s.engine().regions->createCircularRegion(100, 100, 20); }
Terrain* boxTerrain(EntryScene& s) { return s.engine().regions->createBoxTerrainRegion(100, 100, 40, 30); }

// setLocation(x, y) puts the top-left corner at (x, y): with a body its
// centre half the size further on; without one, a region's setX places its
// left edge, so the corner lands half its size further on (its own x).
template <class Target>
Row setLocation(std::string entry, std::function<Target*(EntryScene&)> made) {
    return setter<Target>(entry, made, [](EntryScene& s, Walk& w, std::shared_ptr<Target*> t, std::function<void()> fresh) {
        auto x = [t] { return *t ? placeX(*t) : NONE; };
        auto y = [t] { return *t ? placeY(*t) : NONE; };
        w.argument<double>(arg<double>("x", s, [t](double v) { (*t)->setLocation(v, 50); }, x, placed(s, 20, 20), fresh));
        w.argument<double>(arg<double>("y", s, [t](double v) { (*t)->setLocation(50, v); }, y, placed(s, 15, 15), fresh));
    });
}

// setRegionSize keeps the size as given, on the box rule, and only with a
// body: without one the size stays (told).
template <class Target>
Row setRegionSize(std::string entry, std::function<Target*(EntryScene&)> made) {
    return setter<Target>(entry, made, [](EntryScene& s, Walk& w, std::shared_ptr<Target*> t, std::function<void()> fresh) {
        const bool body = s.normalPhysics();
        Expect rule = [body](double v) -> std::optional<double> {
            return body && boxSide(v) ? std::optional<double>(v) : std::nullopt;
        };
        w.argument<double>(arg<double>("width", s, [t](double v) { (*t)->setRegionSize(v, 50); },
                                       [t] { return (*t)->regionWidth; }, rule, fresh));
        w.argument<double>(arg<double>("height", s, [t](double v) { (*t)->setRegionSize(50, v); },
                                       [t] { return (*t)->regionHeight; }, rule, fresh));
    });
}

// setRegionDiameter of a circle: a radius the circle rule takes and a side
// the box rule takes (the height is kept too), with a body.
template <class Target>
Row setRegionDiameter(std::string entry, std::function<Target*(EntryScene&)> made) {
    return setter<Target>(entry, made, [](EntryScene& s, Walk& w, std::shared_ptr<Target*> t, std::function<void()> fresh) {
        const bool body = s.normalPhysics();
        Expect rule = [body](double v) -> std::optional<double> {
            return body && circleRadius(v / 2) && boxSide(v) ? std::optional<double>(v) : std::nullopt;
        };
        w.argument<double>(arg<double>("diameter", s, [t](double v) { (*t)->setRegionDiameter(v); },
                                       [t] { return (*t)->regionWidth; }, rule, fresh));
    });
}

// ---------------------------------------------------------------- joints

// Two crates to join, made once per row and kept (their joints pile up:
// each new joint's ID is checked against those already there); none
// without a physics world, where every joint is refused, told.
struct Pair {
    Actor* one = nullptr;
    Actor* two = nullptr;
    b2Body* a() const { return one ? one->body : nullptr; }
    b2Body* b() const { return two ? two->body : nullptr; }
};
std::shared_ptr<Pair> pairOf(EntryScene& s) {
    auto p = std::make_shared<Pair>();
    p->one = s.spawn(50, 100);
    p->two = s.spawn(150, 100);
    return p;
}
void dropPair(EntryScene& s, const Pair& p) {
    for (Actor* a : {p.one, p.two})
        if (a && !a->destroyed) s.engine().actors->removeActor(a);
    s.harness->frame(16);
}
// Every joint of the table destroyed (the bodies stay).
void noJoints(EntryScene& s) {
    JointRegistry& j = *s.engine().joints;
    std::vector<b2Joint*> all;
    if (b2World* world = j.world())
        for (b2Joint* k = world->GetJointList(); k; k = k->GetNext())
            if (j.getJointID(k) != -1) all.push_back(k);
    for (b2Joint* k : all) j.destroyJoint(k);
}

// The joint a call made (null: refused), kept for the read-back.
template <class J>
using Made = std::shared_ptr<J*>;

// A joint's ID argument: every Int is an ID of the caller's; -1 asks for a
// fresh one (one no joint had). The table is emptied once before, so the
// IDs at the Int range's ends stay in it while the others come.
template <class J>
Argument<int> jointID(EntryScene& s, Made<J> made, std::function<void(int)> call) {
    auto asked = std::make_shared<int>(0);
    auto before = std::make_shared<std::set<int>>();
    Argument<int> a = arg<int>(
        "joint ID", s,
        [&s, asked, before, call](int id) {
            *asked = id;
            before->clear();
            if (b2World* world = s.engine().joints->world())
                for (b2Joint* k = world->GetJointList(); k; k = k->GetNext())
                    before->insert(s.engine().joints->getJointID(k));
            call(id);
        },
        [&s, made, asked, before]() -> double {
            if (!*made) return NONE;
            const int id = s.engine().joints->getJointID(*made);
            if (*asked == -1) return id != -1 && !before->count(id) ? -1 : NONE;
            return id;
        },
        s.normalPhysics() ? Expect([](double v) { return std::optional<double>(v); }) : refusedAll());
    noJoints(s);
    return a;
}

Row createStickJoint() {
    return {"velmora::JointRegistry::createStickJoint(b2Body *, b2Body *, int, bool, double, double)",
            [](EntryScene& s, Walk& w) {
                auto p = pairOf(s);
                auto made = std::make_shared<b2DistanceJoint*>(nullptr);
                auto make = [&s, p, made](int id, double damping, double frequency) {
                    *made = s.engine().joints->createStickJoint(p->a(), p->b(), id, false, damping, frequency);
                };
                // The spring Box2D keeps for a frequency and a damping ratio
                // (none when it overflows a float: refused).
                auto spring = [&s, p](double damping, double frequency, bool stiffness) -> std::optional<double> {
                    if (!s.normalPhysics() || !strength(damping) || !strength(frequency)) return std::nullopt;
                    float k = 0, d = 0;
                    b2LinearStiffness(k, d, static_cast<float>(frequency), static_cast<float>(damping), p->a(), p->b());
                    if (!std::isfinite(k) || !std::isfinite(d)) return std::nullopt;
                    return stiffness ? k : d;
                };
                w.argument<double>(arg<double>(
                    "damping", s, [&](double v) { make(-1, v, 2); },
                    [&] { return *made ? (*made)->GetDamping() : NONE; },
                    [&](double v) { return spring(v, 2, false); }));
                w.argument<double>(arg<double>(
                    "frequency", s, [&](double v) { make(-1, 0.5, v); },
                    [&] { return *made ? (*made)->GetStiffness() : NONE; },
                    [&](double v) { return spring(0.5, v, true); }));
                w.argument<int>(jointID<b2DistanceJoint>(s, made, [&](int id) { make(id, 0, 0); }));
                noJoints(s);
                dropPair(s, *p);
            }};
}

Row createCustomStickJoint() {
    return {"velmora::JointRegistry::createCustomStickJoint(b2Body *, double, double, b2Body *, double, double)",
            [](EntryScene& s, Walk& w) {
                auto p = pairOf(s);
                auto made = std::make_shared<b2DistanceJoint*>(nullptr);
                auto make = [&s, p, made](double x1, double y1, double x2, double y2) {
                    *made = s.engine().joints->createCustomStickJoint(p->a(), x1, y1, p->b(), x2, y2);
                };
                // A point (pixels from the body's origin) as the joint keeps
                // it: Box2D's own float round trip through the world.
                auto anchor = [&s](b2Body* body, bool x, double v, double other) -> std::optional<double> {
                    if (!s.normalPhysics() || !numbers::usable(v, range())) return std::nullopt;
                    const b2Vec2 local(static_cast<float>(x ? units(v) : units(other)),
                                       static_cast<float>(x ? units(other) : units(v)));
                    const b2Vec2 kept = body->GetLocalPoint(body->GetWorldPoint(local));
                    return x ? kept.x : kept.y;
                };
                auto a1 = [&] { return *made ? (*made)->GetLocalAnchorA() : b2Vec2(NONE, NONE); };
                auto a2 = [&] { return *made ? (*made)->GetLocalAnchorB() : b2Vec2(NONE, NONE); };
                w.argument<double>(arg<double>("x1", s, [&](double v) { make(v, 2, 3, 4); }, [&] { return a1().x; },
                                               [&](double v) { return anchor(p->a(), true, v, 2); }));
                w.argument<double>(arg<double>("y1", s, [&](double v) { make(1, v, 3, 4); }, [&] { return a1().y; },
                                               [&](double v) { return anchor(p->a(), false, v, 1); }));
                w.argument<double>(arg<double>("x2", s, [&](double v) { make(1, 2, v, 4); }, [&] { return a2().x; },
                                               [&](double v) { return anchor(p->b(), true, v, 4); }));
                w.argument<double>(arg<double>("y2", s, [&](double v) { make(1, 2, 3, v); }, [&] { return a2().y; },
                                               [&](double v) { return anchor(p->b(), false, v, 3); }));
                noJoints(s);
                dropPair(s, *p);
            }};
}

// A hinge or sliding joint to the world's ground (no second body): a
// refused one must not even make the ground.
// The rows of a joint kind of several numbers: each value makes the joint
// from the plain Values with that one changed (`with`), reads back what the
// joint kept (`kept`, NONE when none was made) and expects the joint's own
// rule where the scene has a world (`rule`: without one every value is refused).
template <class Joint, class Values>
struct JointArguments {
    bool world;
    std::shared_ptr<Joint*> made;
    std::function<void(const Values&)> make;

    auto with() const {
        return [make = make](auto set) {
            return [make, set](auto v) {
                Values values;
                set(values, v);
                make(values);
            };
        };
    }
    auto rule() const {
        return [world = world](Expect r) -> Expect { return world ? r : refusedAll(); };
    }
    auto kept() const {
        return [made = made](auto read) { return [made, read]() -> double { return *made ? read(**made) : NONE; }; };
    }
};

Row createHingeJoint() {
    return {"velmora::JointRegistry::createHingeJoint(b2Body *, b2Body *, std::optional<b2Vec2>, int, bool, bool, bool, "
            "double, double, double, double)",
            [](EntryScene& s, Walk& w) {
                auto p = pairOf(s);
                const bool world = s.normalPhysics();
                auto made = std::make_shared<b2RevoluteJoint*>(nullptr);
                struct Values {
                    int id = -1;
                    float px = 2;
                    double lower = -1, upper = 1, torque = 5, speed = 3;
                };
                const JointArguments<b2RevoluteJoint, Values> args{world, made, [&s, p, made](const Values& v) {
                    *made = s.engine().joints->createHingeJoint(p->a(), nullptr, b2Vec2(v.px, 0), v.id, false, true,
                                                                true, v.lower, v.upper, v.torque, v.speed);
                }};
                const auto with = args.with();
                const auto rule = args.rule();
                const auto kept = args.kept();
                // Limits given the wrong way round are swapped (told).
                w.argument<double>(arg<double>(
                    "lower angle", s, with([](Values& x, double v) { x.lower = v; }),
                    kept([](b2RevoluteJoint& j) { return j.GetLowerLimit(); }),
                    rule([](double v) {
                        return fitsFloat(v) ? std::optional<double>(static_cast<float>(std::min(v, 1.0))) : std::nullopt;
                    })));
                w.argument<double>(arg<double>(
                    "upper angle", s, with([](Values& x, double v) { x.upper = v; }),
                    kept([](b2RevoluteJoint& j) { return j.GetUpperLimit(); }),
                    rule([](double v) {
                        return fitsFloat(v) ? std::optional<double>(static_cast<float>(std::max(v, -1.0))) : std::nullopt;
                    })));
                w.argument<double>(arg<double>(
                    "torque", s, with([](Values& x, double v) { x.torque = v; }),
                    kept([](b2RevoluteJoint& j) { return j.GetMaxMotorTorque(); }),
                    rule([](double v) { return strength(v) ? std::optional<double>(static_cast<float>(v)) : std::nullopt; })));
                w.argument<double>(arg<double>(
                    "speed", s, with([](Values& x, double v) { x.speed = v; }),
                    kept([](b2RevoluteJoint& j) { return j.GetMotorSpeed(); }),
                    rule([](double v) {
                        return numbers::usable(v, ShapeFactory::MAX_EXTENT) ? std::optional<double>(static_cast<float>(v))
                                                                            : std::nullopt;
                    })));
                // The point (pixels from body one's origin) within the physics range.
                w.argument<float>(arg<float>(
                    "point's x", s, with([](Values& x, float v) { x.px = v; }),
                    kept([](b2RevoluteJoint& j) { return j.GetLocalAnchorA().x; }),
                    rule([](double v) { return numbers::usable(v, range()) ? std::optional<double>(units(v)) : std::nullopt; })));
                w.argument<int>(jointID<b2RevoluteJoint>(s, made, with([](Values& x, int v) { x.id = v; })));
                noJoints(s);
                dropPair(s, *p);
            }};
}

Row createSlidingJoint() {
    return {"velmora::JointRegistry::createSlidingJoint(b2Body *, b2Body *, std::optional<b2Vec2>, int, bool, bool, "
            "bool, double, double, double, double)",
            [](EntryScene& s, Walk& w) {
                auto p = pairOf(s);
                const bool world = s.normalPhysics();
                auto made = std::make_shared<b2WheelJoint*>(nullptr);
                struct Values {
                    int id = -1;
                    double lower = -10, upper = 10, force = 5, speed = 30;
                };
                const JointArguments<b2WheelJoint, Values> args{world, made, [&s, p, made](const Values& v) {
                    *made = s.engine().joints->createSlidingJoint(p->a(), nullptr, std::nullopt, v.id, false, true, true,
                                                                  v.lower, v.upper, v.force, v.speed);
                }};
                const auto with = args.with();
                const auto rule = args.rule();
                const auto kept = args.kept();
                // Limits and speeds in pixels, kept in physics units; limits
                // the wrong way round are swapped (told).
                w.argument<double>(arg<double>(
                    "lower limit", s, with([](Values& x, double v) { x.lower = v; }),
                    kept([](b2WheelJoint& j) { return j.GetLowerLimit(); }),
                    rule([](double v) {
                        return fitsFloat(v / scale()) ? std::optional<double>(units(std::min(v, 10.0))) : std::nullopt;
                    })));
                w.argument<double>(arg<double>(
                    "upper limit", s, with([](Values& x, double v) { x.upper = v; }),
                    kept([](b2WheelJoint& j) { return j.GetUpperLimit(); }),
                    rule([](double v) {
                        return fitsFloat(v / scale()) ? std::optional<double>(units(std::max(v, -10.0))) : std::nullopt;
                    })));
                w.argument<double>(arg<double>(
                    "force", s, with([](Values& x, double v) { x.force = v; }),
                    kept([](b2WheelJoint& j) { return j.GetMaxMotorTorque(); }),
                    rule([](double v) { return strength(v) ? std::optional<double>(static_cast<float>(v)) : std::nullopt; })));
                w.argument<double>(arg<double>(
                    "speed", s, with([](Values& x, double v) { x.speed = v; }),
                    kept([](b2WheelJoint& j) { return j.GetMotorSpeed(); }),
                    rule([](double v) {
                        return numbers::usable(v / scale(), ShapeFactory::MAX_EXTENT) ? std::optional<double>(units(v))
                                                                                      : std::nullopt;
                    })));
                w.argument<int>(jointID<b2WheelJoint>(s, made, with([](Values& x, int v) { x.id = v; })));
                noJoints(s);
                dropPair(s, *p);
            }};
}

Row getJoint() {
    return {"velmora::JointRegistry::getJoint(int)", [](EntryScene& s, Walk& w) {
                auto p = pairOf(s);
                JointRegistry& joints = *s.engine().joints;
                noJoints(s);
                for (int id : TABLE_IDS) joints.createStickJoint(p->a(), p->b(), id);
                auto asked = std::make_shared<int>(0);
                auto result = std::make_shared<b2Joint*>(nullptr);
                // What it found: the joint under that ID; none for -1 and,
                // without a world, for every ID.
                const bool exists = s.normalPhysics();
                w.argument<int>(arg<int>(
                    "ID", s,
                    [&, asked, result](int id) {
                        *asked = id;
                        *result = joints.getJoint(id);
                    },
                    [&, asked, result, exists]() -> double {
                        if (*result) return joints.getJointID(*result) == *asked ? *asked : NONE;
                        return exists && *asked != -1 ? NONE : *asked;
                    },
                    [](double v) { return std::optional<double>(v); }));
                noJoints(s);
                dropPair(s, *p);
            }};
}

// ---------------------------------------------------------------- the world's bodies and fixtures

// The running scene's world, or (without one) one of the row's own that
// lives as long as the row.
struct WorldFor {
    std::unique_ptr<PhysicsWorld> own;
    PhysicsWorld* world = nullptr;
    explicit WorldFor(EntryScene&) {
        world = PhysicsWorld::current();
        if (!world) {
            own = std::make_unique<PhysicsWorld>(b2Vec2(0, 10));
            world = own.get();
        }
    }
};

Row createBody() {
    return {"velmora::PhysicsWorld::createBody(velmora::Actor *, const b2BodyDef &, int, bool)",
            [](EntryScene& s, Walk& w) {
                auto where = std::make_shared<WorldFor>(s);
                auto body = std::make_shared<b2Body*>(nullptr);
                auto drop = [where, body] {
                    if (*body) where->world->destroyBody(*body);
                    *body = nullptr;
                };
                // Every Int is a group, kept as given.
                w.argument<int>(arg<int>(
                    "group", s,
                    [where, body](int g) {
                        b2BodyDef def;
                        def.type = b2_staticBody;
                        *body = where->world->createBody(nullptr, def, g);
                    },
                    [body] { return *body ? PhysicsWorld::bodyGroup(*body) : NONE; },
                    [](double v) { return std::optional<double>(v); }, drop));
                drop();
            }};
}

Row createFixture() {
    return {"velmora::PhysicsWorld::createFixture(b2Body *, const b2FixtureDef &, int)", [](EntryScene& s, Walk& w) {
                auto where = std::make_shared<WorldFor>(s);
                b2BodyDef def;
                def.type = b2_dynamicBody;
                b2Body* body = where->world->createBody(nullptr, def, 3);
                auto fixture = std::make_shared<b2Fixture*>(nullptr);
                auto drop = [where, fixture] {
                    if (*fixture) where->world->destroyFixture(*fixture);
                    *fixture = nullptr;
                };
                w.argument<int>(arg<int>(
                    "group", s,
                    [where, body, fixture](int g) {
                        b2PolygonShape box;
                        box.SetAsBox(1, 1);
                        b2FixtureDef f;
                        f.shape = &box;
                        f.density = 1;
                        *fixture = where->world->createFixture(body, f, g);
                    },
                    [fixture] { return *fixture ? PhysicsWorld::data(*fixture)->groupID : NONE; },
                    [](double v) { return std::optional<double>(v); }, drop));
                drop();
                where->world->destroyBody(body);
            }};
}

// Any two groups: the filter answers (a group outside the game's map
// collides with nothing).
Row shouldCollide() {
    return {"velmora::ContactFilter::shouldCollide(int, int)", [](EntryScene& s, Walk& w) {
                auto answer = std::make_shared<int>(-1);
                for (int side = 0; side < 2; ++side)
                    w.argument<int>(arg<int>(
                        side == 0 ? "group A" : "group B", s,
                        [answer, side](int g) { *answer = ContactFilter::shouldCollide(side == 0 ? g : 3, side == 0 ? 3 : g); },
                        nullptr, [](double v) { return std::optional<double>(v); }));
            }};
}

// ---------------------------------------------------------------- the shape factory

// The shape of the last call (none: refused); the factory keeps nothing
// else, so the scene is what a refusal must leave alone.
Row box() {
    return {"velmora::ShapeFactory::box(float, float, b2Vec2, float, std::string_view)", [](EntryScene& s, Walk& w) {
                auto shape = std::make_shared<std::optional<b2PolygonShape>>();
                auto make = [shape](float hx, float hy, float cx, float angle) {
                    *shape = ShapeFactory::box(hx, hy, b2Vec2(cx, 0), angle, "walk");
                };
                auto read = [shape](auto get) { return [shape, get]() -> double { return *shape ? get(**shape) : NONE; }; };
                // Half sizes of a side from MERGE_DISTANCE to twice MAX_EXTENT, kept as given.
                Expect half = [](double v) -> std::optional<double> {
                    if (!std::isfinite(v) || std::fabs(v) > ShapeFactory::MAX_EXTENT) return std::nullopt;
                    return static_cast<float>(v) * 2 >= ShapeFactory::MERGE_DISTANCE ? std::optional<double>(v)
                                                                                      : std::nullopt;
                };
                // Unturned and centred, the third corner is (hx, hy).
                w.argument<float>(arg<float>("hx", s, [&](float v) { make(v, 1, 0, 0); },
                                             read([](const b2PolygonShape& p) { return p.m_vertices[2].x; }), half));
                w.argument<float>(arg<float>("hy", s, [&](float v) { make(1, v, 0, 0); },
                                             read([](const b2PolygonShape& p) { return p.m_vertices[2].y; }), half));
                // Any finite angle: the box's right side faces (cos a, sin a).
                w.argument<float>(arg<float>(
                    "angle", s, [&](float v) { make(1, 1, 0, v); },
                    read([](const b2PolygonShape& p) { return p.m_normals[1].x; }), [](double v) -> std::optional<double> {
                        return std::isfinite(v) ? std::optional<double>(std::cos(static_cast<float>(v))) : std::nullopt;
                    }));
                w.argument<float>(arg<float>(
                    "centre's x", s, [&](float v) { make(1, 1, v, 0); },
                    read([](const b2PolygonShape& p) { return p.m_centroid.x; }), [](double v) -> std::optional<double> {
                        return numbers::usable(v, ShapeFactory::MAX_EXTENT) ? std::optional<double>(v) : std::nullopt;
                    }));
            }};
}

Row circle() {
    return {"velmora::ShapeFactory::circle(b2Vec2, float, std::string_view)", [](EntryScene& s, Walk& w) {
                auto shape = std::make_shared<std::optional<b2CircleShape>>();
                auto make = [shape](float cx, float r) { *shape = ShapeFactory::circle(b2Vec2(cx, 0), r, "walk"); };
                w.argument<float>(arg<float>(
                    "radius", s, [&](float v) { make(0, v); }, [shape] { return *shape ? (*shape)->m_radius : NONE; },
                    [](double v) -> std::optional<double> {
                        return std::isfinite(v) && v > 0 && v <= ShapeFactory::MAX_EXTENT ? std::optional<double>(v)
                                                                                          : std::nullopt;
                    }));
                w.argument<float>(arg<float>(
                    "centre's x", s, [&](float v) { make(v, 1); }, [shape] { return *shape ? (*shape)->m_p.x : NONE; },
                    [](double v) -> std::optional<double> {
                        return numbers::usable(v, ShapeFactory::MAX_EXTENT) ? std::optional<double>(v) : std::nullopt;
                    }));
            }};
}

// A square split into pieces of at most maxVertices vertices: one piece of
// 4 when that many are allowed, triangles for 3; no convex piece has fewer
// than 3, so a smaller bound is refused (told, no pieces).
Row convexPieces() {
    return {"velmora::ShapeFactory::convexPieces(std::span<const b2Vec2>, int)", [](EntryScene& s, Walk& w) {
                auto largest = std::make_shared<double>(NONE);
                w.argument<int>(arg<int>(
                    "maxVertices", s,
                    [largest](int most) {
                        const b2Vec2 outline[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                        const auto pieces = ShapeFactory::convexPieces(outline, most);
                        *largest = pieces.empty() ? NONE : 0;
                        double area = 0;
                        for (const auto& piece : pieces) {
                            *largest = std::max(*largest, static_cast<double>(piece.size()));
                            area += ShapeFactory::signedArea2(piece) / 2;
                        }
                        if (area != 1) *largest = NONE;  // every piece of the square, and no more
                    },
                    [largest] { return *largest; },
                    [](double v) { return v >= 3 ? std::optional<double>(std::min(v, 4.0)) : std::nullopt; }));
            }};
}

const entrywalk::AddGroup regionRows("Regions", {
                                                    createBoxRegion(),
                                                    createCircularRegion(),
                                                    createRegion(),
                                                    createBoxTerrainRegion(),
                                                    createCircularTerrainRegion(),
                                                    createTerrainRegion(),
                                                    regionCreate(),
                                                    terrainCreate(),
                                                    byID("getRegion(int)", false, false),
                                                    byID("getTerrainRegion(int)", true, false),
                                                    byID("removeRegion(int)", false, true),
                                                    byID("removeTerrainRegion(int)", true, true),
                                                    setLocation<Region>("Region::setLocation(double, double)", boxRegion),
                                                    setRegionSize<Region>("Region::setRegionSize(double, double)", boxRegion),
                                                    setRegionDiameter<Region>("Region::setRegionDiameter(double)",
                                                                              circleRegion),
                                                });

// Terrain exists only with a physics world (its creation is walked in both
// modes above): its setters have nothing to act on without one.
const entrywalk::AddGroup terrainRows(
    "Terrain", {
                   setLocation<Terrain>("Terrain::setLocation(double, double)", boxTerrain),
                   setRegionSize<Terrain>("Terrain::setRegionSize(double, double)", boxTerrain),
                   setRegionDiameter<Terrain>("Terrain::setRegionDiameter(double)",
                                              [](EntryScene& s) {
                                                  return s.engine().regions->createCircularTerrainRegion(100, 100, 20);
                                              }),
               });

const entrywalk::AddGroup jointRows("Joints", {
                                                  createStickJoint(),
                                                  createCustomStickJoint(),
                                                  createHingeJoint(),
                                                  createSlidingJoint(),
                                                  getJoint(),
                                              });

const entrywalk::AddGroup worldRows("PhysicsWorld", {
                                                        createBody(),
                                                        createFixture(),
                                                        shouldCollide(),
                                                        box(),
                                                        circle(),
                                                        convexPieces(),
                                                    });

class NumberEntryPhysicsTest : public EntryScene {};

INSTANTIATE_TEST_SUITE_P(PhysicsModes, NumberEntryPhysicsTest,
                         ::testing::Values(PhysicsMode::NORMAL_PHYSICS, PhysicsMode::SIMPLE_PHYSICS),
                         [](const auto& info) { return info.param == 0 ? "Normal" : "Simple"; });

TEST_P(NumberEntryPhysicsTest, EveryEntryOfRegionsAndTheirRegistry) { entrywalk::runGroup(*this, "Regions"); }
TEST_P(NumberEntryPhysicsTest, EveryEntryOfJoints) { entrywalk::runGroup(*this, "Joints"); }
TEST_P(NumberEntryPhysicsTest, EveryEntryOfTheWorldTheFilterAndTheShapeFactory) {
    entrywalk::runGroup(*this, "PhysicsWorld");
}

// Terrain's setters, with the physics world terrain needs.
class NumberEntryTerrainTest : public EntryScene {};

INSTANTIATE_TEST_SUITE_P(PhysicsModes, NumberEntryTerrainTest, ::testing::Values(PhysicsMode::NORMAL_PHYSICS),
                         [](const auto&) { return "Normal"; });

TEST_P(NumberEntryTerrainTest, EveryEntryOfTerrain) { entrywalk::runGroup(*this, "Terrain"); }

}  // namespace
}  // namespace velmora::testing::physicswalk
