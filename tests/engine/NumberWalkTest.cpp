// The engine's one rule for numbers, walked over every operation a script
// reaches: every method and settable field of every engine class in the
// class registry (enumerated from the registry, not listed here), and the
// script API's operations on actors, regions, the camera, layers, tweens,
// tasks, sounds and input, are called with each numeric argument in turn
// NaN, +inf, -inf, 1e300, -1e300, 3e9 and -0.0, in both physics modes.
// No call may crash, hang, raise anything but the engine's text error, or
// leave an actor, region, camera, layer, tween or sound channel holding a
// value that is not a number (checked after each call and a step).
//
// The script API's operations are C++ functions with no registry of their
// own: the table below is checked against the script API's header, so that
// every operation taking a number is walked or named as left out, with why.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <fstream>
#include <iostream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "engine/ActorRegistry.h"
#include "engine/Engine.h"
#include "engine/GameRuntime.h"
#include "graphics/BitmapWrapper.h"
#include "input/Input.h"
#include "models/GameModel.h"
#include "models/actor/Actor.h"
#include "models/actor/Group.h"
#include "models/collision/Grid.h"
#include "models/collision/Hitbox.h"
#include "models/resource/Animation.h"
#include "models/scene/Layer.h"
#include "models/scene/LayerStack.h"
#include "models/sound/SoundChannel.h"
#include "platform/display/BitmapData.h"
#include "physics/Region.h"
#include "support/NumberScene.h"
#include "utils/ClassRecord.h"
#include "utils/Numbers.h"
#include "utils/ClassRegistry.h"
#include "utils/TextError.h"
#include "utils/TimedTask.h"

namespace velmora::testing {
namespace {

// Engine classes: those of the engine's own namespace (a test's classes sit
// in a namespace of their own or an anonymous one, the game's in `game`).
bool engineClass(const ClassRecord& r) {
    const std::string mangled = r.type().name();
    return mangled.rfind("N7velmora", 0) == 0 && mangled.find("_GLOBAL__N") == std::string::npos &&
           mangled.rfind("N7velmora7testing", 0) != 0;
}

bool notANumber(double v) { return std::isnan(v) || std::isinf(v); }

std::string entryExact(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}

// Fields whose setter keeps a number of its own making from the one given
// (the number is taken, and what is kept is the setter's rule), each with why.
const std::set<std::string>& settledFields() {
    // A label keeps its scale and spacings within what it can lay out: the
    // scale and the line spacing are sizes (their magnitude, at most 64 and
    // 8192), padding and letter spacing within +-8192.
    static const std::set<std::string> fields = {"Label.fontScale", "Label.lineSpacing", "Label.padding",
                                                 "Label.letterSpacing"};
    return fields;
}

class NumberWalkTest : public NumberScene {
protected:
    void SetUp() override {
        GameRuntime::install();
        NumberScene::SetUp();
    }
    void TearDown() override {
        NumberScene::TearDown();
        GameRuntime::resetStatics();
        Animation::resetStatics();
    }

    // An object of the class for one row, and how to let it go.
    struct Instance {
        ObjectRef ref;                  // engine-owned objects (may die in the row)
        std::unique_ptr<Object> owned;  // objects the test made
        std::function<void()> done;
        Object* get() const { return owned ? owned.get() : ref.get(); }
    };

    // A fresh object of that record's class, or none when no walk can reach one.
    std::optional<Instance> instanceOf(const ClassRecord& r) {
        Instance in;
        if (r.name() == "Region") {
            Region* region = engine().createBoxRegion(60, 60, 40, 40);
            if (!region) return std::nullopt;
            const int id = region->ID;
            in.ref = region->ref();
            in.done = [this, id] { engine().removeRegion(id); };
            return in;
        }
        if (r.name() == "Actor") {
            Actor* a = spawn(100, 100);
            if (!a) return std::nullopt;
            in.ref = a->ref();
            in.done = [this, ref = in.ref] {
                if (auto* actor = ref.as<Actor>(); actor && !actor->destroyed) engine().actors->removeActor(actor);
            };
            return in;
        }
        if (r.name() == "Hitbox") {
            in.owned = std::make_unique<Hitbox>(10, 10, 0, 0, true, 3);
            return in;
        }
        if (r.name() == "Grid") {
            in.owned = std::make_unique<Grid>(64, 64, 16, 16);
            return in;
        }
        if (r.name() == "Group") {
            Group* g = engine().actors->getGroup(3);
            if (!g) return std::nullopt;
            in.ref = g->ref();
            return in;
        }
        if (!r.canCreate()) return std::nullopt;
        try {
            in.owned = r.create({});
        } catch (const TextError&) {
            return std::nullopt;
        }
        if (!in.owned) return std::nullopt;
        return in;
    }

    // What no actor, region, camera, layer, tween or sound may hold: the
    // first value that is not a number, named; "" when there is none.
    std::string nonNumberInTheScene() {
        for (Actor* a : engine().actors->liveActors())
            if (std::string f = nonNumberIn(*a); !f.empty()) return a->toString() + " " + f;
        for (Region* r : engine().getAllRegions()) {
            if (std::string f = nonNumberIn(*r); !f.empty()) return "region " + f;
            if (notANumber(r->regionWidth) || notANumber(r->regionHeight)) return "region size";
        }
        if (engine().camera)
            if (std::string f = nonNumberIn(*engine().camera); !f.empty()) return "camera actor " + f;
        if (notANumber(Engine::cameraX) || notANumber(Engine::cameraY)) return "camera";
        if (notANumber(engine().zoomMultiplier)) return "zoom";
        for (Layer* l : engine().layers.interactiveLayers) {
            const double values[] = {l->x(), l->y(), l->alpha(), l->scaleX(), l->scaleY(), l->opacity,
                                     l->getScrollFactorX(), l->getScrollFactorY()};
            for (double v : values)
                if (notANumber(v)) return "layer " + l->getLayerName();
            if (l->alphaTween && notANumber(l->alphaTween->value)) return "layer fade " + l->getLayerName();
        }
        for (const auto& c : engine().channels)
            if (c && (notANumber(c->volume) || notANumber(c->panning) || notANumber(c->position))) return "channel";
        if (notANumber(SoundChannel::masterVolume)) return "master volume";
        return "";
    }

    // The object's own numbers, read back by name.
    static std::string nonNumberField(const ClassRecord& r, Object& o) {
        for (const ClassRecord::Field* f : r.fields()) {
            Value v;
            try {
                v = f->get(o);
            } catch (const TextError&) {
                continue;
            }
            if (v.isFloat() && notANumber(v.toFloat())) return f->name;
        }
        return "";
    }

    // One row: the call, a step, and the checks; false when it failed.
    bool row(const std::string& name, const std::function<void()>& call) {
        ++rows;
        try {
            call();
        } catch (const TextError&) {
            ++raised;  // the engine's own error: traced by the caller's dispatch
        } catch (const std::exception& e) {
            ADD_FAILURE() << name << " raised " << e.what();
            return false;
        }
        harness->frame(16);
        if (std::string held = nonNumberInTheScene(); !held.empty()) {
            ADD_FAILURE() << name << " left a value that is not a number: " << held;
            return false;
        }
        return true;
    }

    int rows = 0, raised = 0;
};

INSTANTIATE_TEST_SUITE_P(PhysicsModes, NumberWalkTest,
                         ::testing::Values(PhysicsMode::NORMAL_PHYSICS, PhysicsMode::SIMPLE_PHYSICS),
                         [](const auto& info) { return info.param == 0 ? "Normal" : "Simple"; });

TEST_P(NumberWalkTest, EveryMethodAndFieldOfEveryEngineClassByName) {
    // Classes made on first use are made here first.
    Region* first = engine().createBoxRegion(0, 0, 10, 10);
    ASSERT_TRUE(first);
    int operations = 0, classes = 0;
    std::vector<std::string> unreached;
    for (const ClassRecord* r : ClassRegistry::all()) {
        if (!engineClass(*r)) continue;
        if (r->methods().empty() && r->fields().empty()) continue;
        if (!instanceOf(*r)) {
            unreached.push_back(r->name());
            continue;
        }
        ++classes;
        for (const ClassRecord::Method* m : r->methods()) {
            if (m->arity == 0) continue;  // nothing to hand a number to
            ++operations;
            for (std::size_t i = 0; i < m->arity; ++i) {
                for (const BadNumber& bad : BAD_NUMBERS) {
                    auto in = instanceOf(*r);
                    ASSERT_TRUE(in);
                    const std::string name = r->name() + "." + m->name + " argument " + std::to_string(i) + " " + bad.name;
                    std::vector<Value> args(m->arity, Value(1.0));
                    args[i] = Value(bad.value);
                    const bool ok = row(name, [&] { r->invoke(*in->get(), m->name, args); });
                    if (ok && in->get())
                        if (std::string f = nonNumberField(*r, *in->get()); !f.empty())
                            ADD_FAILURE() << name << " left the field " << f << " without a number";
                    if (in->done) in->done();
                }
            }
        }
        for (const ClassRecord::Field* f : r->fields()) {
            if (!f->set) continue;
            ++operations;
            for (const BadNumber& bad : BAD_NUMBERS) {
                auto in = instanceOf(*r);
                ASSERT_TRUE(in);
                const std::string name = r->name() + "." + f->name + " = " + bad.name;
                const bool ok = row(name, [&] { f->set(*in->get(), Value(bad.value)); });
                if (ok && in->get())
                    if (std::string held = nonNumberField(*r, *in->get()); !held.empty())
                        ADD_FAILURE() << name << " left the field " << held << " without a number";
                if (in->done) in->done();
            }
        }
    }
    std::cout << "[ walk     ] " << classes << " classes, " << operations << " operations by name, " << rows
              << " rows (" << raised << " raised a text error)\n";
    // Every engine class with members is reached or named here with why (a
    // class added later without a way to make one here fails the walk).
    const std::set<std::string> notMadeHere = {
        "Mask",       // the base of the masks: its members are walked through Hitbox and Grid
        "Masklist",   // a list of masks made from an animation's data, no factory by name
        "Pixelmask",  // made from a bitmap's pixels, no factory by name
        "Terrain",    // made from a scene's terrain shapes in a physics world
        "BasicShader" // needs a GL context: the shaders' numbers are walked by the gpu tests
    };
    for (const std::string& name : unreached) EXPECT_TRUE(notMadeHere.count(name)) << name << " is not walked";
    EXPECT_GE(classes, 10);
}

// A number handed by name: as a Float, an Int or text, and the number it
// stands for (NaN for what spells none).
struct NamedNumber {
    std::string name;
    Value value;
    double number;
};
std::vector<NamedNumber> namedNumbers(const ClassRecord::NumberKind& kind) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    std::vector<NamedNumber> out;
    for (double v : {nan, inf, -inf, 1e300, -1e300, 3e9, -3e9, -0.0, 1.5, -1.0, kind.lowest, kind.highest})
        out.push_back({Value::formatFloat(v) + " as a Float", Value(v), v});
    for (std::int32_t v : {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), -1, 0, 7})
        out.push_back({std::to_string(v) + " as an Int", Value(v), static_cast<double>(v)});
    for (const char* t : {"nan", "inf", "-inf", "3e9", "1e300", "-0", "-2147483648", "2147483647", "-1", "2.5"})
        out.push_back({std::string("\"") + t + "\"", Value(std::string(t)), *Value(std::string(t)).number()});
    out.push_back({"\"abc\"", Value(std::string("abc")), nan});
    out.push_back({"a list", Value::list({Value(1.0)}), nan});
    return out;
}

// Every field of an object by name, exactly, as text (what a refused
// number must leave as it was).
std::string fieldsOf(const ClassRecord& r, Object& o) {
    std::string out;
    for (const ClassRecord::Field* f : r.fields()) {
        try {
            const Value v = f->get(o);
            out += f->name + "=" + (v.isFloat() ? entryExact(v.toFloat()) : v.toString()) + " ";
        } catch (const TextError&) {
        }
    }
    return out;
}

TEST_P(NumberWalkTest, EveryNumberByNameAsAFloatAnIntOrTextIsRefusedWholeOrKeptExactly) {
    Region* first = engine().createBoxRegion(0, 0, 10, 10);
    ASSERT_TRUE(first);
    int rowsWalked = 0;
    for (const ClassRecord* r : ClassRegistry::all()) {
        if (!engineClass(*r)) continue;
        for (const ClassRecord::Field* f : r->fields()) {
            if (!f->set || !f->number) continue;
            for (const NamedNumber& n : namedNumbers(*f->number)) {
                auto in = instanceOf(*r);
                if (!in) break;
                Object* o = in->get();
                const std::string what = r->name() + "." + f->name + " = " + n.name;
                const std::string before = fieldsOf(*r, *o);
                bool refused = false;
                try {
                    f->set(*o, n.value);
                } catch (const TextError& e) {
                    refused = std::string(e.what()).find(" refused: ") != std::string::npos;
                    if (!refused) ADD_FAILURE() << what << " raised " << e.what();
                }
                ++rowsWalked;
                const bool valid = f->number->fits(n.number);
                if (!valid) {
                    EXPECT_TRUE(refused) << what << " is not a number the field takes, but was taken";
                    if (in->get()) {
                        EXPECT_EQ(fieldsOf(*r, *in->get()), before) << what << " was refused but changed the object";
                    }
                } else {
                    EXPECT_FALSE(refused) << what << " is a number the field takes, but was refused";
                    const double want = f->number->whole ? std::trunc(n.number) + 0.0
                                        : f->number->highest < 1e300 ? static_cast<double>(static_cast<float>(n.number))
                                                                     : n.number;
                    if (!refused && in->get() && !settledFields().count(r->name() + "." + f->name)) {
                        const Value held = f->get(*in->get());
                        EXPECT_EQ(entryExact(held.toFloat()), entryExact(want)) << what << " was kept as " << held.toString();
                    }
                }
                if (in->done) in->done();
            }
        }
        for (const ClassRecord::Method* m : r->methods()) {
            for (std::size_t i = 0; i < m->parameters.size(); ++i) {
                if (!m->parameters[i]) continue;
                for (const NamedNumber& n : namedNumbers(*m->parameters[i])) {
                    auto in = instanceOf(*r);
                    if (!in) break;
                    const std::string what = r->name() + "." + m->name + " argument " + std::to_string(i) + " " + n.name;
                    std::vector<Value> args(m->arity, Value(1));
                    args[i] = n.value;
                    const std::string before = fieldsOf(*r, *in->get());
                    bool refused = false;
                    try {
                        r->invoke(*in->get(), m->name, args);
                    } catch (const TextError& e) {
                        refused = std::string(e.what()).find(" refused: ") != std::string::npos;
                    }
                    ++rowsWalked;
                    if (!m->parameters[i]->fits(n.number)) {
                        EXPECT_TRUE(refused) << what << " is not a number the parameter takes, but was taken";
                        if (in->get()) {
                        EXPECT_EQ(fieldsOf(*r, *in->get()), before) << what << " was refused but changed the object";
                    }
                    }
                    harness->frame(16);
                    if (in->done) in->done();
                }
            }
        }
    }
    std::cout << "[ walk     ] " << rowsWalked << " numbers by name\n";
    EXPECT_GT(rowsWalked, 500);
}

// Numbers inside maps and lists handed by name (an actor's points, a
// mask's and an event's rectangles, vertices, group lists, a body's
// definition, an Int map's keys): one that is no number or beyond its type
// is refused with a text error and the object keeps every field; the same
// place with a plain number is taken.
TEST_P(NumberWalkTest, NumbersInsideMapsAndListsByNameAreRefusedWhole) {
    Actor* actor = spawn(100, 100);
    ASSERT_TRUE(actor);
    const ClassRecord* actorRecord = ClassRegistry::find("Actor");
    ASSERT_TRUE(actorRecord);
    auto point = [](Value x, Value y) { return Value::map(ValueMap{{Value("x"), x}, {Value("y"), y}}); };
    auto rectangle = [](Value x) {
        return Value::map(ValueMap{{Value("x"), x}, {Value("y"), Value(1)}, {Value("width"), Value(2)}, {Value("height"), Value(3)}});
    };
    struct Case {
        std::string what;
        std::function<void(Value)> hand;  // the bad (or plain) number placed inside
        std::function<std::string()> state;
        bool (*fits)(double) = &numbers::fitsIn<double>;  // what the place takes
    };
    auto actorFields = [&] { return fieldsOf(*actorRecord, *actor); };
    const ClassRecord* maskRecord = ClassRegistry::find("Hitbox");
    ASSERT_TRUE(maskRecord);
    auto made = instanceOf(*maskRecord);
    ASSERT_TRUE(made && made->get());
    Object* hitbox = made->get();
    std::unique_ptr<Object> intMap = ClassRegistry::create("LazyIntMap", std::vector<Value>{Value::map()});
    ASSERT_TRUE(intMap);
    int loaded = 0;
    std::unique_ptr<Object> loading = ClassRegistry::create(
        "LazyIntMap", std::vector<Value>{Value::map(ValueMap{{Value(0), Value("zero")}, {Value(2147483647), Value("most")}}),
                                         Value::function([&](Args) { ++loaded; return Value("loaded"); })});
    ASSERT_TRUE(loading);
    const std::vector<Case> cases = {
        {"Actor.lastScale {x}", [&](Value v) { actorRecord->setField(*actor, "lastScale", point(v, Value(1))); }, actorFields},
        {"Actor.currOrigin {y}", [&](Value v) { actorRecord->setField(*actor, "currOrigin", point(Value(1), v)); }, actorFields},
        {"Actor.originMap {idle: {x}}",
         [&](Value v) {
             actorRecord->setField(*actor, "originMap",
                                   Value::map(ValueMap{{Value("a"), point(Value(1), Value(1))}, {Value("idle"), point(v, Value(1))}}));
         },
         actorFields},
        {"Actor.addPolygonalShape vertex",
         [&](Value v) {
             actorRecord->invoke(*actor, "addPolygonalShape",
                                 std::vector<Value>{Value::list({point(Value(0), Value(0)), point(v, Value(0)), point(Value(0), Value(1))})});
         },
         actorFields, &numbers::fitsIn<float>},
        {"Actor.collideTypes group",
         [&](Value v) { actorRecord->invoke(*actor, "collideTypes", std::vector<Value>{Value::list({Value(3), v})}); }, actorFields,
         &numbers::fitsIn<int>},
        {"Actor.initFromBody friction",
         [&](Value v) { actorRecord->invoke(*actor, "initFromBody", std::vector<Value>{Value::map(ValueMap{{Value("friction"), v}})}); },
         actorFields, &numbers::fitsIn<float>},
        {"Hitbox.lastBounds {x}", [&](Value v) { maskRecord->setField(*hitbox, "lastBounds", rectangle(v)); },
         [&] { return fieldsOf(*maskRecord, *hitbox); }},
        {"Hitbox.collideTypes",
         [&](Value v) { maskRecord->setField(*hitbox, "collideTypes", Value::list({Value(1), v})); },
         [&] { return fieldsOf(*maskRecord, *hitbox); }, &numbers::fitsIn<int>},
        {"LazyIntMap.set key", [&](Value v) { ClassRegistry::invoke(*intMap, "set", std::vector<Value>{v, Value("x")}); },
         [&] { return ClassRegistry::get(*intMap, "map")->toString(); }, &numbers::fitsIn<int>},
        {"LazyIntMap.map key", [&](Value v) { ClassRegistry::set(*intMap, "map", Value::map(ValueMap{{Value(1), Value("a")}, {v, Value("b")}})); },
         [&] { return ClassRegistry::get(*intMap, "map")->toString(); }, &numbers::fitsIn<int>},
    };
    const std::vector<std::pair<std::string, Value>> bad = {
        {"NaN", Value(std::numeric_limits<double>::quiet_NaN())}, {"inf", Value(std::numeric_limits<double>::infinity())},
        {"3e9", Value(3e9)}, {"1e300", Value(1e300)}, {"\"nan\"", Value(std::string("nan"))},
        {"\"3e9\"", Value(std::string("3e9"))}, {"\"abc\"", Value(std::string("abc"))}};
    for (const Case& c : cases) {
        for (const auto& [name, value] : bad) {
            const std::string before = c.state();
            bool refused = false;
            try {
                c.hand(value);
            } catch (const TextError& e) {
                refused = std::string(e.what()).find(" refused: ") != std::string::npos;
            }
            if (c.fits(value.number().value_or(std::numeric_limits<double>::quiet_NaN()))) continue;
            EXPECT_TRUE(refused) << c.what << " = " << name << " was taken";
            EXPECT_EQ(c.state(), before) << c.what << " = " << name << " was refused but changed the object";
        }
        EXPECT_NO_THROW(c.hand(Value(2))) << c.what << " refused a plain number";
    }
    // A key that is no Int never answers another key's entry: it is refused
    // before the map or its loader is asked.
    for (const Value& key : {Value(std::string("abc")), Value(3e9), Value(std::numeric_limits<double>::quiet_NaN())})
        EXPECT_THROW(ClassRegistry::invoke(*loading, "get", std::vector<Value>{key}), TextError) << key.toString();
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(ClassRegistry::invoke(*loading, "get", std::vector<Value>{Value(std::string("5"))})->toString(), "loaded");
    EXPECT_EQ(loaded, 1);
}

// Any Int is a group ID a caller may set by name: the smallest and the
// largest ones are taken, and the steps after compute the group's keys
// without overflowing (the sanitizers would stop the test).
TEST_P(NumberWalkTest, AnyIntIsAGroupIdTheStepsCanKey) {
    const ClassRecord* actorRecord = ClassRegistry::find("Actor");
    ASSERT_TRUE(actorRecord);
    for (int id : {std::numeric_limits<int>::max(), std::numeric_limits<int>::max() - Actor::GROUP_OFFSET + 1,
                   std::numeric_limits<int>::min(), -1000}) {
        Actor* a = spawn(100, 100);
        Actor* b = spawn(100, 100);
        ASSERT_TRUE(a && b);
        ASSERT_NO_THROW(actorRecord->setField(*a, "groupID", Value(id)));
        EXPECT_EQ(actorRecord->getField(*a, "groupID").toInt(), id);
        for (int i = 0; i < 5; ++i) harness->frame(16);
        engine().actors->removeActor(a);
        engine().actors->removeActor(b);
    }
    EXPECT_EQ(Actor::groupKey(std::numeric_limits<int>::max()), std::numeric_limits<int>::min());
    EXPECT_EQ(Actor::groupKey(3), 3 + Actor::GROUP_OFFSET);
}

// One operation of the script API: its name as the header declares it, the
// numbers of a call that is accepted, and the call with numbers in their place.
struct ScriptOp {
    std::string name;
    std::vector<double> numbers;
    std::function<void(const std::vector<double>&)> call;
};

// The script API's operations taking a Float (a double) that the walk leaves
// out, with why.
const std::map<std::string, std::string>& leftOut() {
    static const std::map<std::string, std::string> out = {
        {"switchScene", "changes the scene under the walk; its ID takes the same Int conversion as getActor's"},
        {"drawTextOnImage", "needs a font resource: walked from C++ by the entry walk, with the built-in font"},
        {"addBackground", "needs a background resource: walked from C++ by the entry walk, with one of its own"},
        {"createDynamicTile", "takes physics shapes, not values: walked from C++ by the entry walk"},
    };
    return out;
}

// The static operations of the script API's header that take a Float.
std::set<std::string> declaredWithAFloat() {
    std::ifstream header(std::string(VELMORA_SOURCE_ROOT) + "/src/behavior/Script.h");
    std::stringstream text;
    text << header.rdbuf();
    std::string all = text.str();
    // One declaration per statement: join the lines of each.
    std::set<std::string> names;
    const std::regex declaration(R"(static\s+[^;{()]*?\b(\w+)\s*\(([^;{]*?)\)\s*[;{])");
    for (std::sregex_iterator it(all.begin(), all.end(), declaration), end; it != end; ++it)
        if (std::regex_search((*it)[2].str(), std::regex(R"(\bdouble\b)"))) names.insert((*it)[1].str());
    return names;
}

class ScriptNumberWalkTest : public NumberWalkTest {};

INSTANTIATE_TEST_SUITE_P(PhysicsModes, ScriptNumberWalkTest,
                         ::testing::Values(PhysicsMode::NORMAL_PHYSICS, PhysicsMode::SIMPLE_PHYSICS),
                         [](const auto& info) { return info.param == 0 ? "Normal" : "Simple"; });

TEST_P(ScriptNumberWalkTest, EveryOperationOnActorsRegionsCameraLayersTweensTasksSoundsAndInput) {
    Engine& e = engine();
    RegularLayer* layer = e.layers.topLayer;
    ASSERT_TRUE(layer);
    auto image = std::make_shared<BitmapWrapper>(nullptr);
    Actor* holder = spawn(200, 200);
    ASSERT_TRUE(holder);
    const Script::Image pixels = Script::newImage(8, 8);
    ASSERT_TRUE(pixels);
    const auto task = [](TimedTask&) {};
    using V = const std::vector<double>&;
    const std::vector<ScriptOp> ops = {
        // actors
        {"createActor", {10, 10, 0}, [&](V n) { Script::createActor(crate, n[0], n[1], n[2]); }},
        {"createRecycledActor", {10, 10, 0}, [&](V n) { Script::createRecycledActor(crate, n[0], n[1], n[2]); }},
        {"createRecycledActorOnLayer", {10, 10},
         [&](V n) { Script::createRecycledActorOnLayer(crate, n[0], n[1], e.layers.topLayer); }},
        {"createActorInNextScene", {10, 10, 0}, [&](V n) { Script::createActorInNextScene(crate, n[0], n[1], n[2]); }},
        {"getActor", {1}, [&](V n) { Script::getActor(n[0]); }},
        {"getActorType", {CRATE}, [&](V n) { Script::getActorType(n[0]); }},
        {"getActorGroup", {3}, [&](V n) { Script::getActorGroup(n[0]); }},
        // regions
        {"createBoxRegion", {10, 10, 20, 20}, [&](V n) { Script::createBoxRegion(n[0], n[1], n[2], n[3]); }},
        {"createCircularRegion", {10, 10, 20}, [&](V n) { Script::createCircularRegion(n[0], n[1], n[2]); }},
        {"getRegion", {1}, [&](V n) { Script::getRegion(n[0]); }},
        {"removeRegion", {1000}, [&](V n) { Script::removeRegion(n[0]); }},
        // scene transitions (tweens of the screen)
        {"createFadeIn", {1}, [&](V n) { Script::createFadeIn(n[0]); }},
        {"createFadeOut", {1}, [&](V n) { Script::createFadeOut(n[0]); }},
        {"createCrossfadeTransition", {1}, [&](V n) { Script::createCrossfadeTransition(n[0]); }},
        {"createBlindsIn", {1}, [&](V n) { Script::createBlindsIn(n[0]); }},
        {"createBlindsOut", {1}, [&](V n) { Script::createBlindsOut(n[0]); }},
        {"createBubblesIn", {1}, [&](V n) { Script::createBubblesIn(n[0]); }},
        {"createBubblesOut", {1}, [&](V n) { Script::createBubblesOut(n[0]); }},
        {"createCircleIn", {1}, [&](V n) { Script::createCircleIn(n[0]); }},
        {"createCircleOut", {1}, [&](V n) { Script::createCircleOut(n[0]); }},
        {"createRectangleIn", {1}, [&](V n) { Script::createRectangleIn(n[0]); }},
        {"createRectangleOut", {1}, [&](V n) { Script::createRectangleOut(n[0]); }},
        {"createPixelizeIn", {1}, [&](V n) { Script::createPixelizeIn(n[0]); }},
        {"createPixelizeOut", {1}, [&](V n) { Script::createPixelizeOut(n[0]); }},
        {"createSlideTransition", {1}, [&](V n) { Script::createSlideTransition(n[0], "up"); }},
        {"createSlideUpTransition", {1}, [&](V n) { Script::createSlideUpTransition(n[0]); }},
        {"createSlideDownTransition", {1}, [&](V n) { Script::createSlideDownTransition(n[0]); }},
        {"createSlideLeftTransition", {1}, [&](V n) { Script::createSlideLeftTransition(n[0]); }},
        {"createSlideRightTransition", {1}, [&](V n) { Script::createSlideRightTransition(n[0]); }},
        // time and tasks
        {"setTimeScale", {1}, [&](V n) { Script::setTimeScale(n[0]); }},
        {"runLater", {100}, [&](V n) { Script::runLater(n[0], task, holder); }},
        {"runPeriodically", {100}, [&](V n) { Script::runPeriodically(n[0], task, holder); }},
        // sounds
        {"getSound", {1}, [&](V n) { Script::getSound(n[0]); }},
        {"getFont", {1}, [&](V n) { Script::getFont(n[0]); }},
        {"playSoundOnChannel", {1}, [&](V n) { Script::playSoundOnChannel(static_cast<Sound*>(nullptr), n[0]); }},
        {"loopSoundOnChannel", {1}, [&](V n) { Script::loopSoundOnChannel(static_cast<Sound*>(nullptr), n[0]); }},
        {"stopSoundOnChannel", {1}, [&](V n) { Script::stopSoundOnChannel(n[0]); }},
        {"pauseSoundOnChannel", {1}, [&](V n) { Script::pauseSoundOnChannel(n[0]); }},
        {"resumeSoundOnChannel", {1}, [&](V n) { Script::resumeSoundOnChannel(n[0]); }},
        {"setVolumeForChannel", {0.5, 1}, [&](V n) { Script::setVolumeForChannel(n[0], n[1]); }},
        {"setPanningForChannel", {0.5, 1}, [&](V n) { Script::setPanningForChannel(n[0], n[1]); }},
        {"setVolumeForAllSounds", {0.5}, [&](V n) { Script::setVolumeForAllSounds(n[0]); }},
        {"fadeInSoundOnChannel", {1, 1}, [&](V n) { Script::fadeInSoundOnChannel(n[0], n[1]); }},
        {"fadeOutSoundOnChannel", {1, 1}, [&](V n) { Script::fadeOutSoundOnChannel(n[0], n[1]); }},
        {"fadeSoundOnChannel", {1, 1, 50}, [&](V n) { Script::fadeSoundOnChannel(n[0], n[1], n[2]); }},
        {"fadeInForAllSounds", {1}, [&](V n) { Script::fadeInForAllSounds(n[0]); }},
        {"fadeOutForAllSounds", {1}, [&](V n) { Script::fadeOutForAllSounds(n[0]); }},
        {"fadeForAllSounds", {1, 50}, [&](V n) { Script::fadeForAllSounds(n[0], n[1]); }},
        {"getPositionForChannel", {1}, [&](V n) { Script::getPositionForChannel(n[0]); }},
        {"setPositionForChannel", {1, 100}, [&](V n) { Script::setPositionForChannel(n[0], n[1]); }},
        {"getSoundLengthForChannel", {1}, [&](V n) { Script::getSoundLengthForChannel(n[0]); }},
        // camera, screen, physics world
        {"setGravity", {0, 10}, [&](V n) { Script::setGravity(n[0], n[1]); }},
        {"toPhysicalUnits", {10}, [&](V n) { Script::toPhysicalUnits(n[0]); }},
        {"toPixelUnits", {10}, [&](V n) { Script::toPixelUnits(n[0]); }},
        {"startShakingScreen", {0.05, 0.5}, [&](V n) { Script::startShakingScreen(n[0], n[1]); }},
        {"setOffscreenTolerance", {10, 10, 10, 10},
         [&](V n) { Script::setOffscreenTolerance(n[0], n[1], n[2], n[3]); }},
        {"loadAtlas", {1}, [&](V n) { Script::loadAtlas(n[0]); }},
        {"unloadAtlas", {1}, [&](V n) { Script::unloadAtlas(n[0]); }},
        {"atlasIsLoaded", {1}, [&](V n) { Script::atlasIsLoaded(n[0]); }},
        {"Engine::moveCamera", {100, 100}, [&](V n) { e.moveCamera(n[0], n[1]); }},
        {"Engine::setZoom", {1}, [&](V n) { e.setZoom(n[0], false); }},
        {"Engine::setZoom (changing the size)", {1}, [&](V n) { e.setZoom(n[0], true); }},
        {"Engine::shakeScreen", {0.05, 0.5}, [&](V n) { e.shakeScreen(n[0], n[1]); }},
        // numbers and services
        {"randomFloatBetween", {0, 1}, [&](V n) { Script::randomFloatBetween(n[0], n[1]); }},
        {"vibrate", {1}, [&](V n) { Script::vibrate(n[0]); }},
        {"newgroundsSetMedalPosition", {1, 1}, [&](V n) { Script::newgroundsSetMedalPosition(n[0], n[1]); }},
        {"newgroundsSubmitScore", {1}, [&](V n) { Script::newgroundsSubmitScore("board", n[0]); }},
        {"kongregateSubmitStat", {1}, [&](V n) { Script::kongregateSubmitStat("stat", n[0]); }},
        {"gameCenterSubmitScore", {1}, [&](V n) { Script::gameCenterSubmitScore(n[0], "id"); }},
        {"gameCenterSubmitAchievement", {1}, [&](V n) { Script::gameCenterSubmitAchievement("id", n[0]); }},
        // images and their tweens
        {"newImage", {8, 8}, [&](V n) { Script::newImage(n[0], n[1]); }},
        {"getSubImage", {0, 0, 4, 4}, [&](V n) { Script::getSubImage(pixels, n[0], n[1], n[2], n[3]); }},
        {"setOrderForImage", {1}, [&](V n) { Script::setOrderForImage(image.get(), n[0]); }},
        {"attachImageToActor", {1, 1, 1}, [&](V n) { Script::attachImageToActor(image.get(), holder, n[0], n[1], n[2]); }},
        {"attachImageToHUD", {1, 1}, [&](V n) { Script::attachImageToHUD(image.get(), n[0], n[1]); }},
        {"attachImageToLayer", {1, 1, 1}, [&](V n) { Script::attachImageToLayer(image.get(), layer, n[0], n[1], n[2]); }},
        {"resizeImage", {1, 1}, [&](V n) { Script::resizeImage(pixels, n[0], n[1]); }},
        {"drawImageOnImage", {1, 1}, [&](V n) { Script::drawImageOnImage(pixels, Script::newImage(8, 8), n[0], n[1]); }},
        {"clearImagePartially", {1, 1, 2, 2}, [&](V n) { Script::clearImagePartially(pixels, n[0], n[1], n[2], n[3]); }},
        {"clearImageUsingMask", {1, 1}, [&](V n) { Script::clearImageUsingMask(pixels, Script::newImage(4, 4), n[0], n[1]); }},
        {"retainImageUsingMask", {1, 1}, [&](V n) { Script::retainImageUsingMask(pixels, Script::newImage(4, 4), n[0], n[1]); }},
        {"imageSetPixel", {1, 1}, [&](V n) { Script::imageSetPixel(pixels, n[0], n[1], 0xFF0000); }},
        {"imageGetPixel", {1, 1}, [&](V n) { Script::imageGetPixel(pixels, n[0], n[1]); }},
        {"setXForImage", {1}, [&](V n) { Script::setXForImage(image.get(), n[0]); }},
        {"setYForImage", {1}, [&](V n) { Script::setYForImage(image.get(), n[0]); }},
        {"fadeImageTo", {0.5, 1}, [&](V n) { Script::fadeImageTo(image.get(), n[0], n[1]); }},
        {"setOriginForImage", {1, 1}, [&](V n) { Script::setOriginForImage(image.get(), n[0], n[1]); }},
        {"growImageTo", {2, 2, 1}, [&](V n) { Script::growImageTo(image.get(), n[0], n[1], n[2]); }},
        {"spinImageTo", {90, 1}, [&](V n) { Script::spinImageTo(image.get(), n[0], n[1]); }},
        {"moveImageTo", {10, 10, 1}, [&](V n) { Script::moveImageTo(image.get(), n[0], n[1], n[2]); }},
        {"spinImageBy", {90, 1}, [&](V n) { Script::spinImageBy(image.get(), n[0], n[1]); }},
        {"moveImageBy", {10, 10, 1}, [&](V n) { Script::moveImageBy(image.get(), n[0], n[1], n[2]); }},
        {"createTintFilter", {1}, [&](V n) { Script::createTintFilter(0xFF0000, n[0]); }},
        {"createHueFilter", {90}, [&](V n) { Script::createHueFilter(n[0]); }},
        {"createSaturationFilter", {50}, [&](V n) { Script::createSaturationFilter(n[0]); }},
        {"createBrightnessFilter", {50}, [&](V n) { Script::createBrightnessFilter(n[0]); }},
        // layers and tiles
        {"fadeTileLayerTo", {0.5, 1}, [&](V n) { Script::fadeTileLayerTo(layer, n[0], n[1]); }},
        {"setScrollSpeedForBackground", {1, 1}, [&](V n) { Script::setScrollSpeedForBackground(layer, n[0], n[1]); }},
        {"setScrollFactorForLayer", {1, 1}, [&](V n) { Script::setScrollFactorForLayer(layer, n[0], n[1]); }},
        {"addBackgroundFromImage", {5}, [&](V n) { Script::addBackgroundFromImage(pixels, false, "Walk", n[0]); }},
        {"addTileLayer", {5}, [&](V n) { Script::addTileLayer("Walk tiles", n[0]); }},
        {"setTileAt", {1, 1, 1, 1}, [&](V n) { Script::setTileAt(n[0], n[1], layer, n[2], n[3]); }},
        {"tileExistsAt", {1, 1}, [&](V n) { Script::tileExistsAt(n[0], n[1], layer); }},
        {"tileCollisionAt", {1, 1}, [&](V n) { Script::tileCollisionAt(n[0], n[1], layer); }},
        {"getTilePosition", {10}, [&](V n) { Script::getTilePosition(0, n[0]); }},
        {"getTileIDAt", {1, 1}, [&](V n) { Script::getTileIDAt(n[0], n[1], layer); }},
        {"getTileColIDAt", {1, 1}, [&](V n) { Script::getTileColIDAt(n[0], n[1], layer); }},
        {"getTileDataAt", {1, 1}, [&](V n) { Script::getTileDataAt(n[0], n[1], layer); }},
        {"getTilesetIDAt", {1, 1}, [&](V n) { Script::getTilesetIDAt(n[0], n[1], layer); }},
        {"getTileAt", {1, 1}, [&](V n) { Script::getTileAt(n[0], n[1], layer); }},
        {"removeTileAt", {1, 1}, [&](V n) { Script::removeTileAt(n[0], n[1], layer); }},
        {"dynamicTileKey", {1, 1}, [&](V n) { Script::dynamicTileKey(n[0], n[1], 0); }},
        // input, beside the script API
        {"Input::setJoySensitivity", {0.2}, [&](V n) { Input::setJoySensitivity(n[0]); }},
        {"Input::joyPress", {1}, [&](V n) { Input::joyPress("0, +axis 0", n[0]); }},
        {"Input::onSwipe", {1, 1}, [&](V n) { Input::onSwipe(n[0], n[1]); }},
    };
    // Every operation of the header that takes a Float is walked or left out.
    std::set<std::string> walked;
    for (const ScriptOp& op : ops) walked.insert(op.name);
    std::vector<std::string> missing;
    const std::set<std::string> declared = declaredWithAFloat();
    ASSERT_GT(declared.size(), 50u) << "the script API's header was not read";
    for (const std::string& name : declared)
        if (!walked.count(name) && !leftOut().count(name)) missing.push_back(name);
    EXPECT_EQ(missing, std::vector<std::string>{}) << "operations of the script API neither walked nor left out";

    int calls = 0;
    for (const ScriptOp& op : ops) {
        for (std::size_t i = 0; i < op.numbers.size(); ++i) {
            for (const BadNumber& bad : BAD_NUMBERS) {
                std::vector<double> n = op.numbers;
                n[i] = bad.value;
                const std::string name = op.name + " argument " + std::to_string(i) + " " + bad.name;
                ++calls;
                if (!row(name, [&] { op.call(n); })) continue;
                const double held[] = {image->x(), image->y(), image->alpha(), image->scaleX(), image->scaleY(),
                                       image->rotation(), Engine::timeScale, Input::_joySensitivity};
                for (double v : held)
                    if (notANumber(v)) ADD_FAILURE() << name << " left an image, the time scale or the input without a number";
            }
        }
    }
    std::cout << "[ walk     ] " << ops.size() << " operations of the script API, " << calls << " rows\n";
}

}  // namespace
}  // namespace velmora::testing
