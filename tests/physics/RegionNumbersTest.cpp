// Every entry of the region and terrain API that takes a number (the
// registry's, the regions' and terrain's own, the engine's and the script
// API's), in both physics modes, handed numbers a region cannot stand at or
// be sized by and the bounds it can: a refused call is traced and leaves
// every region and terrain as it was (both coordinates, sizes, bodies,
// tables); an accepted one stores exactly what it was given.
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "engine/ActorRegistry.h"
#include "engine/Engine.h"
#include "physics/Region.h"
#include "physics/RegionRegistry.h"
#include "physics/Terrain.h"
#include "support/NumberScene.h"

namespace velmora::testing {
namespace {

constexpr double FLOAT_MAX = std::numeric_limits<float>::max();
constexpr double DOUBLE_MAX = std::numeric_limits<double>::max();
// Where a body can sit: ten million pixels at the physics scale of 10.
constexpr double RANGE = 1e7;

// Every number a region or terrain keeps, read bit for bit (NaN equals NaN).
std::string numbersOf(const Actor& a, double w, double h) {
    std::ostringstream out;
    auto put = [&](const char* name, double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        out << name << '=' << v << '#' << bits << ' ';
    };
    put("w", w);
    put("h", h);
    put("realX", a.realX);
    put("realY", a.realY);
    put("cacheWidth", a.cacheWidth);
    put("cacheHeight", a.cacheHeight);
    put("getX", a.getX(true));
    put("getY", a.getY(true));
    if (a.body) {
        put("bodyX", a.body->GetPosition().x);
        put("bodyY", a.body->GetPosition().y);
        int fixtures = 0;
        for (const b2Fixture* f = a.body->GetFixtureList(); f; f = f->GetNext()) {
            ++fixtures;
            const b2AABB box = f->GetAABB(0);
            put("minX", box.lowerBound.x);
            put("maxY", box.upperBound.y);
            put("sensor", f->IsSensor());
        }
        put("fixtures", fixtures);
    }
    return out.str();
}

class RegionNumbersTest : public NumberScene {
protected:
    RegionRegistry& regions() { return *engine().regions; }

    // The whole state the entries can touch: both tables, every member's
    // numbers, the script API's last region.
    std::string state() {
        std::ostringstream out;
        for (const auto& [id, r] : regions().getRegions())
            out << "region " << id << ' ' << r.get() << ' ' << numbersOf(*r, r->regionWidth, r->regionHeight) << '\n';
        for (const auto& [id, t] : regions().getTerrainRegions())
            out << "terrain " << id << ' ' << t.get() << ' ' << numbersOf(*t, t->regionWidth, t->regionHeight) << '\n';
        out << "last " << Script::getLastCreatedRegion() << '\n';
        return out.str();
    }

    // The region or terrain the last call added, or null.
    template <class T>
    static T* added(const std::map<int, std::shared_ptr<T>>& before, const std::map<int, std::shared_ptr<T>>& after) {
        for (const auto& [id, r] : after)
            if (!before.count(id)) return r.get();
        return nullptr;
    }

    // The top-left corner of a region or terrain, pixels (with a body: from
    // its centre and size, as the float the body holds).
    static std::pair<double, double> corner(const Actor& a, double w, double h) {
        if (a.body)
            return {a.body->GetPosition().x * Engine::physicsScale - w / 2,
                    a.body->GetPosition().y * Engine::physicsScale - h / 2};
        return {a.getX(true), a.getY(true)};
    }
    // The float a body stores for a centre in pixels.
    static double bodyPlace(double pixels) { return static_cast<float>(pixels / Engine::physicsScale); }
};

INSTANTIATE_TEST_SUITE_P(PhysicsModes, RegionNumbersTest,
                         ::testing::Values(PhysicsMode::NORMAL_PHYSICS, PhysicsMode::SIMPLE_PHYSICS),
                         [](const auto& info) { return info.param == 0 ? "Normal" : "Simple"; });

struct Value2 {
    const char* name;
    double v;
};

// Places: no numbers, beyond the physics range, and the bounds a place has.
const Value2 PLACES[] = {{"NaN", NOT_A_NUMBER}, {"+inf", INFINITE},     {"-inf", -INFINITE},
                         {"1e300", 1e300},      {"-3e9", -3e9},         {"largest float", FLOAT_MAX},
                         {"largest double", DOUBLE_MAX}, {"-0.0", -0.0}, {"0", 0.0},
                         {"just in range", RANGE - 20},  {"just beyond", RANGE - 19}, {"-2e7", -2e7}};
// Sizes: no numbers, none, negative, tiny, huge, and the largest and smallest kept.
const Value2 SIZES[] = {{"NaN", NOT_A_NUMBER},     {"+inf", INFINITE}, {"-inf", -INFINITE}, {"-20", -20.0},
                        {"0", 0.0},                {"-0.0", -0.0},     {"0.01", 0.01},      {"1e300", 1e300},
                        {"3e9", 3e9},              {"2e7 + 10", 2e7 + 10}, {"largest float", FLOAT_MAX},
                        {"2e7", 2e7},              {"20", 20.0},       {"10.7", 10.7}};

// Whether the box rule takes a side: 0.05 to 20000000 pixels.
bool sizeTaken(double w) { return std::isfinite(w) && w >= 0.05 && w <= 2e7; }
// Whether the circle rule takes a diameter: a radius above 0 (as a float of
// physics units) up to 10000000 pixels.
bool diameterTaken(double w) {
    return std::isfinite(w) && static_cast<float>(w / 2 / 10) > 0 && w / 2 <= 1e7;
}
// The diameter a circle's body keeps: its radius as a float of physics units.
double bodyDiameter(double w) { return static_cast<double>(static_cast<float>(w / 2 / 10)) * 2 * 10; }

// Every creation entry: a place (corner) with a 40 x 20 box or a radius of
// 10, then a size at a place in range. With a body, the place is refused
// when its centre lies beyond the physics range; a terrain needs a body.
TEST_P(RegionNumbersTest, CreationEntriesRefuseWholeOrKeepExactlyWhatTheyAreGiven) {
    const bool physics = normalPhysics();
    struct Entry {
        const char* name;
        bool terrain;
        bool circle;
        std::function<void(double x, double y, double w, double h)> call;
    };
    b2PolygonShape box;  // 40 x 20 pixels
    box.SetAsBox(2, 1);
    const Entry entries[] = {
        {"Engine::createBoxRegion", false, false,
         [&](double x, double y, double w, double h) { engine().createBoxRegion(x, y, w, h); }},
        {"Engine::createCircularRegion", false, true,
         [&](double x, double y, double w, double) { engine().createCircularRegion(x, y, w / 2); }},
        {"Script::createBoxRegion", false, false,
         [&](double x, double y, double w, double h) { Script::createBoxRegion(x, y, w, h); }},
        {"Script::createCircularRegion", false, true,
         [&](double x, double y, double w, double) { Script::createCircularRegion(x, y, w / 2); }},
        {"createRegion with offset", false, false,
         [&](double x, double y, double, double) { regions().createRegion(x, y, box, true); }},
        {"createBoxTerrainRegion", true, false,
         [&](double x, double y, double w, double h) { regions().createBoxTerrainRegion(x, y, w, h, 4); }},
        {"createCircularTerrainRegion", true, true,
         [&](double x, double y, double w, double) { regions().createCircularTerrainRegion(x, y, w / 2, 4); }},
        {"createTerrainRegion with offset", true, false,
         [&](double x, double y, double, double) { regions().createTerrainRegion(x, y, box, true, 4); }},
    };
    int checked = 0;
    for (const Entry& e : entries) {
        const bool sized = std::string(e.name).find("create") != std::string::npos &&
                           std::string(e.name).find("createRegion") == std::string::npos &&
                           std::string(e.name).find("createTerrainRegion") == std::string::npos;
        struct Row {
            std::string name;
            double x, y, w, h;
        };
        std::vector<Row> rows;
        for (const Value2& p : PLACES) {
            rows.push_back({std::string("x ") + p.name, p.v, 50, 40, 20});
            rows.push_back({std::string("y ") + p.name, 100, p.v, 40, 20});
        }
        if (sized)
            for (const Value2& s : SIZES) {
                rows.push_back({std::string("width ") + s.name, 100, 50, s.v, 20});
                if (!e.circle) rows.push_back({std::string("height ") + s.name, 100, 50, 40, s.v});
            }
        for (const Row& r : rows) {
            const std::string row = std::string(e.name) + ", " + r.name;
            // The size the entry is asked for (a circle: its diameter).
            const double w = r.w, h = e.circle ? r.w : r.h;
            bool taken = !e.terrain || physics;
            taken = taken && std::isfinite(r.x) && std::isfinite(r.y);
            if (sized) taken = taken && (e.circle ? diameterTaken(w) : sizeTaken(w) && sizeTaken(h));
            // The size it keeps: a body's circle its float diameter, any other
            // its rounded size. With a body, its centre must lie within the range.
            const double cw = e.circle && physics ? bodyDiameter(w) : std::floor(std::fabs(w) + 0.5);
            const double ch = e.circle && physics ? bodyDiameter(h) : std::floor(std::fabs(h) + 0.5);
            if (physics && taken)
                taken = std::fabs(r.x + cw / 2) <= RANGE && std::fabs(r.y + ch / 2) <= RANGE;
            const auto regionsBefore = regions().getRegions();
            const auto terrainBefore = regions().getTerrainRegions();
            const std::string before = state();
            harness->trace.clear();
            e.call(r.x, r.y, r.w, r.h);
            if (!taken) {
                EXPECT_EQ(state(), before) << row << ": a refused call changed something";
                EXPECT_GE(traced("refused"), 1) << row;
                continue;
            }
            ++checked;
            EXPECT_EQ(traced("refused"), 0) << row;
            Actor* made = e.terrain ? static_cast<Actor*>(added(terrainBefore, regions().getTerrainRegions()))
                                    : static_cast<Actor*>(added(regionsBefore, regions().getRegions()));
            ASSERT_NE(made, nullptr) << row;
            const double rw = e.terrain ? static_cast<Terrain*>(made)->regionWidth : static_cast<Region*>(made)->regionWidth;
            const double rh =
                e.terrain ? static_cast<Terrain*>(made)->regionHeight : static_cast<Region*>(made)->regionHeight;
            EXPECT_EQ(rw, cw) << row;
            EXPECT_EQ(rh, ch) << row;
            if (physics) {
                ASSERT_TRUE(made->body) << row;
                EXPECT_EQ(made->body->GetPosition().x, bodyPlace(r.x + cw / 2)) << row;
                EXPECT_EQ(made->body->GetPosition().y, bodyPlace(r.y + ch / 2)) << row;
            } else if (std::string(e.name).find("offset") != std::string::npos) {
                // With `offset`, setXY places the left and top edges half the size further.
                EXPECT_EQ(made->getX(true), r.x + cw / 2) << row;
                EXPECT_EQ(made->getY(true), r.y + ch / 2) << row;
            } else {
                // The corner as given (an odd size reads half a pixel off through getX's rounding).
                EXPECT_EQ(made->realX, r.x) << row;
                EXPECT_EQ(made->realY, r.y) << row;
            }
            if (e.terrain)
                regions().removeTerrainRegion(made->ID);
            else
                regions().removeRegion(made->ID);
        }
    }
    EXPECT_GT(checked, 20);
}

// A region's or terrain's own entries: setLocation moves both coordinates or
// neither (the top-left corner lands exactly on the place), setRegionSize
// and setRegionDiameter take both sizes or neither, on the creation rule.
TEST_P(RegionNumbersTest, MembersMoveAndResizeWholeOrNotAtAll) {
    const bool physics = normalPhysics();
    Region* box = engine().createBoxRegion(100, 50, 40, 20);
    Region* circle = engine().createCircularRegion(300, 50, 10);
    Terrain* floor = regions().createBoxTerrainRegion(100, 300, 40, 20, 4);
    Terrain* ball = regions().createCircularTerrainRegion(300, 300, 10, 4);
    ASSERT_TRUE(box && circle);
    ASSERT_EQ(floor != nullptr, physics);
    struct Subject {
        const char* name;
        Actor* actor;
        bool terrain;
        bool circle;
    };
    std::vector<Subject> subjects = {{"box region", box, false, false}, {"circular region", circle, false, true}};
    if (physics) {
        subjects.push_back({"box terrain", floor, true, false});
        subjects.push_back({"circular terrain", ball, true, true});
    }
    auto width = [](const Subject& s) {
        return s.terrain ? static_cast<Terrain*>(s.actor)->regionWidth : static_cast<Region*>(s.actor)->regionWidth;
    };
    auto height = [](const Subject& s) {
        return s.terrain ? static_cast<Terrain*>(s.actor)->regionHeight : static_cast<Region*>(s.actor)->regionHeight;
    };
    for (const Subject& s : subjects) {
        // ---- setLocation(x, y), each coordinate in turn
        for (const Value2& p : PLACES) {
            for (int axis = 0; axis < 2; ++axis) {
                const double x = axis == 0 ? p.v : 120, y = axis == 1 ? p.v : 80;
                const std::string row = std::string(s.name) + " setLocation " + (axis ? "y " : "x ") + p.name;
                const double w = width(s), h = height(s);
                bool taken = std::isfinite(p.v);
                if (physics) taken = taken && std::fabs(x + w / 2) <= RANGE && std::fabs(y + h / 2) <= RANGE;
                const std::string before = state();
                harness->trace.clear();
                s.actor->setLocation(x, y);
                if (!taken) {
                    EXPECT_EQ(state(), before) << row << ": a refused call changed something";
                    EXPECT_GE(traced("refused"), 1) << row;
                    continue;
                }
                EXPECT_EQ(traced("refused"), 0) << row;
                if (physics) {
                    EXPECT_EQ(s.actor->body->GetPosition().x, bodyPlace(x + w / 2)) << row;
                    EXPECT_EQ(s.actor->body->GetPosition().y, bodyPlace(y + h / 2)) << row;
                } else {
                    // Without a body, setX and setY place the left and top edges.
                    EXPECT_EQ(s.actor->getX(true), x + w / 2) << row;
                    EXPECT_EQ(s.actor->getY(true), y + h / 2) << row;
                }
                s.actor->setLocation(120, 80);
            }
        }
        // ---- setRegionSize(w, h), each size in turn, and setRegionDiameter
        for (const Value2& z : SIZES) {
            for (int which = 0; which < 3; ++which) {
                const double w = which == 1 ? 30 : z.v, h = which == 0 ? 30 : z.v;
                const char* names[] = {" setRegionSize width ", " setRegionSize height ", " setRegionDiameter "};
                const std::string row = std::string(s.name) + names[which] + z.name;
                // Without physics a region keeps its size (traced).
                bool taken = physics && (s.circle ? diameterTaken(w) : sizeTaken(w)) && sizeTaken(h);
                if (taken) {
                    // The top-left corner stays: the new centre must stay in range.
                    const auto [left, top] = corner(*s.actor, width(s), height(s));
                    taken = std::fabs(left + w / 2) <= RANGE && std::fabs(top + h / 2) <= RANGE;
                }
                const std::string before = state();
                const auto [left, top] = corner(*s.actor, width(s), height(s));
                harness->trace.clear();
                if (which == 2) {
                    if (s.terrain)
                        static_cast<Terrain*>(s.actor)->setRegionDiameter(z.v);
                    else
                        static_cast<Region*>(s.actor)->setRegionDiameter(z.v);
                } else if (s.terrain) {
                    static_cast<Terrain*>(s.actor)->setRegionSize(w, h);
                } else {
                    static_cast<Region*>(s.actor)->setRegionSize(w, h);
                }
                if (!taken) {
                    EXPECT_EQ(state(), before) << row << ": a refused call changed something";
                    EXPECT_GE(traced("refused"), 1) << row;
                    continue;
                }
                EXPECT_EQ(traced("refused"), 0) << row;
                EXPECT_EQ(width(s), w) << row;
                EXPECT_EQ(height(s), h) << row;
                const auto [newLeft, newTop] = corner(*s.actor, width(s), height(s));
                EXPECT_NEAR(newLeft, left, std::max(1e-3, std::fabs(w) * 1e-6)) << row;
                EXPECT_NEAR(newTop, top, std::max(1e-3, std::fabs(h) * 1e-6)) << row;
                if (s.terrain)
                    static_cast<Terrain*>(s.actor)->resetSize();
                else
                    static_cast<Region*>(s.actor)->resetSize();
                s.actor->setLocation(120, 80);
            }
        }
    }
}

// The static constructors, the scene loader's way in, refuse a place that
// is no number (Box2D's body stood at the origin) before any body exists.
TEST_P(RegionNumbersTest, ConstructorsRefuseAPlaceThatIsNoNumber) {
    b2PolygonShape box;
    box.SetAsBox(2, 1);
    b2World* world = normalPhysics() ? regions().world : nullptr;
    const int bodies = world ? world->GetBodyCount() : 0;
    for (const Value2& p : PLACES) {
        const bool number = std::isfinite(p.v);
        const bool inRange = !world || std::fabs(p.v) <= RANGE;
        harness->trace.clear();
        auto r = Region::create(&engine(), world, p.v, 50, {box}, platform::display::Rectangle(0, 0, 40, 20));
        EXPECT_EQ(r != nullptr, number && inRange) << "Region at x " << p.name;
        if (r) {
            EXPECT_EQ(r->body ? static_cast<double>(r->body->GetPosition().x) : r->getX(true),
                      world ? bodyPlace(p.v) : p.v)
                << p.name;
            r->destroy();
        } else {
            EXPECT_GE(traced("refused"), 1) << p.name;
        }
        auto t = Terrain::create(&engine(), world, 100, p.v, {box}, 4);
        EXPECT_EQ(t != nullptr, world && number && inRange) << "Terrain at y " << p.name;
        if (t) t->destroy();
        if (world) {
            EXPECT_EQ(world->GetBodyCount(), bodies) << p.name;
        }
    }
    harness->trace.clear();
    EXPECT_EQ(Region::create(&engine(), world, 0, 0, {}, platform::display::Rectangle(0, 0, NOT_A_NUMBER, 20)),
              nullptr);
    EXPECT_EQ(traced("refused"), 1);
}

// A shape handed with a number that is no number, or beyond the physics
// range, is refused whole in both modes: nothing is made (with physics the
// region was made with no fixture, one that nothing enters; without, a
// region of size 0).
TEST_P(RegionNumbersTest, ShapesWithNumbersThatAreNoPlaceAreRefused) {
    b2CircleShape noRadius;
    noRadius.m_radius = std::numeric_limits<float>::quiet_NaN();
    b2CircleShape farCircle;
    farCircle.m_radius = 1;
    farCircle.m_p.Set(2e6f, 0);
    b2PolygonShape noCorner;  // a box whose corner is no number (Set would assert)
    noCorner.SetAsBox(2, 1);
    noCorner.m_vertices[2].x = std::numeric_limits<float>::quiet_NaN();
    b2PolygonShape farCorner;
    farCorner.SetAsBox(2, 1);
    farCorner.m_vertices[1].y = -3e6f;
    const std::pair<const char*, RegionShape> shapes[] = {
        {"circle of NaN radius", noRadius}, {"circle beyond the range", farCircle},
        {"polygon with a NaN corner", noCorner}, {"polygon beyond the range", farCorner}};
    for (const auto& [name, shape] : shapes) {
        for (bool offset : {false, true}) {
            const std::string before = state();
            harness->trace.clear();
            EXPECT_EQ(regions().createRegion(100, 50, shape, offset), nullptr) << name;
            EXPECT_EQ(regions().createTerrainRegion(100, 50, shape, offset, 4), nullptr) << name;
            EXPECT_EQ(state(), before) << name;
            EXPECT_GE(traced("refused"), 2) << name;
        }
    }
}

// The script API's look-ups by ID: an ID beyond the Int range names no
// region (held at the range's end, it named region 2147483647).
TEST_P(RegionNumbersTest, ScriptLookupsByAnIdBeyondTheIntRangeFindNothing) {
    Region* low = engine().createBoxRegion(0, 0, 10, 10);
    ASSERT_TRUE(low);
    ASSERT_EQ(low->ID, 0);
    // A region at the top of the Int range, as a scene's data may number it.
    auto top = Region::create(&engine(), nullptr, 0, 0, {}, platform::display::Rectangle(0, 0, 10, 10));
    ASSERT_TRUE(top);
    top->ID = 2147483647;
    Region* topRegion = top.get();
    regions().addRegion(std::move(top));
    for (const Value2& id : {Value2{"3e9", 3e9}, {"1e300", 1e300}, {"NaN", NOT_A_NUMBER}, {"+inf", INFINITE},
                             {"-3e9", -3e9}}) {
        harness->trace.clear();
        EXPECT_EQ(Script::getRegion(id.v), nullptr) << id.name;
        EXPECT_EQ(traced("getRegion refused"), 1) << id.name;
        const std::string before = state();
        harness->trace.clear();
        Script::removeRegion(id.v);
        EXPECT_EQ(state(), before) << id.name;
        EXPECT_EQ(traced("removeRegion refused"), 1) << id.name;
    }
    EXPECT_EQ(Script::getRegion(2147483647.0), topRegion);
    EXPECT_EQ(Script::getRegion(-0.0), low);
    EXPECT_EQ(Script::getRegion(0.9), low);
}

}  // namespace
}  // namespace velmora::testing
