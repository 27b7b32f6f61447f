#include "input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <variant>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "input/JoystickButton.h"
#include "input/Key.h"
#include "input/MapStore.h"
#include "platform/Timer.h"
#include "platform/Trace.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Multitouch.h"
#include "platform/ui/SwipeGesture.h"
#include "utils/Numbers.h"
#include "utils/Utils.h"

namespace velmora {

double Input::mouseX = 0, Input::mouseY = 0;
bool Input::mouseDown = false, Input::mousePressed = false, Input::mouseReleased = false;
std::uint64_t Input::mousePresses = 0;
double Input::mousePressTime = 0;
bool Input::rightMouseDown = false, Input::rightMousePressed = false, Input::rightMouseReleased = false;
bool Input::middleMouseDown = false, Input::middleMousePressed = false, Input::middleMouseReleased = false;
bool Input::mouseWheel = false;
int Input::mouseWheelDelta = 0;
std::deque<Input::PointerEdge> Input::_pointerEdges;
double Input::_edgesDueBy = std::numeric_limits<double>::infinity();
std::optional<std::map<std::string, platform::display::TouchEvent>> Input::multiTouchPoints;
int Input::numTouches = 0;
bool Input::swipedLeft = false, Input::swipedRight = false, Input::swipedUp = false, Input::swipedDown = false;
int Input::_swipeDirection = 0;
std::unique_ptr<platform::ui::SwipeGesture> Input::_nuboAgent;
double Input::accelX = 0, Input::accelY = 0, Input::accelZ = 0;
std::vector<bool> Input::_key;
bool Input::_enabled = false;
std::map<std::string, std::shared_ptr<Control>> Input::_controlMap;
std::unordered_map<int, std::shared_ptr<Control>> Input::_keyControlMap;
std::vector<std::shared_ptr<Control>> Input::_controlsToReset;
std::map<int, std::unique_ptr<JoystickState>> Input::_joyState;
std::unordered_map<std::string, std::shared_ptr<Control>> Input::_joyControlMap;
double Input::_joySensitivity = Input::DEFAULT_JOY_SENSITIVITY;
bool Input::multipleGamepadsEnabled = false;
namespace {

// Controller mappings live in the disk save store, like the game's progress.
class SaveStoreMaps : public MapStore {
public:
    void saveMap(const ValueMap& data, const std::string& name, std::function<void(bool)> done) override {
        Utils::saveMap(data, name, done);
    }
    void loadMap(ValueMap& data, const std::string& name, std::function<void(bool)> done) override {
        Utils::loadMap(data, name, done);
    }
};

}  // namespace

std::shared_ptr<MapStore> Input::mapStore = std::make_shared<SaveStoreMaps>();

namespace {

using platform::display::Event;
using platform::display::KeyboardEvent;
using platform::display::ListenerId;
using platform::display::MouseEvent;
using platform::display::TouchEvent;

// What enable() subscribed, so that resetStatics can take it back. The
// stage and the root view are held weakly: a test may drop them first.
struct Subscriptions {
    platform::display::Stage* stage = nullptr;
    std::weak_ptr<platform::display::DisplayObject> stageOwner;
    bool stageShared = false;
    std::vector<ListenerId> stageIds;
    platform::display::DisplayObject* root = nullptr;
    std::weak_ptr<platform::display::DisplayObject> rootOwner;
    bool rootShared = false;
    ListenerId swipeId = 0;
    platform::Notification<platform::ui::Joystick*>::Id connectId = 0;
};
Subscriptions subs;

// Names configured by the last loadInputConfig, with their control objects.
std::map<std::string, std::shared_ptr<Control>> configured;

platform::SourcePos inputPos(const char* method) {
    return platform::SourcePos{"velmora/io/Input", 0, "velmora.io.Input", method};
}

platform::display::Stage* liveStage() {
    if (!subs.stage) return nullptr;
    if (subs.stageShared && subs.stageOwner.expired()) return nullptr;
    return subs.stage;
}

// The pointer from window pixels into the root view's.
void pointerAt(double stageX, double stageY) {
    // A root view of scale 0 shows nothing: the pointer keeps its last position.
    if (Engine::screenScaleX != 0) Input::mouseX = (stageX - Engine::screenOffsetX) / Engine::screenScaleX;
    if (Engine::screenScaleY != 0) Input::mouseY = (stageY - Engine::screenOffsetY) / Engine::screenScaleY;
}

// The button edges the next step sees, already shown in the flags, and the
// one place they happened at.
struct ShownEdges {
    std::vector<Input::PointerEdge> edges;
    bool placed = false;
    double x = 0, y = 0;
};
ShownEdges shown;

// Touch points that a focus loss ended: the window's own end of such a
// finger, when it comes, is not a second end.
std::set<int> liftedTouches;
// Buttons that a focus loss let go of: the window's own up of such a button,
// whenever it comes, is no release (the player let go in another window).
std::array<bool, 3> liftedButtons{};
// Controller buttons (device, button) that a focus loss let go of: the
// device's own up of such a button is no second release.
std::set<std::pair<int, int>> liftedJoyButtons;

// Key and touch edges that happened after the time the steps have reached
// (Input::_edgesDueBy), in order: each acts at the step of its own time, as
// a button's does, so that a rule counted in game time ("a second press
// within T ms does nothing") holds however long the frame that polled it.
struct WaitingEdge {
    enum Kind { KEY_DOWN, KEY_UP, TOUCH_BEGIN, TOUCH_MOVE, TOUCH_END };
    Kind kind;
    std::variant<KeyboardEvent, TouchEvent> event;
    double time() const {
        return std::visit([](const auto& e) { return e.time; }, event);
    }
};
std::deque<WaitingEdge> waitingEdges;

// A platform stamps an edge when it happened. A time that is NaN or
// infinite (a broken stamp) would wait for a step that never comes, and
// every later edge of its queue would wait behind it: it is taken as now.
// A finite time ahead of the clock is believed up to the frame that polls
// the edge (a driver may stamp what that frame will bring):
// Input::beginFrame takes it as that frame's own time.
double edgeTime(double t) { return std::isfinite(t) ? t : static_cast<double>(platform::Timer::getTimer()); }

struct ButtonFlags {
    bool& down;
    bool& pressed;
    bool& released;
};
ButtonFlags flagsOf(int button) {
    if (button == 1) return {Input::rightMouseDown, Input::rightMousePressed, Input::rightMouseReleased};
    if (button == 2) return {Input::middleMouseDown, Input::middleMousePressed, Input::middleMouseReleased};
    return {Input::mouseDown, Input::mousePressed, Input::mouseReleased};
}

// A button's latest edge that no step has gone past yet (waiting or shown).
const Input::PointerEdge* lastEdge(int button) {
    for (auto it = Input::_pointerEdges.rbegin(); it != Input::_pointerEdges.rend(); ++it)
        if (it->button == button) return &*it;
    for (auto it = shown.edges.rbegin(); it != shown.edges.rend(); ++it)
        if (it->button == button) return &*it;
    return nullptr;
}

// The button held once every edge so far is seen.
bool heldAfterAll(int button) {
    const Input::PointerEdge* e = lastEdge(button);
    return e ? e->kind == Input::PointerEdge::PRESS : flagsOf(button).down;
}

// Whether the flags can show the edge with those shown already: one place
// per step, and per button a press, a release, or a press then a release.
// A release then a press of one button would read as a press that was also
// released (a click where nobody clicked).
bool fitsShown(const Input::PointerEdge& e) {
    if (e.kind == Input::PointerEdge::LIFT) return true;
    if (e.time > Input::_edgesDueBy) return false;
    if (shown.placed && (shown.x != e.stageX || shown.y != e.stageY)) return false;
    for (const Input::PointerEdge& s : shown.edges)
        if (s.button == e.button && (e.kind == Input::PointerEdge::PRESS || s.kind != Input::PointerEdge::PRESS))
            return false;
    return true;
}

void show(const Input::PointerEdge& e) {
    ButtonFlags f = flagsOf(e.button);
    switch (e.kind) {
        case Input::PointerEdge::PRESS:
            f.down = f.pressed = true;
            if (e.button == 0) {
                ++Input::mousePresses;
                Input::mousePressTime = e.pressTime;
            }
            break;
        case Input::PointerEdge::RELEASE:
            f.down = false;
            f.released = true;
            break;
        case Input::PointerEdge::LIFT: f.down = false; break;
    }
    if (e.kind != Input::PointerEdge::LIFT) {
        shown.placed = true;
        shown.x = e.stageX;
        shown.y = e.stageY;
        pointerAt(e.stageX, e.stageY);
    }
    shown.edges.push_back(e);
}

// An edge is shown at once when the flags can show it, else waits its turn.
void arrive(const Input::PointerEdge& e) {
    if (Input::_pointerEdges.empty() && fitsShown(e))
        show(e);
    else
        Input::_pointerEdges.push_back(e);
}

// A second down without an up is no press.
void buttonDown(int button, const MouseEvent& event) {
    liftedButtons[static_cast<std::size_t>(button)] = false;
    if (heldAfterAll(button)) return;
    const double time = edgeTime(event.time);
    // A press with no known time (0) is due at once, as a key's or a touch's
    // is, but the time between presses is counted from when it came: 0
    // would make two such presses seconds apart read as 0 ms apart.
    const double pressTime = time != 0 ? time : static_cast<double>(platform::Timer::getTimer());
    arrive({button, Input::PointerEdge::PRESS, event.stageX, event.stageY, time, pressTime});
}

// An up without a down still counts as a release, once: a second up of a
// button already let go since the last step adds nothing.
void buttonUp(int button, const MouseEvent& event) {
    if (std::exchange(liftedButtons[static_cast<std::size_t>(button)], false)) return;
    if (!heldAfterAll(button))
        if (const Input::PointerEdge* last = lastEdge(button); last && last->kind != Input::PointerEdge::PRESS) return;
    arrive({button, Input::PointerEdge::RELEASE, event.stageX, event.stageY, edgeTime(event.time)});
}

// The waiting edges the flags can show together with those shown, in order.
void showFittingEdges() {
    while (!Input::_pointerEdges.empty() && fitsShown(Input::_pointerEdges.front())) {
        show(Input::_pointerEdges.front());
        Input::_pointerEdges.pop_front();
    }
}

// After a step: the waiting edges the flags can show together, in order.
void showWaitingEdges() {
    shown = ShownEdges{};
    showFittingEdges();
}

void setKey(int code, bool held) {
    auto index = static_cast<std::size_t>(code);
    if (index >= Input::_key.size()) {
        if (!held) return;
        Input::_key.resize(index + 1, false);
    }
    Input::_key[index] = held;
}

bool keyHeld(int code) {
    auto index = static_cast<std::size_t>(code);
    return code >= 0 && index < Input::_key.size() && Input::_key[index];
}

Control* controlOfKey(int code) {
    auto it = Input::_keyControlMap.find(code);
    return it == Input::_keyControlMap.end() ? nullptr : it->second.get();
}

// Runs a control's key listeners at once (the step has polled them already).
void runKeyListeners(const Control& control, bool pressed, bool released) {
    Engine* e = Engine::current();
    if (!e || !e->keyPollOccurred) return;
    e->whenKeyPressedListeners.dispatchAt(control.name, false, Engine::dispatchPosition(2), pressed, released);
}

template <class... A>
void runEngineList(ListenerList<A...> Engine::*list, const A&... args) {
    if (Engine* e = Engine::current()) Engine::invokeListeners(e->*list, args...);
}

void removeFirst(std::vector<int>& v, int code) {
    auto it = std::find(v.begin(), v.end(), code);
    if (it != v.end()) v.erase(it);
}

void removeButton(Control& c, JoystickButton* b) {
    auto it = std::find(c.buttons.begin(), c.buttons.end(), b);
    if (it != c.buttons.end()) c.buttons.erase(it);
}

std::string joyPrefix(int device) {
    return Input::multipleGamepadsEnabled ? std::to_string(device) + ", " : std::string();
}

// Without the device prefix when ids carry none.
std::string stripPrefix(const std::string& id) {
    if (Input::multipleGamepadsEnabled) return id;
    std::size_t at = id.find(", ");
    return at == std::string::npos ? id : id.substr(at + 2);
}

std::string axisID(int device, int axis, int side) {
    return joyPrefix(device) + (side < 0 ? "-axis " : "+axis ") + std::to_string(axis);
}

std::string hatID(int device, bool horizontal, int side) {
    const char* name = horizontal ? (side < 0 ? "left hat" : "right hat") : (side < 0 ? "up hat" : "down hat");
    return joyPrefix(device) + name;
}

// How hard a device holds one input: 0 when it does not (indices past the
// end of its state read as not held).
double inputPressure(const JoystickState& s, const JoystickButton& b) {
    if (b.a.size() < 3) return 0;
    const auto index = static_cast<std::size_t>(std::max(0, b.a[2]));
    const int direction = b.a.size() > 3 ? b.a[3] : 0;
    if (b.a[1] == 0)
        return index < s.axisState.size() && s.axisState[index] == direction && direction != 0
                   ? std::fabs(index < s.axisPressure.size() ? s.axisPressure[index] : 0.0)
                   : 0;
    if (b.a[1] == 1) return index < 2 && s.hatState[index] == direction && direction != 0 ? 1 : 0;
    if (b.a[1] == 2) return index < s.buttonState.size() && s.buttonState[index] ? 1 : 0;
    return 0;
}

// A touch point's edge acts: its listeners run (unless a scene change
// settles it: listeners false), and the point is recorded.
void touchMoved(const TouchEvent& event, WaitingEdge::Kind kind, bool listeners) {
    const std::string id = std::to_string(event.touchPointID);
    if (kind == WaitingEdge::TOUCH_BEGIN) {
        liftedTouches.erase(event.touchPointID);  // a new finger under that id
        if (listeners) runEngineList(&Engine::whenMTStartListeners, static_cast<const Event*>(&event));
        if (Input::multiTouchPoints) Input::multiTouchPoints->insert_or_assign(id, event);
        Input::numTouches += 1;
    } else if (kind == WaitingEdge::TOUCH_MOVE) {
        // A finger that a focus loss ended is over until it comes down again:
        // its moves are no drag and no point (the point would stay for good,
        // since its end is not a second end).
        if (liftedTouches.count(event.touchPointID)) return;
        if (listeners) runEngineList(&Engine::whenMTDragListeners, static_cast<const Event*>(&event));
        if (Input::multiTouchPoints) Input::multiTouchPoints->insert_or_assign(id, event);
    } else {
        if (liftedTouches.erase(event.touchPointID)) return;  // ended already, when the focus went
        if (listeners) runEngineList(&Engine::whenMTEndListeners, static_cast<const Event*>(&event));
        if (Input::multiTouchPoints) Input::multiTouchPoints->erase(id);
        Input::numTouches -= 1;
    }
}

// A key's edge acts: the first down of a key presses its control, its up
// releases it, and every down (repeats too) and up reaches the any-key
// listeners.
void keyMoved(const KeyboardEvent& event, bool down) {
    const int code = event.keyCode;
    if (down) {
        if (!keyHeld(code)) {
            setKey(code, true);
            Input::controlPressed(controlOfKey(code), 1.0);
        }
        runEngineList(&Engine::whenAnyKeyPressedListeners, static_cast<const Event*>(&event));
    } else {
        if (keyHeld(code)) {
            setKey(code, false);
            Input::controlReleased(controlOfKey(code));
        }
        runEngineList(&Engine::whenAnyKeyReleasedListeners, static_cast<const Event*>(&event));
    }
}

void deviceEdgeActs(const WaitingEdge& w) {
    if (w.kind == WaitingEdge::KEY_DOWN || w.kind == WaitingEdge::KEY_UP)
        keyMoved(std::get<KeyboardEvent>(w.event), w.kind == WaitingEdge::KEY_DOWN);
    else
        touchMoved(std::get<TouchEvent>(w.event), w.kind, true);
}

// A key or touch edge acts at once when it is due and no earlier one
// waits, else waits its turn.
void deviceEdgeArrives(WaitingEdge::Kind kind, std::variant<KeyboardEvent, TouchEvent> event) {
    std::visit([](auto& e) { e.time = edgeTime(e.time); }, event);
    WaitingEdge w{kind, std::move(event)};
    if (waitingEdges.empty() && w.time() <= Input::_edgesDueBy)
        deviceEdgeActs(w);
    else
        waitingEdges.push_back(std::move(w));
}

}  // namespace

JoystickState::~JoystickState() {
    // The device may already be gone (a disconnect): then so are its notices.
    if (!joystick || platform::ui::Joystick::device(id) != joystick) return;
    if (subscriptions.size() == 6) {
        joystick->onAxisMove.remove(subscriptions[0]);
        joystick->onButtonDown.remove(subscriptions[1]);
        joystick->onButtonUp.remove(subscriptions[2]);
        joystick->onHatMove.remove(subscriptions[3]);
        joystick->onTrackballMove.remove(subscriptions[4]);
        joystick->onDisconnect.remove(subscriptions[5]);
    }
}

// ---------------------------------------------------------------- start, step, reset

void Input::enable() {
    if (_enabled) return;
    platform::display::Stage* st = Engine::stage;
    if (!st) return;

    subs.stage = st;
    subs.stageOwner = st->weak_from_this();
    subs.stageShared = !subs.stageOwner.expired();
    auto add = [st](const std::string& type, auto handler) {
        subs.stageIds.push_back(st->addEventListener(type, handler));
    };
    add(KeyboardEvent::KEY_DOWN, [](Event& e) { onKeyDown(static_cast<KeyboardEvent&>(e)); });
    add(KeyboardEvent::KEY_UP, [](Event& e) { onKeyUp(static_cast<KeyboardEvent&>(e)); });
    add(MouseEvent::MOUSE_DOWN, [](Event& e) { onMouseDown(static_cast<MouseEvent&>(e)); });
    add(MouseEvent::MOUSE_UP, [](Event& e) { onMouseUp(static_cast<MouseEvent&>(e)); });
    add(MouseEvent::MOUSE_WHEEL, [](Event& e) { onMouseWheel(static_cast<MouseEvent&>(e)); });
    add(MouseEvent::RIGHT_MOUSE_DOWN, [](Event& e) { onRightMouseDown(static_cast<MouseEvent&>(e)); });
    add(MouseEvent::RIGHT_MOUSE_UP, [](Event& e) { onRightMouseUp(static_cast<MouseEvent&>(e)); });
    add(MouseEvent::MIDDLE_MOUSE_DOWN, [](Event& e) { onMiddleMouseDown(static_cast<MouseEvent&>(e)); });
    add(MouseEvent::MIDDLE_MOUSE_UP, [](Event& e) { onMiddleMouseUp(static_cast<MouseEvent&>(e)); });

    if (platform::ui::Multitouch::supportsTouchEvents) {
        multiTouchPoints.emplace();
        platform::ui::Multitouch::inputMode = "touchPoint";
        add(TouchEvent::TOUCH_BEGIN, [](Event& e) { onTouchBegin(static_cast<TouchEvent&>(e)); });
        add(TouchEvent::TOUCH_MOVE, [](Event& e) { onTouchMove(static_cast<TouchEvent&>(e)); });
        add(TouchEvent::TOUCH_END, [](Event& e) { onTouchEnd(static_cast<TouchEvent&>(e)); });
    }

    subs.connectId = platform::ui::Joystick::onConnect.add([](platform::ui::Joystick* j) {
        if (j) onJoystickConnected(*j);
    });
    for (platform::ui::Joystick* j : platform::ui::Joystick::devices()) onJoystickConnected(*j);

    Engine* e = Engine::current();
    if (e && e->root) {
        subs.root = e->root;
        subs.rootOwner = e->root->weak_from_this();
        subs.rootShared = !subs.rootOwner.expired();
        _nuboAgent = std::make_unique<platform::ui::SwipeGesture>(*st, *e->root);
        subs.swipeId = e->root->addEventListener(platform::ui::SwipeGesture::SWIPE, [](Event& ev) {
            auto& s = static_cast<platform::ui::SwipeGesture::Event&>(ev);
            onSwipe(s.vector.x, s.vector.y);
        });
    }

    _swipeDirection = -1;
    swipedLeft = swipedRight = swipedUp = swipedDown = false;
    mouseX = mouseY = 0;
    accelX = accelY = accelZ = 0;
    numTouches = 0;
    _enabled = true;
}

void Input::update() {
    const int swipe = _swipeDirection;
    swipedLeft = swipedRight = swipedUp = swipedDown = false;
    if (swipe >= 0) {
        swipedLeft = swipe == 0;
        swipedRight = swipe == 1;
        swipedUp = swipe == 2;
        swipedDown = swipe == 3;
        runEngineList(&Engine::whenSwipedListeners);
        _swipeDirection = -1;
    }
    // No accelerometer on this platform: accelX .. accelZ keep their values.

    if (platform::display::Stage* st = Engine::stage) {
        auto at = st->mousePosition();
        pointerAt(at.x, at.y);
    }

    while (!_controlsToReset.empty()) {
        std::shared_ptr<Control> c = std::move(_controlsToReset.back());
        _controlsToReset.pop_back();
        c->pressed = false;
        c->released = false;
    }

    mousePressed = mouseReleased = false;
    rightMousePressed = rightMouseReleased = false;
    middleMousePressed = middleMouseReleased = false;
    mouseWheelDelta = 0;
    showWaitingEdges();
}

void Input::beginFrame(double frameTime) {
    // No edge waits past the frame that polled it: a stamp ahead of the
    // frame's own time (another clock, a broken driver, 1e300) would hold
    // every later edge of its queue until its time.
    for (PointerEdge& e : _pointerEdges) {
        e.time = std::min(e.time, frameTime);
        e.pressTime = std::min(e.pressTime, frameTime);
    }
    for (WaitingEdge& w : waitingEdges) std::visit([frameTime](auto& e) { e.time = std::min(e.time, frameTime); }, w.event);
}

void Input::showEdgesDueBy(double t) {
    _edgesDueBy = t;
    showFittingEdges();
    showDueDeviceEdges();
}

void Input::dropWaitingEdges() {
    for (const PointerEdge& e : _pointerEdges) flagsOf(e.button).down = e.kind == PointerEdge::PRESS;
    _pointerEdges.clear();
    // Keys and touches too: each key is left held or not as its waiting edges
    // leave it, and its control with it, each touch point down or not, with
    // no pressed or released edge and no listener.
    for (const WaitingEdge& w : waitingEdges) {
        if (w.kind == WaitingEdge::KEY_DOWN || w.kind == WaitingEdge::KEY_UP) {
            const int code = std::get<KeyboardEvent>(w.event).keyCode;
            const bool down = w.kind == WaitingEdge::KEY_DOWN;
            if (keyHeld(code) == down) continue;
            setKey(code, down);
            if (Control* c = controlOfKey(code)) {
                c->pressure = heldPressure(c);
                c->down = c->pressure > 0;
            }
        } else {
            touchMoved(std::get<TouchEvent>(w.event), w.kind, false);
        }
    }
    waitingEdges.clear();
    // A swipe is an edge too: one made before the scene began is not the new scene's.
    _swipeDirection = -1;
}

void Input::unsubscribe() {
    if (platform::display::Stage* st = liveStage())
        for (ListenerId id : subs.stageIds) st->removeEventListener(id);
    _nuboAgent.reset();
    if (subs.root && subs.swipeId && !(subs.rootShared && subs.rootOwner.expired()))
        subs.root->removeEventListener(subs.swipeId);
    if (subs.connectId) platform::ui::Joystick::onConnect.remove(subs.connectId);
    subs = Subscriptions{};
}

void Input::resetStatics() {
    unsubscribe();
    mouseX = mouseY = 0;
    mouseDown = mousePressed = mouseReleased = false;
    rightMouseDown = rightMousePressed = rightMouseReleased = false;
    middleMouseDown = middleMousePressed = middleMouseReleased = false;
    mouseWheel = false;
    mouseWheelDelta = 0;
    _pointerEdges.clear();
    waitingEdges.clear();
    _edgesDueBy = std::numeric_limits<double>::infinity();
    shown = ShownEdges{};
    liftedTouches.clear();
    liftedButtons = {};
    liftedJoyButtons.clear();
    accelX = accelY = accelZ = 0;
    multiTouchPoints.reset();
    numTouches = 0;
    _swipeDirection = 0;
    swipedLeft = swipedRight = swipedUp = swipedDown = false;
    _enabled = false;
    _key.clear();
    _joySensitivity = DEFAULT_JOY_SENSITIVITY;
    _joyState.clear();  // each state drops its device's notices
    _joyControlMap.clear();
    _keyControlMap.clear();
    _controlMap.clear();
    _controlsToReset.clear();
    configured.clear();
}

// ---------------------------------------------------------------- devices

void Input::onKeyDown(const KeyboardEvent& event) {
    if (event.keyCode < 0 || event.keyCode > MAX_KEY_CODE) return;
    deviceEdgeArrives(WaitingEdge::KEY_DOWN, event);
}

void Input::onKeyUp(const KeyboardEvent& event) {
    if (event.keyCode < 0 || event.keyCode > MAX_KEY_CODE) return;
    deviceEdgeArrives(WaitingEdge::KEY_UP, event);
}

void Input::onTouchBegin(const TouchEvent& event) { deviceEdgeArrives(WaitingEdge::TOUCH_BEGIN, event); }
void Input::onTouchMove(const TouchEvent& event) { deviceEdgeArrives(WaitingEdge::TOUCH_MOVE, event); }
void Input::onTouchEnd(const TouchEvent& event) { deviceEdgeArrives(WaitingEdge::TOUCH_END, event); }

void Input::showDueDeviceEdges() {
    while (!waitingEdges.empty() && waitingEdges.front().time() <= _edgesDueBy) {
        const WaitingEdge w = waitingEdges.front();
        waitingEdges.pop_front();
        deviceEdgeActs(w);
    }
}

void Input::onMouseDown(const MouseEvent& event) { buttonDown(0, event); }
void Input::onMouseUp(const MouseEvent& event) { buttonUp(0, event); }
void Input::onRightMouseDown(const MouseEvent& event) { buttonDown(1, event); }
void Input::onRightMouseUp(const MouseEvent& event) { buttonUp(1, event); }
void Input::onMiddleMouseDown(const MouseEvent& event) { buttonDown(2, event); }
void Input::onMiddleMouseUp(const MouseEvent& event) { buttonUp(2, event); }

void Input::onMouseWheel(const MouseEvent& event) {
    mouseWheel = true;
    mouseWheelDelta = event.delta;
}

void Input::onFocusLost() {
    // One rule for every device: what was made before the loss is heard,
    // whatever its stamp, then everything held is let go. (The stamp only
    // says which step hears an edge; an edge stamped ahead of the steps,
    // the usual case for one polled with the loss, is no less the player's.)
    //
    // Keys and touches act now, in order, as if their steps had come.
    const double due = std::exchange(_edgesDueBy, std::numeric_limits<double>::infinity());
    showDueDeviceEdges();
    _edgesDueBy = due;
    // Button edges stay in their queue, due at once: a step shows one press
    // and one release per button at one place, so a row of them (a click,
    // then a press elsewhere) is heard by the next steps, in order, each
    // where it happened, and the lifts below come after them.
    for (PointerEdge& e : _pointerEdges) e.time = -std::numeric_limits<double>::infinity();
    showFittingEdges();
    // Let go in another window: no release edge, so nothing acts as if the
    // player had released the button over it.
    for (int button = 0; button < 3; ++button) {
        if (!heldAfterAll(button)) continue;
        arrive({button, PointerEdge::LIFT, 0, 0});
        liftedButtons[static_cast<std::size_t>(button)] = true;
    }
    for (std::size_t code = 0; code < _key.size(); ++code) {
        if (!_key[code]) continue;
        _key[code] = false;
        controlReleased(controlOfKey(static_cast<int>(code)));
    }
    // Touch points left down end: their end listeners hear it, as from the
    // platform, so that nothing waits for a finger that is gone.
    if (multiTouchPoints) {
        const auto points = *multiTouchPoints;
        multiTouchPoints->clear();
        for (const auto& [id, last] : points) {
            liftedTouches.insert(last.touchPointID);
            TouchEvent end(TouchEvent::TOUCH_END, last.touchPointID, last.stageX, last.stageY);
            runEngineList(&Engine::whenMTEndListeners, static_cast<const Event*>(&end));
        }
    }
    numTouches = 0;
    // Controllers too: what a device holds is let go, as at its disconnect
    // (the release listeners hear each input once). The device's own up of
    // a button let go here is no second release; an axis or a hat that
    // comes back to rest finds itself at rest already.
    // Every device at rest first, so that no control stays held through an
    // input of a device not yet let go; then the releases, in order (their
    // listeners may connect or drop devices: the list is made beforehand).
    std::vector<std::string> letGo;
    for (auto& [id, state] : _joyState) {
        for (std::size_t axis = 0; axis < state->axisState.size(); ++axis) {
            const int side = std::exchange(state->axisState[axis], 0);
            state->axisPressure[axis] = 0;
            if (side != 0) letGo.push_back(axisID(id, static_cast<int>(axis), side));
        }
        for (int hat = 0; hat < 2; ++hat)
            if (const int side = std::exchange(state->hatState[hat], 0); side != 0)
                letGo.push_back(hatID(id, hat == 0, side));
        for (std::size_t b = 0; b < state->buttonState.size(); ++b) {
            if (!state->buttonState[b]) continue;
            state->buttonState[b] = false;
            liftedJoyButtons.insert({id, static_cast<int>(b)});
            letGo.push_back(joyPrefix(id) + std::to_string(b));
        }
    }
    for (const std::string& input : letGo) joyRelease(input);
}

void Input::onSwipe(double dx, double dy) {
    // An extent that is no number has no direction (NaN compares false and
    // would read as a swipe right): refused, told, no swipe waits.
    if (numbers::refused("onSwipe", "", {dx, dy}, numbers::ANY, "the extent")) return;
    if (std::fabs(dy) >= std::fabs(dx))
        _swipeDirection = dy <= 0 ? 2 : 3;
    else
        _swipeDirection = dx <= 0 ? 0 : 1;
}

// ---------------------------------------------------------------- controls

Control* Input::find(const std::string& name) {
    auto it = _controlMap.find(name);
    return it == _controlMap.end() ? nullptr : it->second.get();
}

Control* Input::requireControl(const std::string& name, const char* operation) {
    Control* c = find(name);
    if (!c) platform::traceAt(std::string(operation) + " refused: no control named \"" + name + "\"", inputPos(operation));
    return c;
}

void Input::define(const std::string& name, const std::vector<int>& keys) {
    if (find(name))
        unmapControl(name);
    else
        _controlMap[name] = std::make_shared<Control>(name);
    for (int code : keys) mapKey(code, name);
}

void Input::mapKey(int keyCode, const std::string& name) {
    Control* target = requireControl(name, "mapKey");
    if (!target) return;
    if (keyCode < 0 || keyCode > MAX_KEY_CODE) {
        platform::traceAt("mapKey refused: key code " + std::to_string(keyCode) + " out of range", inputPos("mapKey"));
        return;
    }
    std::shared_ptr<Control> keep = _controlMap[name];
    if (auto it = _keyControlMap.find(keyCode); it != _keyControlMap.end()) {
        std::shared_ptr<Control> old = it->second;
        removeFirst(old->keys, keyCode);
        controlStateUpdated(old.get());
    }
    target->keys.push_back(keyCode);
    controlStateUpdated(target);
    _keyControlMap[keyCode] = keep;
}

void Input::unmapKey(int keyCode) {
    auto it = _keyControlMap.find(keyCode);
    if (it == _keyControlMap.end()) return;
    std::shared_ptr<Control> c = it->second;
    removeFirst(c->keys, keyCode);
    controlStateUpdated(c.get());
    _keyControlMap.erase(keyCode);
}

void Input::unmapControl(const std::string& name) {
    Control* c = requireControl(name, "unmapControl");
    if (!c) return;
    std::shared_ptr<Control> keep = _controlMap[name];
    while (!c->keys.empty()) {
        int code = c->keys.back();
        c->keys.pop_back();
        if (auto it = _keyControlMap.find(code); it != _keyControlMap.end() && it->second.get() == c)
            _keyControlMap.erase(it);
    }
    while (!c->buttons.empty()) {
        JoystickButton* b = c->buttons.back();
        c->buttons.pop_back();
        if (auto it = _joyControlMap.find(b->id); it != _joyControlMap.end() && it->second.get() == c)
            _joyControlMap.erase(it);
    }
    if (c->down) controlReleased(c);
}

void Input::unmapKeyboardFromControl(const std::string& name) {
    Control* c = requireControl(name, "unmapKeyboardFromControl");
    if (!c) return;
    std::shared_ptr<Control> keep = _controlMap[name];
    while (!c->keys.empty()) {
        int code = c->keys.back();
        c->keys.pop_back();
        if (auto it = _keyControlMap.find(code); it != _keyControlMap.end() && it->second.get() == c)
            _keyControlMap.erase(it);
    }
    controlStateUpdated(c);
}

bool Input::check(const std::string& name) {
    Control* c = find(name);
    return c && c->down;
}

bool Input::pressed(const std::string& name) {
    Control* c = find(name);
    return c && c->pressed;
}

bool Input::released(const std::string& name) {
    Control* c = find(name);
    return c && c->released;
}

double Input::getButtonPressure(const std::string& name) {
    Control* c = find(name);
    return c ? c->pressure : 0.0;
}

std::vector<int>* Input::getKeys(const std::string& name) {
    Control* c = find(name);
    return c ? &c->keys : nullptr;
}

void Input::simulateKeyPress(const std::string& name) {
    if (Control* c = requireControl(name, "simulateKeyPress")) controlPressed(c, 1.0);
}

void Input::simulateKeyRelease(const std::string& name) {
    if (Control* c = requireControl(name, "simulateKeyRelease")) controlReleased(c);
}

namespace {
std::shared_ptr<Control> owning(Control* control) {
    // The control's owner: its entry of the control table, else a key's or
    // a controller input's (a control replaced by a configuration reload).
    if (auto it = Input::_controlMap.find(control->name); it != Input::_controlMap.end() && it->second.get() == control)
        return it->second;
    for (auto& [code, c] : Input::_keyControlMap)
        if (c.get() == control) return c;
    for (auto& [id, c] : Input::_joyControlMap)
        if (c.get() == control) return c;
    return nullptr;
}
}  // namespace

void Input::controlPressed(Control* control, double pressure) {
    // A pressure that is no number would be kept and handed back to the game
    // (getButtonPressure): refused, told, the control left as it was.
    if (numbers::refused("controlPressed", control ? "the control \"" + control->name + "\"" : std::string(),
                         {pressure}, numbers::ANY, "the pressure"))
        return;
    if (!control) return;
    if (control->down) {
        control->pressure = pressure;
        return;
    }
    std::shared_ptr<Control> keep = owning(control);
    control->down = true;
    control->pressed = true;
    control->pressure = pressure;
    if (keep) _controlsToReset.push_back(keep);
    runKeyListeners(*control, true, false);
}

void Input::controlReleased(Control* control) {
    if (!control || !control->down) return;
    std::shared_ptr<Control> keep = owning(control);
    control->down = false;
    control->released = true;
    control->pressure = 0;
    if (keep) _controlsToReset.push_back(keep);
    runKeyListeners(*control, false, true);
}

double Input::heldPressure(const Control* control) {
    double p = 0;
    for (int code : control->keys)
        if (keyHeld(code)) p = 1;
    for (JoystickButton* b : control->buttons) {
        if (!b) continue;
        // Ids without the device prefix are shared by every device: any of
        // them holding the input holds it.
        if (multipleGamepadsEnabled) {
            if (auto it = _joyState.find(b->a.empty() ? 0 : b->a[0]); it != _joyState.end())
                p = std::max(p, inputPressure(*it->second, *b));
        } else {
            for (const auto& [device, state] : _joyState) p = std::max(p, inputPressure(*state, *b));
        }
    }
    return p;
}

void Input::controlStateUpdated(Control* control) {
    if (!control) return;
    const double p = heldPressure(control);
    control->pressure = p;
    if (p > 0 && !control->down)
        controlPressed(control, p);
    else if (p == 0 && control->down)
        controlReleased(control);
}

void Input::loadInputConfig() {
    std::map<std::string, std::shared_ptr<Control>> now;
    for (const auto& [name, keyNames] : Config::keys) {
        auto control = std::make_shared<Control>(name);
        for (const std::string& keyName : keyNames) {
            int code = Key::keyFromName(keyName);
            if (code == 0) {
                platform::traceAt("Unknown key name \"" + keyName + "\" for the control \"" + name + "\": not mapped",
                                  inputPos("loadInputConfig"));
                continue;
            }
            control->keys.push_back(code);
        }
        now[name] = control;
    }
    // What the last configuration made and this one drops or replaces lets
    // go of its keys: no key may reach a control nobody can ask for.
    for (auto& [name, old] : configured) {
        for (auto it = _keyControlMap.begin(); it != _keyControlMap.end();)
            it = it->second == old ? _keyControlMap.erase(it) : std::next(it);
        auto entry = _controlMap.find(name);
        if (entry != _controlMap.end() && entry->second == old && !now.count(name)) {
            for (JoystickButton* b : old->buttons)
                if (auto j = _joyControlMap.find(b->id); j != _joyControlMap.end() && j->second == old)
                    _joyControlMap.erase(j);
            _controlMap.erase(entry);
        }
    }
    for (auto& [name, control] : now) {
        _controlMap[name] = control;
        for (int code : control->keys) _keyControlMap[code] = control;
    }
    configured = std::move(now);
}

// ---------------------------------------------------------------- controllers

void Input::onJoystickConnected(platform::ui::Joystick& device) {
    platform::traceAt("Connected Joystick: " + device.name(), inputPos("onJoystickConnected"));
    auto state = std::make_unique<JoystickState>();
    state->joystick = &device;
    state->id = device.id();
    state->name = device.name();
    state->axisState.assign(static_cast<std::size_t>(device.numAxes()), 0);
    state->axisPressure.assign(static_cast<std::size_t>(device.numAxes()), 0.0);
    const int id = device.id();
    // The handlers look the state up by id: a reload or a disconnect drops it.
    auto withState = [id](auto fn) {
        return [id, fn](auto... args) {
            auto it = _joyState.find(id);
            if (it != _joyState.end()) fn(*it->second, args...);
        };
    };
    state->subscriptions = {
        device.onAxisMove.add(withState([](JoystickState& s, int axis, double v) { onJoyAxisMove(s, axis, v); })),
        device.onButtonDown.add(withState([](JoystickState& s, int b) { onJoyButtonDown(s, b); })),
        device.onButtonUp.add(withState([](JoystickState& s, int b) { onJoyButtonUp(s, b); })),
        device.onHatMove.add(withState([](JoystickState& s, int hat, int pos) { onJoyHatMove(s, hat, pos); })),
        device.onTrackballMove.add(
            withState([](JoystickState& s, int ball, double x, double y) { onJoyBallMove(s, ball, x, y); })),
        device.onDisconnect.add([id] { onJoyDisconnected(id); }),
    };
    // A device reported twice keeps one state (and one set of notices).
    _joyState[id] = std::move(state);
}

void Input::onJoyDisconnected(int deviceID) {
    auto it = _joyState.find(deviceID);
    if (it == _joyState.end()) return;
    platform::traceAt("Disconnected Joystick: " + it->second->name, inputPos("onJoyDisconnected"));
    // What it held is let go: a control must not stay held by a device that is gone.
    std::unique_ptr<JoystickState> state = std::move(it->second);
    _joyState.erase(it);
    for (auto lifted = liftedJoyButtons.begin(); lifted != liftedJoyButtons.end();)
        lifted = lifted->first == deviceID ? liftedJoyButtons.erase(lifted) : std::next(lifted);
    state->joystick = nullptr;
    for (std::size_t axis = 0; axis < state->axisState.size(); ++axis)
        if (state->axisState[axis] != 0) joyRelease(axisID(deviceID, static_cast<int>(axis), state->axisState[axis]));
    if (state->hatState[0] != 0) joyRelease(hatID(deviceID, true, state->hatState[0]));
    if (state->hatState[1] != 0) joyRelease(hatID(deviceID, false, state->hatState[1]));
    for (std::size_t b = 0; b < state->buttonState.size(); ++b)
        if (state->buttonState[b]) joyRelease(joyPrefix(deviceID) + std::to_string(b));
}

void Input::onJoyAxisMove(JoystickState& state, int axis, double value) {
    if (axis < 0) return;
    const double s = _joySensitivity;
    const int cur = value < -s ? -1 : value > s ? 1 : 0;
    const auto index = static_cast<std::size_t>(axis);
    if (index >= state.axisState.size()) {
        state.axisState.resize(index + 1, 0);
        state.axisPressure.resize(index + 1, 0.0);
    }
    const int old = state.axisState[index];
    const int device = state.id;
    // The state first: a release asks every device whether it still holds the control.
    state.axisState[index] = cur;
    state.axisPressure[index] = value;
    if (cur != old) {
        if (old != 0) joyRelease(axisID(device, axis, old));
        if (cur != 0) joyPress(axisID(device, axis, cur), std::fabs(value));
    } else if (cur != 0) {
        auto it = _joyControlMap.find(axisID(device, axis, cur));
        if (it != _joyControlMap.end()) it->second->pressure = std::fabs(value);
    }
}

void Input::onJoyHatMove(JoystickState& state, int, int position) {
    using J = platform::ui::Joystick;
    const int x = position & J::HAT_LEFT ? -1 : position & J::HAT_RIGHT ? 1 : 0;
    const int y = position & J::HAT_UP ? -1 : position & J::HAT_DOWN ? 1 : 0;
    const int oldX = state.hatState[0], oldY = state.hatState[1];
    // The state first: a release asks every device whether it still holds the control.
    state.hatState[0] = x;
    state.hatState[1] = y;
    if (x != oldX) {
        if (oldX != 0) joyRelease(hatID(state.id, true, oldX));
        if (x != 0) joyPress(hatID(state.id, true, x), 1.0);
    }
    if (y != oldY) {
        if (oldY != 0) joyRelease(hatID(state.id, false, oldY));
        if (y != 0) joyPress(hatID(state.id, false, y), 1.0);
    }
}

void Input::onJoyButtonDown(JoystickState& state, int button) {
    if (button < 0) return;
    const auto index = static_cast<std::size_t>(button);
    if (index >= state.buttonState.size()) state.buttonState.resize(index + 1, false);
    liftedJoyButtons.erase({state.id, button});
    state.buttonState[index] = true;
    joyPress(joyPrefix(state.id) + std::to_string(button), 1.0);
}

void Input::onJoyButtonUp(JoystickState& state, int button) {
    if (button < 0) return;
    const auto index = static_cast<std::size_t>(button);
    if (liftedJoyButtons.erase({state.id, button})) return;  // let go already, when the focus went
    if (index < state.buttonState.size()) state.buttonState[index] = false;
    joyRelease(joyPrefix(state.id) + std::to_string(button));
}

void Input::onJoyBallMove(JoystickState&, int, double, double) {}

void Input::joyPress(const std::string& id, double pressure) {
    // Refused before its control or the any-gamepad listeners hear of it.
    if (numbers::refused("joyPress", "\"" + id + "\"", {pressure}, numbers::ANY, "the pressure")) return;
    auto it = _joyControlMap.find(id);
    if (it != _joyControlMap.end()) controlPressed(it->second.get(), pressure);
    runEngineList(&Engine::whenAnyGamepadPressedListeners, id);
}

void Input::joyRelease(const std::string& id) {
    auto it = _joyControlMap.find(id);
    // A control is held while some device holds one of its inputs: a second
    // pad on the same shared id, or another input mapped to it, keeps it.
    if (it != _joyControlMap.end()) {
        Control* c = it->second.get();
        if (const double p = heldPressure(c); p > 0 && c->down)
            c->pressure = p;
        else
            controlReleased(c);
    }
    runEngineList(&Engine::whenAnyGamepadReleasedListeners, id);
}

void Input::mapJoystickButton(const std::string& rawID, const std::string& controlName) {
    Control* target = requireControl(controlName, "mapJoystickButton");
    if (!target) return;
    const std::string id = stripPrefix(rawID);
    JoystickButton* button = JoystickButton::fromID(id);
    if (auto it = _joyControlMap.find(id); it != _joyControlMap.end()) {
        std::shared_ptr<Control> old = it->second;
        removeButton(*old, button);
        controlStateUpdated(old.get());
    }
    target->buttons.push_back(button);
    controlStateUpdated(target);
    _joyControlMap[id] = _controlMap[controlName];
}

void Input::unmapJoystickButton(const std::string& rawID) {
    const std::string id = stripPrefix(rawID);
    JoystickButton* button = JoystickButton::fromID(id);
    auto it = _joyControlMap.find(id);
    if (it == _joyControlMap.end()) return;
    std::shared_ptr<Control> c = it->second;
    removeButton(*c, button);
    controlStateUpdated(c.get());
    _joyControlMap.erase(id);
}

void Input::unmapJoystickFromControl(const std::string& controlName) {
    Control* c = requireControl(controlName, "unmapJoystickFromControl");
    if (!c) return;
    std::shared_ptr<Control> keep = _controlMap[controlName];
    while (!c->buttons.empty()) {
        JoystickButton* b = c->buttons.back();
        c->buttons.pop_back();
        if (auto it = _joyControlMap.find(b->id); it != _joyControlMap.end() && it->second.get() == c)
            _joyControlMap.erase(it);
    }
    controlStateUpdated(c);
}

namespace {
// Empties every mapping; gives the controls that had controller inputs.
std::vector<std::shared_ptr<Control>> dropJoystickMappings() {
    std::vector<std::shared_ptr<Control>> had;
    for (auto& [name, c] : Input::_controlMap) {
        if (!c->buttons.empty()) had.push_back(c);
        c->buttons.clear();
    }
    for (auto& [id, c] : Input::_joyControlMap)
        if (std::find(had.begin(), had.end(), c) == had.end()) had.push_back(c);
    Input::_joyControlMap.clear();
    Input::_joySensitivity = Input::DEFAULT_JOY_SENSITIVITY;
    return had;
}
}  // namespace

void Input::clearJoystickConfig() {
    // The controls are recomputed: one held through an input that is no
    // longer mapped would otherwise stay held for good, its release mapping
    // to nothing.
    for (const std::shared_ptr<Control>& c : dropJoystickMappings()) controlStateUpdated(c.get());
}

void Input::setJoySensitivity(double value) {
    if (!(value >= 0 && value < 1)) {
        platform::traceAt("setJoySensitivity refused: " + std::to_string(value) + " is outside [0, 1)",
                          inputPos("setJoySensitivity"));
        return;
    }
    _joySensitivity = value;
}

void Input::saveJoystickConfig(const std::string& name) {
    if (!mapStore) {
        platform::traceAt("saveJoystickConfig refused: no save store", inputPos("saveJoystickConfig"));
        return;
    }
    auto m = std::make_shared<ValueMap>();
    for (const auto& [id, control] : _joyControlMap) m->set(Value(id), Value(control->name));
    ValueMap data;
    data.set(Value("_joyControlMap"), Value(m));
    data.set(Value("_joySensitivity"), Value(_joySensitivity));
    mapStore->saveMap(data, "_jc-" + name, [name](bool ok) {
        if (!ok) platform::traceAt("The controller mapping \"" + name + "\" was not saved", inputPos("saveJoystickConfig"));
    });
}

namespace {
// Puts a loaded mapping in place; entries that name no control are skipped, with a trace.
void applyJoystickMapping(const ValueMap& data, const std::string& store) {
    if (data.size() == 0) return;
    Value map = data.get(Value("_joyControlMap"));
    if (!map.isMap()) {
        platform::traceAt("The controller mapping \"" + store + "\" has no map of inputs: nothing loaded",
                          inputPos("loadJoystickConfig"));
    } else {
        for (const auto& [key, controlName] : *map.asMap()) {
            const std::string id = stripPrefix(key.isString() ? key.asString() : key.toString());
            const std::string cname = controlName.isString() ? controlName.asString() : controlName.toString();
            auto c = Input::_controlMap.find(cname);
            if (c == Input::_controlMap.end()) {
                platform::traceAt("The controller mapping \"" + store + "\" maps \"" + id +
                                      "\" to the undefined control \"" + cname + "\": skipped",
                                  inputPos("loadJoystickConfig"));
                continue;
            }
            Input::_joyControlMap[id] = c->second;
            c->second->buttons.push_back(JoystickButton::fromID(id));
        }
    }
    Value s = data.get(Value("_joySensitivity"));
    const double v = s.isNumber() ? s.toFloat() : -1;
    if (v >= 0 && v < 1) {
        Input::_joySensitivity = v;
    } else {
        platform::traceAt("The controller mapping \"" + store + "\" holds the dead zone " + s.toString() +
                              ": 0.12 is used",
                          inputPos("loadJoystickConfig"));
        Input::_joySensitivity = Input::DEFAULT_JOY_SENSITIVITY;
    }
}
}  // namespace

void Input::loadJoystickConfig(const std::string& name) {
    // The controls the old mapping reached and those the new one reaches are
    // recomputed once the mapping is in: a control is held exactly while a
    // device holds one of its inputs, and one held through both mappings
    // sees no release and press in between.
    auto touched = std::make_shared<std::vector<std::shared_ptr<Control>>>(dropJoystickMappings());
    auto recompute = [touched] {
        for (auto& [id, c] : _joyControlMap)
            if (std::find(touched->begin(), touched->end(), c) == touched->end()) touched->push_back(c);
        for (const std::shared_ptr<Control>& c : *touched) controlStateUpdated(c.get());
    };
    if (!mapStore) {
        platform::traceAt("loadJoystickConfig refused: no save store", inputPos("loadJoystickConfig"));
        recompute();
        return;
    }
    auto data = std::make_shared<ValueMap>();
    const std::string store = "_jc-" + name;
    mapStore->loadMap(*data, store, [data, store, recompute](bool) {
        applyJoystickMapping(*data, store);
        recompute();
    });
}

}  // namespace velmora
