// Game controllers through SDL's virtual joystick (no display needed): axes
// with the dead zone, hats, buttons, a disconnect while held, the mapping
// saved and loaded through an in-memory store, and damaged stored mappings.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "input/Input.h"
#include "input/JoystickButton.h"
#include "input/MapStore.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/ui/Joystick.h"
#include "support/EngineHarness.h"

namespace velmora {
namespace {

using testing::EngineHarness;

// Saved maps kept in memory, deep-copied both ways as the save store does.
class MemoryStore : public MapStore {
public:
    void saveMap(const ValueMap& data, const std::string& name, std::function<void(bool)> done) override {
        // Wrapping the copied map in a Value is what makes deepCopy available. done runs before
        // saveMap returns, so a test can look into stores right after saveJoystickConfig.
        stores[name] = Value(std::make_shared<ValueMap>(data)).deepCopy();
        done(true);
    }
    // A name that is not stored leaves data as it was and still reports success. Loading "never"
    // in the tests rests on this: Input gets no entries, not a failure.
    void loadMap(ValueMap& data, const std::string& name, std::function<void(bool)> done) override {
        auto it = stores.find(name);
        if (it != stores.end()) {
            Value copy = it->second.deepCopy();
            // Entries are set over whatever data already holds; nothing is removed first. The
            // stored value has to be a map, since the pointer from asMap is dereferenced
            // unchecked.
            for (const auto& [k, v] : *copy.asMap()) data.set(k, v);
        }
        done(true);
    }
    // Keyed by the name Input hands over, which carries a prefix: the config "pad" is stored as
    // "_jc-pad". Tests also write here directly to plant damaged mappings.
    std::map<std::string, Value> stores;
};

// Each test starts with one attached virtual pad, reset Input statics, a new engine and an empty
// log. Tests change the device through SDL and let pump() carry the change to Input.
class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the joystick subsystem starts, because SDL chooses its drivers then;
        // "0" keeps the HIDAPI ones out.
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        ASSERT_TRUE(platform::ui::Joystick::start());
        // Two axes, four buttons and one hat, so the tests can use axes 0 and 1, buttons 0 to 3
        // and hat 0. The result is a device index, or negative on failure.
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1);
        ASSERT_GE(index, 0) << SDL_GetError();
        Input::resetStatics();
        h.emplace();
        // The pad was attached before the engine existed, so this poll is what brings its
        // connection to Input. Without it _joyState would still be empty below.
        pump();
        // Exactly one, because the next line takes the first entry as the virtual pad; a real
        // controller that SDL also reports would make that choice ambiguous.
        ASSERT_EQ(Input::_joyState.size(), 1u) << "the virtual controller was not connected";
        id = Input::_joyState.begin()->first;
        device = SDL_JoystickFromInstanceID(id);
        ASSERT_NE(device, nullptr);
        store = std::make_shared<MemoryStore>();
        Input::mapStore = store;
        // The sign in front is the edge, and axis ids have a sign of their own: pressing "+axis 0"
        // logs "++axis 0", releasing it "-+axis 0", and pressing "-axis 1" logs "+-axis 1".
        h->engine().whenAnyGamepadPressedListeners.add([this](const std::string& b, auto&) { log.push_back("+" + b); });
        h->engine().whenAnyGamepadReleasedListeners.add([this](const std::string& b, auto&) { log.push_back("-" + b); });
    }
    void TearDown() override {
        h.reset();
        Input::resetStatics();
        Input::mapStore = nullptr;
        // A test that unplugged the pad itself has set index to -1; SDL then just returns an
        // error, which is ignored here.
        SDL_JoystickDetachVirtual(index);
        platform::ui::Joystick::shutdown();
    }
    // SDL's virtual setters only store a value; the poll delivers it. Several setters before one
    // pump therefore arrive together.
    void pump() { platform::ui::Joystick::poll(); }
    void axis(int a, double v) {
        // Sint16 reaches from -32768 to 32767, hence a factor for each sign; v must stay within -1
        // to 1 to fit. The cast truncates: 0.5 becomes 16383, slightly under a half, which is why
        // pressures are compared with a tolerance.
        SDL_JoystickSetVirtualAxis(device, a, static_cast<Sint16>(v < 0 ? v * 32768 : v * 32767));
        pump();
    }

    std::optional<EngineHarness> h;
    std::shared_ptr<MemoryStore> store;
    // SDL's device index, needed for detaching; not the same number as id.
    int index = -1;
    // SDL's instance id, the key of this pad in Input::_joyState.
    int id = 0;
    // Looked up, not opened here, so the fixture does not close it. It must not be used once the
    // pad is detached.
    SDL_Joystick* device = nullptr;
    std::vector<std::string> log;
};

TEST_F(ControllerTest, AxesPressTheirSidesBeyondTheDeadZone) {
    Input::define("right", {});
    Input::define("down", {});
    Input::mapJoystickButton("+axis 0", "right");
    Input::mapJoystickButton("+axis 1", "down");

    axis(0, 0.5);
    EXPECT_TRUE(Input::check("right"));
    EXPECT_NEAR(Input::getButtonPressure("right"), 0.5, 1e-4);
    axis(0, 0.8);
    EXPECT_NEAR(Input::getButtonPressure("right"), 0.8, 1e-4);
    axis(0, 0.1);
    EXPECT_FALSE(Input::check("right"));
    // The move from 0.5 to 0.8 changed the pressure without a second press, and 0.1 lies inside
    // the default dead zone of 0.12.
    EXPECT_EQ(log, (std::vector<std::string>{"++axis 0", "-+axis 0"}));

    // Exactly at the dead zone counts as centred.
    log.clear();
    // Called directly because the device cannot deliver exactly 0.12: 0.12 * 32767 truncates to
    // 3932, which reads back as slightly less.
    Input::onJoyAxisMove(*Input::_joyState.at(id), 0, 0.12);
    EXPECT_TRUE(log.empty());
    Input::onJoyAxisMove(*Input::_joyState.at(id), 0, -0.12);
    EXPECT_TRUE(log.empty());

    // From one side to the other in one event: released, then pressed.
    axis(1, -0.9);
    axis(1, 0.9);
    // "-axis 1" is mapped to no control, yet the any-gamepad listeners hear it.
    EXPECT_EQ(log, (std::vector<std::string>{"+-axis 1", "--axis 1", "++axis 1"}));
    EXPECT_TRUE(Input::check("down"));
}

TEST_F(ControllerTest, HatsAndButtons) {
    Input::define("left", {});
    Input::define("fire", {});
    Input::mapJoystickButton("left hat", "left");
    Input::mapJoystickButton("0, 3", "fire");  // the prefix goes when ids carry none
    EXPECT_EQ(Input::_joyControlMap.count("3"), 1u);

    // A diagonal is two hat bits at once and presses two inputs, "left hat" and "up hat".
    SDL_JoystickSetVirtualHat(device, 0, SDL_HAT_LEFTUP);
    pump();
    EXPECT_TRUE(Input::check("left"));
    SDL_JoystickSetVirtualHat(device, 0, SDL_HAT_RIGHT);
    pump();
    EXPECT_FALSE(Input::check("left"));
    // From left-up to right, the horizontal direction is settled first (left released, right
    // pressed), then the vertical one (up released).
    EXPECT_EQ(log, (std::vector<std::string>{"+left hat", "+up hat", "-left hat", "+right hat", "-up hat"}));

    log.clear();
    SDL_JoystickSetVirtualButton(device, 3, SDL_PRESSED);
    pump();
    EXPECT_TRUE(Input::check("fire"));
    SDL_JoystickSetVirtualButton(device, 3, SDL_RELEASED);
    pump();
    EXPECT_FALSE(Input::check("fire"));
    EXPECT_EQ(log, (std::vector<std::string>{"+3", "-3"}));
}

TEST_F(ControllerTest, ADisconnectReleasesWhatTheControllerHeld) {
    Input::define("fire", {});
    Input::define("right", {});
    Input::mapJoystickButton("1", "fire");
    Input::mapJoystickButton("+axis 0", "right");
    SDL_JoystickSetVirtualButton(device, 1, SDL_PRESSED);
    axis(0, 0.7);
    ASSERT_TRUE(Input::check("fire") && Input::check("right"));
    h->trace.clear();
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    // Tells TearDown that there is no pad left to detach.
    index = -1;
    // The removal reaches Input with this poll, and the releases follow from it.
    pump();
    EXPECT_TRUE(Input::_joyState.empty());
    EXPECT_FALSE(Input::check("fire"));
    EXPECT_FALSE(Input::check("right"));
    EXPECT_EQ(h->trace.lines.size(), 1u);
    // rfind from position 0 is a prefix test; the text after the prefix is left open.
    EXPECT_EQ(h->trace.lines.at(0).text.rfind("Disconnected Joystick: ", 0), 0u);
}

// A focus loss lets go of what a controller holds, as it lets go of keys
// and buttons: each input's release is heard once, the device's own
// release or return to rest after it adds nothing, and a press after the
// focus is back presses again.
TEST_F(ControllerTest, AFocusLossReleasesWhatTheControllerHeldOnce) {
    Input::define("fire", {});
    Input::define("right", {});
    Input::define("up", {});
    Input::mapJoystickButton("1", "fire");
    Input::mapJoystickButton("+axis 0", "right");
    Input::mapJoystickButton("up hat", "up");
    SDL_JoystickSetVirtualButton(device, 1, SDL_PRESSED);
    SDL_JoystickSetVirtualHat(device, 0, SDL_HAT_UP);
    // axis() polls, so the button and hat set above arrive in the same poll.
    axis(0, 0.7);
    ASSERT_TRUE(Input::check("fire") && Input::check("right") && Input::check("up"));
    log.clear();

    platform::display::Event deactivate(platform::display::Event::DEACTIVATE);
    h->stage->dispatchEvent(deactivate);
    EXPECT_FALSE(Input::check("fire") || Input::check("right") || Input::check("up"));
    EXPECT_TRUE(Input::released("fire") && Input::released("right") && Input::released("up"));
    // The releases come by kind, axis, hat, then button, although the button was set first.
    EXPECT_EQ(log, (std::vector<std::string>{"-+axis 0", "-up hat", "-1"}));

    // The device lets go while the window is away, and after it is back.
    SDL_JoystickSetVirtualButton(device, 1, SDL_RELEASED);
    SDL_JoystickSetVirtualHat(device, 0, SDL_HAT_CENTERED);
    axis(0, 0);
    platform::display::Event activate(platform::display::Event::ACTIVATE);
    h->stage->dispatchEvent(activate);
    // Runs a step, which uses up the release edge; released("fire") is false below for that
    // reason.
    h->frame(16);
    EXPECT_EQ(log.size(), 3u) << "no second release";
    EXPECT_FALSE(Input::released("fire"));

    SDL_JoystickSetVirtualButton(device, 1, SDL_PRESSED);
    pump();
    axis(0, 0.6);
    EXPECT_TRUE(Input::check("fire") && Input::check("right"));
    SDL_JoystickSetVirtualButton(device, 1, SDL_RELEASED);
    pump();
    EXPECT_FALSE(Input::check("fire"));
    EXPECT_EQ(log, (std::vector<std::string>{"-+axis 0", "-up hat", "-1", "+1", "++axis 0", "-1"}));
}

TEST_F(ControllerTest, AReloadSubscribesOnce) {
    Input::define("fire", {});
    Input::mapJoystickButton("2", "fire");
    // A full reload: the statics go, a new engine enables input again.
    h.reset();
    Input::resetStatics();
    h.emplace();
    Input::define("fire", {});
    Input::mapJoystickButton("2", "fire");
    int presses = 0;
    // The fixture's own listeners went with the old engine, so the new one needs its own. The pad
    // stayed attached throughout and has to be found again.
    h->engine().whenAnyGamepadPressedListeners.add([&](const std::string&, auto&) { ++presses; });
    SDL_JoystickSetVirtualButton(device, 2, SDL_PRESSED);
    pump();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(Input::_joyState.size(), 1u);
}

TEST_F(ControllerTest, TheMappingIsSavedAndLoaded) {
    for (const char* c : {"fire", "left", "up"}) Input::define(c, {});
    Input::mapJoystickButton("3", "fire");
    Input::mapJoystickButton("-axis 0", "left");
    Input::mapJoystickButton("up hat", "up");
    // Differs from the default 0.12, so the load below can be told from the reset by
    // clearJoystickConfig.
    Input::setJoySensitivity(0.3);
    Input::saveJoystickConfig("pad");
    ASSERT_EQ(store->stores.count("_jc-pad"), 1u);

    Input::clearJoystickConfig();
    EXPECT_TRUE(Input::_joyControlMap.empty());
    EXPECT_DOUBLE_EQ(Input::_joySensitivity, 0.12);
    Input::loadJoystickConfig("pad");
    EXPECT_EQ(Input::_joyControlMap.size(), 3u);
    EXPECT_EQ(Input::_joyControlMap.at("-axis 0")->name, "left");
    EXPECT_EQ(Input::_joyControlMap.at("up hat")->name, "up");
    EXPECT_DOUBLE_EQ(Input::_joySensitivity, 0.3);
    // Loading restores both directions, from id to control and from control to its buttons.
    // Comparing pointers works because fromID returns the same object for the same id.
    EXPECT_EQ(Input::_controlMap.at("fire")->buttons, std::vector<JoystickButton*>{JoystickButton::fromID("3")});
    SDL_JoystickSetVirtualButton(device, 3, SDL_PRESSED);
    pump();
    EXPECT_TRUE(Input::check("fire"));

    // A name never saved: cleared, default dead zone.
    Input::loadJoystickConfig("never");
    EXPECT_TRUE(Input::_joyControlMap.empty());
    EXPECT_DOUBLE_EQ(Input::_joySensitivity, 0.12);
}

TEST_F(ControllerTest, DamagedStoredMappingsAreSkippedWithATrace) {
    Input::define("fire", {});
    auto entries = std::make_shared<ValueMap>();
    entries->set(Value("3"), Value("fire"));
    // No control "gone" is defined. This entry is dropped while the one for "3" survives.
    entries->set(Value("4"), Value("gone"));
    ValueMap data;
    data.set(Value("_joyControlMap"), Value(entries));
    data.set(Value("_joySensitivity"), Value(1.5));
    store->stores["_jc-bad"] = Value(std::make_shared<ValueMap>(data));
    ValueMap noMap;
    // Two damages here: the sensitivity is a string, and there is no "_joyControlMap" at all. Each
    // accounts for one of the two trace lines expected.
    noMap.set(Value("_joySensitivity"), Value("x"));
    store->stores["_jc-nomap"] = Value(std::make_shared<ValueMap>(noMap));

    h->trace.clear();
    Input::loadJoystickConfig("bad");
    EXPECT_EQ(Input::_joyControlMap.size(), 1u);
    EXPECT_EQ(Input::_joyControlMap.count("4"), 0u);
    EXPECT_DOUBLE_EQ(Input::_joySensitivity, 0.12);
    EXPECT_EQ(h->trace.lines.size(), 2u);

    h->trace.clear();
    Input::loadJoystickConfig("nomap");
    EXPECT_TRUE(Input::_joyControlMap.empty());
    EXPECT_DOUBLE_EQ(Input::_joySensitivity, 0.12);
    EXPECT_EQ(h->trace.lines.size(), 2u);

    // Without a store: refused, traced.
    Input::mapStore = nullptr;
    h->trace.clear();
    Input::saveJoystickConfig("pad");
    EXPECT_EQ(h->trace.lines.size(), 1u);
}

// A control is held exactly while some device holds one of its inputs: two
// pads on the shared ids, one let go or unplugged, and mappings cleared or
// loaded while a mapped button is held.
TEST_F(ControllerTest, AControlIsHeldWhileSomeDeviceHoldsOneOfItsInputs) {
    Input::define("fire", {});
    Input::mapJoystickButton("0", "fire");
    const int secondIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1);
    ASSERT_GE(secondIndex, 0) << SDL_GetError();
    pump();
    ASSERT_EQ(Input::_joyState.size(), 2u);
    int secondID = 0;
    // The loop's device is an instance id and hides the fixture's SDL handle of that name.
    for (const auto& [device, state] : Input::_joyState)
        if (device != id) secondID = device;
    SDL_Joystick* second = SDL_JoystickFromInstanceID(secondID);
    ASSERT_NE(second, nullptr);

    SDL_JoystickSetVirtualButton(device, 0, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(second, 0, SDL_PRESSED);
    pump();
    ASSERT_TRUE(Input::check("fire"));
    SDL_JoystickSetVirtualButton(device, 0, SDL_RELEASED);
    pump();
    EXPECT_TRUE(Input::check("fire"));  // the second pad still holds it
    SDL_JoystickSetVirtualButton(device, 0, SDL_PRESSED);
    pump();
    ASSERT_EQ(SDL_JoystickDetachVirtual(secondIndex), 0);  // unplugged while holding
    pump();
    EXPECT_TRUE(Input::check("fire"));  // the first pad still holds it
    SDL_JoystickSetVirtualButton(device, 0, SDL_RELEASED);
    pump();
    EXPECT_FALSE(Input::check("fire"));
    // Listeners hear each pad's edges separately under the shared id, even while "fire" stays held
    // throughout. The fifth entry is the release caused by unplugging the second pad.
    EXPECT_EQ(log, (std::vector<std::string>{"+0", "+0", "-0", "+0", "-0", "-0"}));

    // Cleared while held: released, not held for good.
    Input::mapJoystickButton("3", "fire");
    Input::saveJoystickConfig("pad");
    SDL_JoystickSetVirtualButton(device, 3, SDL_PRESSED);
    pump();
    ASSERT_TRUE(Input::check("fire"));
    // Uses up the press edge in a step, so that the release seen next comes from clearing the
    // mapping.
    h->frame(11);
    Input::clearJoystickConfig();
    EXPECT_FALSE(Input::check("fire"));
    EXPECT_TRUE(Input::released("fire"));
    // Loaded while held: the mapping that holds it presses it, one that does
    // not leaves it released, the same one loaded again changes nothing.
    h->frame(10);
    // Button 3 is still down on the device and no new event arrives; the load itself has to press
    // "fire".
    Input::loadJoystickConfig("pad");
    EXPECT_TRUE(Input::check("fire"));
    // Clears the edge of the first load, so any edge seen below would come from loading the same
    // mapping again.
    h->frame(10);
    Input::loadJoystickConfig("pad");
    EXPECT_TRUE(Input::check("fire"));
    EXPECT_FALSE(Input::released("fire") || Input::pressed("fire"));
    Input::loadJoystickConfig("never");
    EXPECT_FALSE(Input::check("fire"));
    SDL_JoystickSetVirtualButton(device, 3, SDL_RELEASED);
    pump();
    EXPECT_FALSE(Input::check("fire"));
}

TEST(JoystickButton, IdsParse) {
    EXPECT_EQ(JoystickButton::fromID("+axis 2")->a, (std::vector<int>{0, 0, 2, 1}));
    EXPECT_EQ(JoystickButton::fromID("-axis 1")->a, (std::vector<int>{0, 0, 1, -1}));
    EXPECT_EQ(JoystickButton::fromID("down hat")->a, (std::vector<int>{0, 1, 1, 1}));
    EXPECT_EQ(JoystickButton::fromID("left hat")->a, (std::vector<int>{0, 1, 0, -1}));
    // An unknown direction word still parses as a hat, with no direction.
    EXPECT_EQ(JoystickButton::fromID("odd hat")->a, (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(JoystickButton::fromID("7")->a, (std::vector<int>{0, 2, 7}));
    // Text that is no number reads as button 0.
    EXPECT_EQ(JoystickButton::fromID("x")->a, (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(JoystickButton::fromID("7"), JoystickButton::fromID("7"));
    // With this on, the number before the comma is kept; with it off, as in HatsAndButtons, "0, 3"
    // is stored as "3".
    Input::multipleGamepadsEnabled = true;
    EXPECT_EQ(JoystickButton::fromID("1, 2")->a, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(JoystickButton::fromID("1, +axis 2")->a, (std::vector<int>{1, 0, 2, 1}));
    // The flag is static and this test has no fixture to reset it, so it is put back for the tests
    // that follow.
    Input::multipleGamepadsEnabled = false;
}

}  // namespace
}  // namespace velmora
