#pragma once
// The walk over every public entry of the engine that takes a number, as
// its headers declare them (tools/number_entries.py lists them at build
// time with a C++ parser). Each entry has rows here, or is left out with a
// reason; a row hands one of its number parameters, in turn, every value of
// its type's probes (no number, infinities, beyond the type, its bounds,
// -0.0, a plain value) and checks the engine's rule (utils/Numbers.h):
// - a refused value changes nothing: the state the entry can touch, read
//   before and after, is the same, and the refusal is told (a trace line
//   from a C++ entry, a text error by name);
// - an accepted value is stored exactly: what the row reads back is the
//   value handed (bit for bit: -0.0 stays -0.0), or what the row's own rule
//   makes of it (a volume clamped to 1).
// Rows are grouped by entry and share one running engine per group.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iostream>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/NumberScene.h"
#include "support/TraceRecorder.h"
#include "utils/Numbers.h"
#include "utils/TextError.h"
#include "utils/Value.h"

namespace velmora::testing::entrywalk {

// One value handed to a number parameter: its name in a failure, the number
// it stands for (NaN for text that spells none), and the Value handed to an
// entry that takes one.
struct Probe {
    std::string name;
    double number;
    Value value;
};

inline std::string exact(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}

// The probes of a parameter of C++ type T: what a C++ caller can hand it.
template <class T>
std::vector<Probe> probesOf() {
    using L = std::numeric_limits<T>;
    std::vector<Probe> out;
    auto add = [&](std::string name, T v) { out.push_back({std::move(name), static_cast<double>(v), Value()}); };
    if constexpr (std::is_floating_point_v<T>) {
        add("NaN", L::quiet_NaN());
        add("+inf", L::infinity());
        add("-inf", -L::infinity());
        if constexpr (sizeof(T) > sizeof(float)) {
            add("1e300", static_cast<T>(1e300));
            add("-1e300", static_cast<T>(-1e300));
        }
        add("3e9", static_cast<T>(3e9));
        add("-0.0", static_cast<T>(-0.0));
        add("largest", L::max());
        add("lowest", L::lowest());
        add("smallest positive", L::denorm_min());
        add("1.5", static_cast<T>(1.5));
    } else {
        add("smallest", L::min());
        add("largest", L::max());
        add("0", 0);
        add("1", 1);
        if constexpr (std::is_signed_v<T>) add("-1", static_cast<T>(-1));
    }
    return out;
}

// The probes of a Value parameter whose number becomes a T: each number as
// a Float, as an Int where it is one, and as text.
template <class T>
std::vector<Probe> valueProbesOf() {
    std::vector<Probe> out;
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (double v : {nan, inf, -inf, 1e300, -1e300, 3e9, -0.0, 1.5, -1.0, 0.0,
                     static_cast<double>(std::numeric_limits<T>::lowest()),
                     static_cast<double>(std::numeric_limits<T>::max())}) {
        const std::string name = Value::formatFloat(v);
        out.push_back({name + " as a Float", v, Value(v)});
        if (std::isfinite(v) && v == std::trunc(v) && v >= -2147483648.0 && v <= 2147483647.0 && !std::signbit(v))
            out.push_back({name + " as an Int", v, Value(static_cast<std::int32_t>(v))});
        if (std::isfinite(v) && v < 0 && v >= -2147483648.0 && v == std::trunc(v))
            out.push_back({name + " as an Int", v, Value(static_cast<std::int32_t>(v))});
    }
    for (const char* text : {"nan", "inf", "-inf", "1e300", "3e9", "-0", "-2147483648", "2147483647", "1.5", "-1"}) {
        double d = 0;
        d = Value(std::string(text)).number().value_or(nan);
        out.push_back({std::string("\"") + text + "\" as text", d, Value(std::string(text))});
    }
    out.push_back({"\"abc\" as text", nan, Value(std::string("abc"))});
    out.push_back({"a list", nan, Value::list({Value(1.0)})});
    return out;
}

// What a row's argument holds: the state the entry can touch as text (read
// before and after a call), the call with one value in the argument's
// place, and what was stored for it.
template <class T>
struct Argument {
    std::string name;                          // "x", "argument 1"...
    std::function<std::string()> state;        // everything the entry may change
    std::function<void(T)> call;               // the entry, this value in this place
    std::function<double()> stored;            // what the entry kept of it (none: state alone)
    std::function<std::optional<double>(double)> expect = nullptr;  // the row's own rule (none: the type's)
    std::function<void()> prepare = nullptr;   // before each value: a fresh object to hand it to
    // For a Value parameter: the row's own rule by the probe (text and
    // numbers may be read apart); none: expect, else the type's.
    std::function<std::optional<double>(const struct Probe&)> expectProbe = nullptr;
};

// The walk's record of one entry's rows.
class Walk {
public:
    explicit Walk(std::string entry) : entry_(std::move(entry)) {}

    // Every probe of T in this argument's place, through the C++ entry:
    // a refusal is a trace line.
    template <class T>
    void argument(const Argument<T>& a) {
        for (const Probe& p : probesOf<T>()) one<T>(a, p, [&] { a.call(static_cast<T>(p.number)); });
    }
    // Every probe as a Value (Float, Int, text) in the place of a Value
    // parameter whose number becomes a T: a refusal is a trace line or a
    // text error.
    template <class T>
    void valueArgument(const Argument<Value>& a) {
        for (const Probe& p : valueProbesOf<T>()) {
            Argument<T> typed{a.name, a.state, nullptr, a.stored, a.expect, a.prepare};
            if (a.expectProbe) typed.expect = [&](double) { return a.expectProbe(p); };
            one<T>(typed, p, [&] { a.call(p.value); });
        }
    }

    // An entry with several number parameters of type T: each in turn takes
    // every probe, the others their plain values. `stored` reads back what
    // the entry kept of each (as many as `plain`), none: the state alone;
    // `expect` gives the row's own rule for an argument's accepted value.
    template <class T>
    void numbers(std::vector<double> plain, std::function<std::string()> state,
                 std::function<void(const std::vector<T>&)> call, std::function<std::vector<double>()> stored = nullptr,
                 std::function<std::optional<double>(std::size_t, double)> expect = nullptr,
                 std::function<void()> prepare = nullptr) {
        for (std::size_t i = 0; i < plain.size(); ++i) {
            Argument<T> a;
            a.name = "argument " + std::to_string(i);
            a.state = state;
            a.call = [&, i](T v) {
                std::vector<T> args;
                for (double p : plain) args.push_back(static_cast<T>(p));
                args[i] = v;
                call(args);
            };
            if (stored) a.stored = [&, i] { return stored().at(i); };
            if (expect) a.expect = [&, i](double v) { return expect(i, v); };
            a.prepare = prepare;
            argument<T>(a);
        }
    }

    int rows() const { return rows_; }

private:
    template <class T>
    void one(const Argument<T>& a, const Probe& p, const std::function<void()>& call) {
        ++rows_;
        const std::string what = entry_ + " " + a.name + " = " + p.name;
        std::optional<double> want;
        if (a.expect) {
            want = a.expect(p.number);
        } else if (numbers::fitsIn<T>(p.number)) {
            want = std::is_integral_v<T> ? std::trunc(p.number) : static_cast<double>(static_cast<T>(p.number));
        }
        if (a.prepare) a.prepare();
        TraceRecorder trace;
        const std::string before = a.state();
        bool raised = false;
        try {
            call();
        } catch (const TextError&) {
            raised = true;
        } catch (const std::exception& e) {
            ADD_FAILURE() << what << " raised " << e.what();
            return;
        }
        const std::string after = a.state();
        if (!want) {
            EXPECT_EQ(after, before) << what << " was refused but changed what the entry touches";
            EXPECT_TRUE(raised || !trace.lines.empty()) << what << " was refused without a trace or a text error";
            return;
        }
        EXPECT_FALSE(raised) << what << " is a valid value but raised a text error";
        if (a.stored) {
            const double held = a.stored();
            EXPECT_EQ(exact(held), exact(*want)) << what << " was stored as " << exact(held);
        }
    }

    std::string entry_;
    int rows_ = 0;
};

// The state of some numbers as text, exactly (-0.0 apart from 0).
inline std::string state(std::initializer_list<double> values) {
    std::string out;
    for (double v : values) out += exact(v) + " ";
    return out;
}

// The running scene the rows share: NumberScene's (the test's parameter is
// the physics mode).
class EntryScene : public NumberScene {
public:
    using NumberScene::CRATE;
    using NumberScene::crate;
    using NumberScene::engine;
    using NumberScene::harness;
    using NumberScene::normalPhysics;
    using NumberScene::spawn;
    using NumberScene::topLayerID;
};

// What the running scene holds that an entry may change, as text: every
// actor's place, motion, turn, scale and look, every region, the camera,
// the zoom, gravity, the time scale, the layers, the sound channels, the
// tasks and joints (a refused call leaves all of it as it was).
std::string sceneState(EntryScene& scene);

// One entry's rows: its name as the headers' list gives it, the group it
// runs in (a test of its own), and the walk over its number parameters.
struct Row {
    std::string entry;
    std::function<void(EntryScene&, Walk&)> run;
};

struct Group {
    std::string name;
    std::vector<Row> rows;
};

inline std::vector<Group>& groups() {
    static std::vector<Group> all;
    return all;
}

// Files of rows add their group at start-up.
struct AddGroup {
    AddGroup(std::string name, std::vector<Row> rows) { groups().push_back({std::move(name), std::move(rows)}); }
};

// The running scene as text (what most rows compare).
inline std::string scene(EntryScene& s) { return sceneState(s); }

// A row of an engine entry ("velmora::" + entry) whose numbers are doubles:
// `plain` are the numbers of an accepted call, `state` what it may change,
// `stored` what it keeps of each number (none: the state alone is checked),
// `expect` the entry's own rule for an accepted number.
inline Row doubles(std::string entry, std::vector<double> plain, std::function<std::string(EntryScene&)> state,
                   std::function<void(EntryScene&, const std::vector<double>&)> call,
                   std::function<std::vector<double>(EntryScene&)> stored = nullptr,
                   std::function<std::optional<double>(std::size_t, double)> expect = nullptr) {
    return {"velmora::" + entry, [=](EntryScene& s, Walk& w) {
                w.numbers<double>(
                    plain, [&] { return state(s); }, [&](const std::vector<double>& n) { call(s, n); },
                    stored ? std::function<std::vector<double>()>([&] { return stored(s); }) : nullptr, expect);
            }};
}
// The same for an entry whose numbers are Ints: every Int is valid unless
// `expect` says otherwise, so each is taken or answered without a step
// that overflows.
inline Row ints(std::string entry, std::vector<double> plain, std::function<std::string(EntryScene&)> state,
                std::function<void(EntryScene&, const std::vector<int>&)> call,
                std::function<std::optional<double>(std::size_t, double)> expect = nullptr) {
    return {"velmora::" + entry, [=](EntryScene& s, Walk& w) {
                w.numbers<int>(plain, [&] { return state(s); }, [&](const std::vector<int>& n) { call(s, n); }, nullptr,
                               expect);
            }};
}

// Runs a group's rows, each entry on the scene as the group found it.
inline void runGroup(EntryScene& scene, const std::string& name) {
    int rows = 0, entries = 0;
    for (const Group& g : groups()) {
        if (g.name != name) continue;
        for (const Row& r : g.rows) {
            Walk walk(r.entry);
            r.run(scene, walk);
            EXPECT_GT(walk.rows(), 0) << r.entry << " walked no value";
            rows += walk.rows();
            ++entries;
        }
    }
    EXPECT_GT(entries, 0) << "no rows in the group " << name;
    std::cout << "[ walk     ] " << name << ": " << entries << " entries, " << rows << " values\n";
}

}  // namespace velmora::testing::entrywalk
