// The walk's rows for input (input/): the controllers' dead zone, named
// controls pressed from code or by a controller input, keys mapped to them,
// swipes, key names, the native extensions' events and the on-screen
// joystick. Every number parameter in turn takes its type's probes; a
// refused value changes nothing the entry can touch (the controls, their
// keys and controller inputs, the listeners they run, the dead zone, the
// waiting swipe; every joystick's centre, radii, region, reports, alphas
// and images) and is traced, an accepted one is kept as given or as the
// entry's documented rule makes it (the dead zone within [0, 1), a key code
// within 0..7000, a joystick's places times the asset scale).
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "input/Control.h"
#include "input/Input.h"
#include "input/Joystick.h"
#include "input/JoystickButton.h"
#include "input/Key.h"
#include "input/event/VelmoraEvent.h"
#include "models/actor/PhysicsMode.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "support/EntryWalk.h"
#include "support/MemoryAssets.h"
#include "utils/ListenerList.h"

// A namespace of its own: the row files share unity batches.
namespace velmora::testing::inputwalk {
namespace {

using entrywalk::EntryScene;
using entrywalk::Row;
using entrywalk::Walk;
using N = std::vector<double>;
using I = std::vector<int>;
using Expect = std::function<std::optional<double>(std::size_t, double)>;
// One walk over some of an entry's parameters; a row is one or more of them.
using Part = std::function<void(EntryScene&, Walk&)>;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

Row row(std::string entry, std::vector<Part> parts) {
    return {"velmora::" + entry, [parts](EntryScene& s, Walk& w) {
                for (const Part& p : parts) p(s, w);
            }};
}

std::optional<double> taken(double v) { return v; }
std::optional<double> finiteValue(std::size_t, double v) { return std::isfinite(v) ? taken(v) : std::nullopt; }

// What a getter answered (or a constructor made), read back as what the
// entry "kept" of the value it was handed.
double answer = 0;

// ---------------------------------------------------------------- input

// A control of the walk's own, with controller button 3 mapped to it, and
// what its listeners and the any-gamepad listeners heard.
const std::string WALK = "walk";
const std::string PAD = "3";
int padListened = 0, keyListened = 0;

Control& walkControl() { return *Input::_controlMap.at(WALK); }

// Everything an input entry can touch, as text (none touches the scene).
std::string inputState() {
    std::ostringstream out;
    out << "dead zone " << entrywalk::exact(Input::_joySensitivity) << " swipe " << Input::_swipeDirection << ' '
        << Input::swipedLeft << Input::swipedRight << Input::swipedUp << Input::swipedDown << '\n';
    for (const auto& [name, c] : Input::_controlMap) {
        out << name << ": " << c->down << c->pressed << c->released << ' ' << entrywalk::exact(c->pressure) << " keys";
        for (int k : c->keys) out << ' ' << k;
        out << " buttons";
        for (const JoystickButton* b : c->buttons) out << ' ' << (b ? b->id : "null");
        out << '\n';
    }
    std::map<int, std::string> keys;
    for (const auto& [code, c] : Input::_keyControlMap) keys[code] = c->name;
    for (const auto& [code, name] : keys) out << code << '>' << name << ' ';
    std::map<std::string, std::string> pads;
    for (const auto& [id, c] : Input::_joyControlMap) pads[id] = c->name;
    for (const auto& [id, name] : pads) out << id << '>' << name << ' ';
    out << "\nto reset " << Input::_controlsToReset.size() << " heard " << padListened << ' ' << keyListened << '\n';
    return out.str();
}

// The walk's control let go, its edges and the listeners' counts cleared.
void freeControl() {
    Control& c = walkControl();
    c.down = c.pressed = c.released = false;
    c.pressure = 0;
    Input::_controlsToReset.clear();
    padListened = keyListened = 0;
}

// The parameters of type T of an input entry.
template <class T>
Part input(N plain, std::function<void(const std::vector<T>&)> call, std::function<N()> stored = nullptr,
           Expect expect = nullptr, std::function<void()> prepare = freeControl) {
    return [=](EntryScene&, Walk& w) { w.numbers<T>(plain, inputState, call, stored, expect, prepare); };
}

// The direction of a swipe as the input documents it: 0 left, 1 right, 2 up, 3 down.
double swipeDirection(double dx, double dy) {
    if (std::fabs(dy) >= std::fabs(dx)) return dy <= 0 ? 2 : 3;
    return dx <= 0 ? 0 : 1;
}

// A name to show is text: printable characters, at least one.
bool showable(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (!std::isprint(c)) return false;
    return true;
}

const entrywalk::AddGroup inputRows(
    "Input",
    {
        // The dead zone is a fraction of an axis's travel: [0, 1).
        row("Input::setJoySensitivity(double)",
            {input<double>(
                {0.2}, [](const N& n) { Input::setJoySensitivity(n[0]); }, [] { return N{Input::_joySensitivity}; },
                [](std::size_t, double v) { return v >= 0 && v < 1 ? taken(v) : std::nullopt; },
                [] { Input::_joySensitivity = Input::DEFAULT_JOY_SENSITIVITY; })}),
        // A controller input's press: its control takes the pressure; an
        // input mapped to nothing runs the any-gamepad listeners alone.
        row("Input::joyPress(const std::string &, double)",
            {input<double>({1}, [](const N& n) { Input::joyPress(PAD, n[0]); },
                           [] { return N{walkControl().pressure}; }, finiteValue),
             input<double>(
                 {1}, [](const N& n) { Input::joyPress("9", n[0]); }, [] { return N{double(padListened)}; },
                 [](std::size_t, double v) { return std::isfinite(v) ? taken(1) : std::nullopt; })}),
        // A control pressed from code, free or already held.
        row("Input::controlPressed(velmora::Control *, double)",
            {input<double>({1}, [](const N& n) { Input::controlPressed(&walkControl(), n[0]); },
                           [] { return N{walkControl().pressure}; }, finiteValue),
             input<double>(
                 {1}, [](const N& n) { Input::controlPressed(&walkControl(), n[0]); },
                 [] { return N{walkControl().down ? walkControl().pressure : NaN}; }, finiteValue,
                 [] {
                     freeControl();
                     Input::controlPressed(&walkControl(), 0.5);
                     Input::_controlsToReset.clear();
                     keyListened = 0;
                 })}),
        // Key codes are 0..7000 (the codes a keyboard event carries).
        row("Input::mapKey(int, const std::string &)",
            {input<int>(
                {65}, [](const I& n) { Input::mapKey(n[0], WALK); },
                [] { return N{walkControl().keys.empty() ? NaN : walkControl().keys.back()}; },
                [](std::size_t, double v) { return v >= 0 && v <= Input::MAX_KEY_CODE ? taken(v) : std::nullopt; },
                [] {
                    Input::unmapKeyboardFromControl(WALK);
                    freeControl();
                })}),
        row("Input::unmapKey(int)",
            {input<int>(
                {65},
                [](const I& n) {
                    Input::unmapKey(n[0]);
                    answer = static_cast<double>(Input::_keyControlMap.count(n[0]));
                },
                // No probe's code is mapped after its unmapKey.
                [] { return N{answer}; }, [](std::size_t, double) { return taken(0); },
                [] {
                    Input::unmapKeyboardFromControl(WALK);
                    for (int code : {0, 1, 65}) Input::mapKey(code, WALK);
                    freeControl();
                })}),
        row("Input::onSwipe(double, double)",
            {input<double>(
                {1, 4}, [](const N& n) { Input::onSwipe(n[0], n[1]); },
                [] { return N{double(Input::_swipeDirection), double(Input::_swipeDirection)}; },
                [](std::size_t i, double v) {
                    if (!std::isfinite(v)) return std::optional<double>();
                    return taken(i == 0 ? swipeDirection(v, 4) : swipeDirection(1, v));
                },
                [] {
                    freeControl();
                    Input::_swipeDirection = -1;
                })}),
        // Any code has a name to show.
        row("Key::nameOfKey(int)",
            {input<int>({65}, [](const I& n) { answer = showable(Key::nameOfKey(n[0])); }, [] { return N{answer}; },
                        [](std::size_t, double) { return taken(1); })}),
        // A native extension's event keeps its type, known or not (a
        // listener waits for one type and skips the others).
        row("VelmoraEvent::VelmoraEvent(int, std::string)",
            {input<int>({VelmoraEvent::AD_LOADED}, [](const I& n) { answer = VelmoraEvent(n[0], "data").type; },
                        [] { return N{answer}; })}),
    });

// ---------------------------------------------------------------- the on-screen joystick

// The ids the joystick rows hand or make (the Int probes and the rows' own).
constexpr int IDS[] = {INT_MIN, -1, 0, 1, 2, 3, 5, INT_MAX};

// Everything a joystick entry can touch, as text: every joystick of those
// ids, its numbers, its images.
std::string joystickState() {
    std::ostringstream out;
    for (int id : IDS) {
        const Joystick* j = Joystick::get(id);
        if (!j) continue;
        const auto& b = j->joystickBounds;
        out << id << ": " << j->id << ' ' << j->joystickType << j->hideWhenReleased << j->isPressed << ' '
            << j->joystickTouchID << ' '
            << entrywalk::state({j->center.x, j->center.y, j->outerRadius, j->innerRadius, b.x, b.y, b.width, b.height,
                                 j->joystickDistance, j->joystickDirection, j->joystickDefaultDirection,
                                 j->outerAlphaWhenReleased, j->outerAlphaWhenPressed, j->innerAlphaWhenReleased,
                                 j->innerAlphaWhenPressed});
        for (const platform::display::Bitmap* image : {j->outerImage.get(), j->innerImage.get()})
            if (image)
                out << '[' << entrywalk::state({image->x(), image->y(), image->alpha()}) << image->visible()
                    << (image->parent() != nullptr) << ']';
        out << '\n';
    }
    return out.str();
}

// Joystick 1 has a fixed centre at view pixel (400, 400) whatever the asset
// scale (a 100 px ring and a 40 px knob at scale 1: ring radius 50, travel
// 20; twice those at scale 2), far from every probe; joystick 2 shows where
// it is pressed in the region (0, 240, 320, 240).
void twoJoysticks() {
    Joystick::resetStatics();
    Joystick::addJoystick(1, 400 / Engine::SCALE, 400 / Engine::SCALE);
    Joystick::addJoystick(2, 300, 200, Joystick::showWherePressed, 0, 240, 320, 240);
}
// Joystick 1 driven by touch 3 from its centre.
void pressedAtTheCentre() {
    twoJoysticks();
    Joystick::get(1)->onBegin(400, 400, 3);
}

// A place, radius or size in game pixels is kept times the asset scale (a
// region's corner plus the view's offset as well): refused when it is no
// number then.
std::optional<double> scaled(double v) {
    if (!std::isfinite(v) || !std::isfinite(v * Engine::SCALE)) return std::nullopt;
    return v * Engine::SCALE;
}
std::optional<double> corner(double v, int offset) {
    const std::optional<double> s = scaled(v);
    return s ? taken(*s + offset) : std::nullopt;
}
std::optional<double> scaledPlace(std::size_t, double v) { return scaled(v); }

template <class T>
Part joystick(N plain, std::function<void(const std::vector<T>&)> call, std::function<N()> stored = nullptr,
              Expect expect = nullptr, std::function<void()> prepare = twoJoysticks) {
    return [=](EntryScene&, Walk& w) { w.numbers<T>(plain, joystickState, call, stored, expect, prepare); };
}
// An entry's joystick id: any Int names a joystick or none (nothing done).
Part anyId(std::function<void(int)> call) {
    return joystick<int>({1}, [call](const I& n) { call(n[0]); });
}
// A getter's answer for every id: joystick 1's, joystick 2's, or 0.
Part answerById(std::function<double(int)> get, std::function<double(int)> want) {
    return joystick<int>(
        {1}, [get](const I& n) { answer = get(n[0]); }, [] { return N{answer}; },
        [want](std::size_t, double v) { return taken(want(static_cast<int>(v))); });
}
const Joystick& one() { return *Joystick::get(1); }

const entrywalk::AddGroup joystickRows(
    "InputJoystick",
    {
        row("Joystick::addJoystick(int, double, double, int, double, double, double, double, bool)",
            {joystick<double>(
                 {150, 160, 10, 20, 300, 200},
                 [](const N& n) {
                     Joystick::addJoystick(1, n[0], n[1], Joystick::showWherePressed, n[2], n[3], n[4], n[5]);
                 },
                 [] {
                     const auto& b = one().joystickBounds;
                     return N{one().center.x, one().center.y, b.x, b.y, b.width, b.height};
                 },
                 [](std::size_t i, double v) {
                     if (i == 2) return corner(v, Joystick::viewOffsetX);
                     return i == 3 ? corner(v, Joystick::viewOffsetY) : scaled(v);
                 }),
             // Its id any Int; its type one of the two kinds.
             joystick<int>(
                 {5, Joystick::showWherePressed},
                 [](const I& n) {
                     Joystick::addJoystick(n[0], 150, 160, n[1], 10, 20, 300, 200);
                     const Joystick* j = Joystick::get(n[0]);
                     answer = j ? j->id : NaN;
                 },
                 [] {
                     const Joystick* j = Joystick::get(5);
                     return N{answer, j ? j->joystickType : NaN};
                 },
                 [](std::size_t i, double v) {
                     return i == 0 || v == Joystick::fixedCenter || v == Joystick::showWherePressed ? taken(v)
                                                                                                   : std::nullopt;
                 })}),
        row("Joystick::removeJoystick(int)",
            {joystick<int>(
                {1},
                [](const I& n) {
                    Joystick::removeJoystick(n[0]);
                    answer = Joystick::get(n[0]) != nullptr;
                },
                // No joystick is left under the id (there was none under most).
                [] { return N{answer}; }, [](std::size_t, double) { return taken(0); })}),
        row("Joystick::setJoystickImage(int, bool, const std::string &)",
            {anyId([](int id) { Joystick::setJoystickImage(id, true, "outer-joystick"); })}),
        row("Joystick::setJoystickCenter(int, double, double)",
            {joystick<double>(
                 {70, 80}, [](const N& n) { Joystick::setJoystickCenter(1, n[0], n[1]); },
                 [] { return N{one().center.x, one().center.y}; }, scaledPlace),
             anyId([](int id) { Joystick::setJoystickCenter(id, 70, 80); })}),
        row("Joystick::setJoystickRadius(int, bool, double)",
            {joystick<double>({60}, [](const N& n) { Joystick::setJoystickRadius(1, true, n[0]); },
                              [] { return N{one().outerRadius}; }, scaledPlace),
             joystick<double>({10}, [](const N& n) { Joystick::setJoystickRadius(1, false, n[0]); },
                              [] { return N{one().innerRadius}; }, scaledPlace),
             anyId([](int id) { Joystick::setJoystickRadius(id, true, 60); })}),
        row("Joystick::setDefaultDirection(int, double)",
            {joystick<double>({45}, [](const N& n) { Joystick::setDefaultDirection(1, n[0]); },
                              [] { return N{Joystick::getJoystickDisDir(1, false)}; }, finiteValue),
             anyId([](int id) { Joystick::setDefaultDirection(id, 45); })}),
        // The four alphas (ring or knob, released or pressed), as given.
        row("Joystick::setJoystickAlpha(int, bool, double, bool)",
            {joystick<double>({0.5}, [](const N& n) { Joystick::setJoystickAlpha(1, true, n[0], true); },
                              [] { return N{one().outerAlphaWhenReleased}; }, finiteValue),
             joystick<double>({0.5}, [](const N& n) { Joystick::setJoystickAlpha(1, true, n[0], false); },
                              [] { return N{one().outerAlphaWhenPressed}; }, finiteValue),
             joystick<double>({0.5}, [](const N& n) { Joystick::setJoystickAlpha(1, false, n[0], true); },
                              [] { return N{one().innerAlphaWhenReleased}; }, finiteValue),
             joystick<double>({0.5}, [](const N& n) { Joystick::setJoystickAlpha(1, false, n[0], false); },
                              [] { return N{one().innerAlphaWhenPressed}; }, finiteValue),
             anyId([](int id) { Joystick::setJoystickAlpha(id, true, 0.5, true); })}),
        row("Joystick::alwaysHideRJ(int)",
            {joystick<int>(
                {1},
                [](const I& n) {
                    Joystick::alwaysHideRJ(n[0]);
                    const Joystick* j = Joystick::get(n[0]);
                    answer = j && !(j->hideWhenReleased && !j->outerImage->visible() && !j->innerImage->visible());
                },
                // The joystick under the id (if any) is hidden.
                [] { return N{answer}; }, [](std::size_t, double) { return taken(0); })}),
        // The region of the joystick that shows where it is pressed.
        row("Joystick::setTouchRegionForRJ(int, double, double, double, double)",
            {joystick<double>(
                 {5, 6, 7, 8}, [](const N& n) { Joystick::setTouchRegionForRJ(2, n[0], n[1], n[2], n[3]); },
                 [] {
                     const auto& b = Joystick::get(2)->joystickBounds;
                     return N{b.x, b.y, b.width, b.height};
                 },
                 [](std::size_t i, double v) {
                     if (i == 0) return corner(v, Joystick::viewOffsetX);
                     return i == 1 ? corner(v, Joystick::viewOffsetY) : scaled(v);
                 }),
             anyId([](int id) { Joystick::setTouchRegionForRJ(id, 5, 6, 7, 8); })}),
        // Property 1 and 2 the region's corner (view pixels, as documented),
        // 3 its width, any other its height (game pixels).
        row("Joystick::getTouchRegionPropertyForRJ(int, int)",
            {joystick<int>(
                {2, 3}, [](const I& n) { answer = Joystick::getTouchRegionPropertyForRJ(n[0], n[1]); },
                [] { return N{answer, answer}; },
                [](std::size_t i, double v) {
                    if (i == 0) return taken(v == 2 ? 320 : 0);
                    return taken(v == 1 ? 0 : v == 2 ? 240 * Engine::SCALE : v == 3 ? 320 : 240);
                })}),
        row("Joystick::get(int)", {answerById([](int id) { return Joystick::get(id) ? Joystick::get(id)->id : -1.0; },
                                              [](int id) { return id == 1 || id == 2 ? id : -1.0; })}),
        row("Joystick::getJoystickCenter(int, bool)",
            {answerById([](int id) { return Joystick::getJoystickCenter(id, true); },
                        [](int id) { return id == 1 ? 400 / Engine::SCALE : id == 2 ? 300 : 0; }),
             answerById([](int id) { return Joystick::getJoystickCenter(id, false); },
                        [](int id) { return id == 1 ? 400 / Engine::SCALE : id == 2 ? 200 : 0; })}),
        row("Joystick::getJoystickRadius(int, bool)",
            {answerById([](int id) { return Joystick::getJoystickRadius(id, true); },
                        [](int id) { return id == 1 || id == 2 ? 30 : 0; }),
             answerById([](int id) { return Joystick::getJoystickRadius(id, false); },
                        [](int id) { return id == 1 || id == 2 ? 50 : 0; })}),
        row("Joystick::getJoystickDisDir(int, bool)",
            {answerById([](int id) { return Joystick::getJoystickDisDir(id, true); }, [](int) { return 0; }),
             answerById([](int id) { return Joystick::getJoystickDisDir(id, false); }, [](int) { return 0; })}),
        row("Joystick::isJoystickPressed(int)",
            {answerById([](int id) { return Joystick::isJoystickPressed(id); }, [](int) { return 0; })}),
        // A touch (stage pixels) presses the fixed joystick inside its ring
        // only: every probe is far outside it.
        row("Joystick::onBegin(double, double, int)",
            {joystick<double>(
                 {400, 400}, [](const N& n) { Joystick::get(1)->onBegin(n[0], n[1], 3); },
                 [] { return N{double(one().isPressed), double(one().isPressed)}; },
                 [](std::size_t, double v) { return std::isfinite(v) ? taken(0) : std::nullopt; }),
             joystick<int>({3}, [](const I& n) { Joystick::get(1)->onBegin(400, 400, n[0]); },
                           [] { return N{double(one().joystickTouchID)}; })}),
        // The driving touch moves the knob: every probe is beyond its travel
        // (distance 1, a direction that is a number); another touch is ignored.
        row("Joystick::onMove(double, double, int)",
            {joystick<double>(
                 {410, 400}, [](const N& n) { Joystick::get(1)->onMove(n[0], n[1], 3); },
                 [] {
                     const double d = std::isfinite(one().joystickDirection) ? one().joystickDistance : NaN;
                     return N{d, d};
                 },
                 [](std::size_t, double v) { return std::isfinite(v) ? taken(1) : std::nullopt; },
                 pressedAtTheCentre),
             joystick<int>(
                 {3}, [](const I& n) { Joystick::get(1)->onMove(410, 400, n[0]); },
                 [] { return N{one().joystickDistance}; },
                 // 10 px of a travel of 20 px times the asset scale.
                 [](std::size_t, double v) { return taken(v == 3 ? 0.5 / Engine::SCALE : 0); }, pressedAtTheCentre)}),
        // A touch ends wherever it ends (its place is not used): the
        // driving touch lets go of the joystick, another touch does not.
        row("Joystick::onEnd(double, double, int)",
            {joystick<double>(
                 {400, 400}, [](const N& n) { Joystick::get(1)->onEnd(n[0], n[1], 3); },
                 [] { return N{double(one().isPressed), double(one().isPressed)}; },
                 [](std::size_t, double) { return taken(0); }, pressedAtTheCentre),
             joystick<int>({3}, [](const I& n) { Joystick::get(1)->onEnd(400, 400, n[0]); },
                           [] { return N{double(one().isPressed)}; },
                           [](std::size_t, double v) { return taken(v == 3 ? 0 : 1); }, pressedAtTheCentre)}),
    });

// Input entries touch no body: one physics mode is enough.
class NumberEntryInputTest : public EntryScene {
protected:
    void SetUp() override {
        EntryScene::SetUp();
        Input::define(WALK, {});
        Input::mapJoystickButton(PAD, WALK);
        // The listeners run at once (the step has polled its keys), so a
        // refused press is seen to run none.
        engine().keyPollOccurred = true;
        engine().whenKeyPressedListeners.at(WALK).add([](bool, bool, ListenerList<bool, bool>&) { ++keyListened; });
        engine().whenAnyGamepadPressedListeners.add(
            [](const std::string&, ListenerList<std::string>&) { ++padListened; });
        // The joystick's images at the asset scales walked.
        auto& assets = *harness->assets;
        using platform::display::BitmapData;
        assets.addImage("assets/data/outer-joystick.png", BitmapData(100, 100, true, 0x80FFFFFF));
        assets.addImage("assets/data/inner-joystick.png", BitmapData(40, 40, true, 0xFFFFFFFF));
        assets.addImage("assets/data/outer-joystick@2x.png", BitmapData(200, 200, true, 0x80FFFFFF));
        assets.addImage("assets/data/inner-joystick@2x.png", BitmapData(80, 80, true, 0xFFFFFFFF));
        Joystick::resetStatics();
    }
    // The joysticks are the process's: none is left for the next test.
    void TearDown() override {
        Joystick::resetStatics();
        Engine::SCALE = 1;
        EntryScene::TearDown();
    }
};

INSTANTIATE_TEST_SUITE_P(PhysicsModes, NumberEntryInputTest, ::testing::Values(PhysicsMode::NORMAL_PHYSICS),
                         [](const auto&) { return "Normal"; });

TEST_P(NumberEntryInputTest, EveryEntryOfTheInputAndItsControls) { entrywalk::runGroup(*this, "Input"); }

// At the asset scales 1 and 2: a number that is none once scaled is refused.
TEST_P(NumberEntryInputTest, EveryEntryOfTheOnScreenJoystick) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE("asset scale " + std::to_string(scale));
        Engine::SCALE = scale;
        entrywalk::runGroup(*this, "InputJoystick");
    }
}

}  // namespace
}  // namespace velmora::testing::inputwalk
