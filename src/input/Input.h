#pragma once
// Input: the process-wide input state. The platform's keyboard, mouse,
// wheel, touch, swipe and controller events reach its handlers between
// frames; they keep level state (a key or button is held) and edge flags
// (it went down or up since the last fixed step). The engine's fixed step
// reads the state; update(), after every step, clears the edges, so every
// edge is seen by exactly one step whatever the frame rate.
//
// Named controls ("up", "action1" ...) gather keys and controller inputs;
// game code asks for controls, never for raw keys.
//
// Class-level state only: reset by resetStatics (a full game reload).
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "input/Control.h"
#include "platform/display/EventDispatcher.h"
#include "platform/display/TouchEvent.h"

namespace platform::display {
class KeyboardEvent;
class MouseEvent;
class Stage;
}  // namespace platform::display

namespace platform::ui {
class Joystick;
class SwipeGesture;
}  // namespace platform::ui

namespace velmora {

class MapStore;

// One connected controller's last known state.
struct JoystickState {
    platform::ui::Joystick* joystick = nullptr;
    int id = 0;
    std::string name;
    int hatState[2] = {0, 0};            // horizontal, vertical: -1, 0, +1
    std::vector<int> axisState;          // -1, 0, +1: beyond the dead zone on that side
    std::vector<double> axisPressure;    // last raw value, -1..1
    std::vector<bool> buttonState;
    std::vector<std::uint64_t> subscriptions;  // the device's notices, removed when the state goes
    ~JoystickState();
};

class Input {
public:
    // ---- mouse (root-view pixels: game pixels times Engine::SCALE) ----
    // The pointer as the step sees it: where the edges it sees happened, or,
    // without an edge, where the pointer was at the end of the last step.
    static double mouseX, mouseY;
    static bool mouseDown, mousePressed, mouseReleased;
    static bool rightMouseDown, rightMousePressed, rightMouseReleased;
    static bool middleMouseDown, middleMousePressed, middleMouseReleased;
    // Left-button presses the steps have seen since the process started: a
    // press's number names it from its step to its release and after, so a
    // game can tell "this press" from the next one (one press, one action)
    // whatever order its listeners run in. Never reset, never reused.
    static std::uint64_t mousePresses;
    // When the latest of those presses happened (its edge's time on the
    // platform's millisecond timer), whatever the length of the frame that
    // delivered it: the time between two presses as the hand made them.
    static double mousePressTime;
    static bool mouseWheel;        // a wheel event has ever arrived
    static int mouseWheelDelta;    // the last wheel event's delta in this step

    // A button edge: a button (0 left, 1 right, 2 middle) went down or up at
    // a place (window pixels), or was let go without a click (LIFT: the
    // window lost the focus while it was held).
    struct PointerEdge {
        enum Kind { PRESS, RELEASE, LIFT };
        int button;
        Kind kind;
        double stageX, stageY;
        double time = 0;  // when it happened (MouseEvent::time); 0 for LIFT
        // A press's time for mousePressTime: its own, or the clock's when it
        // came with no known time.
        double pressTime = 0;
    };
    // A step sees one pointer place and one press and one release per
    // button: edges of a frame that the flags cannot show together (a
    // release on A then a press on B, a press and a release at two places)
    // wait here, in order, each for a later step, so that every edge acts
    // where it happened and none is seen twice.
    static std::deque<PointerEdge> _pointerEdges;
    // Edges that happened after this time (the platform's milliseconds) wait
    // for the step that reaches it: button edges here, key and touch edges
    // in a queue of their own (they act in the step of their time too). The frame loop moves it forward step by
    // step (showEdgesDueBy), so that a press is handled in the step of its
    // own time, not at the start of a long frame whose later steps would
    // count the time before it as time after it. Without a frame loop it
    // stays infinite: every edge is due at once.
    static double _edgesDueBy;

    // ---- touch, swipe, accelerometer ----
    // The latest event of each touch point by its id in decimal; set by enable().
    static std::optional<std::map<std::string, platform::display::TouchEvent>> multiTouchPoints;
    static int numTouches;
    static bool swipedLeft, swipedRight, swipedUp, swipedDown;
    static int _swipeDirection;  // waiting swipe: -1 none, 0 left, 1 right, 2 up, 3 down
    static std::unique_ptr<platform::ui::SwipeGesture> _nuboAgent;
    static double accelX, accelY, accelZ;

    // ---- keyboard and controls ----
    static constexpr int MAX_KEY_CODE = 7000;
    static std::vector<bool> _key;  // held keys by code
    static bool _enabled;
    static std::map<std::string, std::shared_ptr<Control>> _controlMap;
    static std::unordered_map<int, std::shared_ptr<Control>> _keyControlMap;
    static std::vector<std::shared_ptr<Control>> _controlsToReset;

    // ---- controllers ----
    static std::map<int, std::unique_ptr<JoystickState>> _joyState;
    static std::unordered_map<std::string, std::shared_ptr<Control>> _joyControlMap;
    static constexpr double DEFAULT_JOY_SENSITIVITY = 0.12;
    static double _joySensitivity;
    static bool multipleGamepadsEnabled;  // not reset
    // Where controller mappings are saved ("_jc-" + name); null: refused.
    static std::shared_ptr<MapStore> mapStore;  // not reset

    // ---- start, end of step, reset ----
    // Subscribes the handlers to Engine::stage (once per reset cycle; nothing
    // before the stage exists).
    static void enable();
    static void update();
    // Before a frame's steps, its own time: a waiting edge stamped after it
    // is taken as that time, so no edge waits past the frame that polled it.
    static void beginFrame(double frameTime);
    // Before a step that reaches time t: the waiting edges due by then that
    // the flags can show with those shown, in order.
    static void showEdgesDueBy(double t);
    // The waiting key and touch edges due by _edgesDueBy act, in order.
    static void showDueDeviceEdges();
    // The scene is going (the engine's cleanup, before its update): the
    // button edges still waiting for a step are dropped, each button left
    // held or not as they leave it, with no press or release edge.
    static void dropWaitingEdges();
    static void resetStatics();

    // ---- handlers (the platform calls them; tests may too) ----
    static void onKeyDown(const platform::display::KeyboardEvent& event);
    static void onKeyUp(const platform::display::KeyboardEvent& event);
    static void onMouseDown(const platform::display::MouseEvent& event);
    static void onMouseUp(const platform::display::MouseEvent& event);
    static void onRightMouseDown(const platform::display::MouseEvent& event);
    static void onRightMouseUp(const platform::display::MouseEvent& event);
    static void onMiddleMouseDown(const platform::display::MouseEvent& event);
    static void onMiddleMouseUp(const platform::display::MouseEvent& event);
    static void onMouseWheel(const platform::display::MouseEvent& event);
    static void onTouchBegin(const platform::display::TouchEvent& event);
    static void onTouchMove(const platform::display::TouchEvent& event);
    static void onTouchEnd(const platform::display::TouchEvent& event);
    // dx, dy: the swipe's extent, y growing downwards (refused, traced, when
    // either is no number).
    static void onSwipe(double dx, double dy);
    // The window lost the focus (the engine's onFocusLost). Every device
    // alike: what was made before the loss is heard, whatever its stamp
    // (key and touch edges act at once, button edges go to the next steps
    // in order), then everything held is let go: buttons without a click,
    // the controls of keys and of controllers released, touch points ended.
    static void onFocusLost();

    // ---- named controls ----
    static void define(const std::string& name, const std::vector<int>& keys);
    static void mapKey(int keyCode, const std::string& name);
    static void unmapKey(int keyCode);
    static void unmapControl(const std::string& name);
    static void unmapKeyboardFromControl(const std::string& name);
    static bool check(const std::string& name);
    static bool pressed(const std::string& name);
    static bool released(const std::string& name);
    static double getButtonPressure(const std::string& name);
    // The control's keys themselves; null for an undefined name.
    static std::vector<int>* getKeys(const std::string& name);
    static void simulateKeyPress(const std::string& name);
    static void simulateKeyRelease(const std::string& name);
    // A pressure that is no number (NaN, infinite) is refused with a trace
    // and changes nothing, here and in joyPress.
    static void controlPressed(Control* control, double pressure);
    static void controlReleased(Control* control);
    static void controlStateUpdated(Control* control);
    // How hard the inputs mapped to a control hold it now (keys held, and
    // controller inputs held by a connected device): 0 when none does.
    static double heldPressure(const Control* control);
    // One control per entry of Config::keys.
    static void loadInputConfig();

    // ---- controllers ----
    static void onJoystickConnected(platform::ui::Joystick& device);
    static void onJoyAxisMove(JoystickState& state, int axis, double value);
    static void onJoyButtonDown(JoystickState& state, int button);
    static void onJoyButtonUp(JoystickState& state, int button);
    static void onJoyHatMove(JoystickState& state, int hat, int position);
    static void onJoyBallMove(JoystickState& state, int trackball, double x, double y);
    static void onJoyDisconnected(int deviceID);
    static void joyPress(const std::string& id, double pressure);
    static void joyRelease(const std::string& id);
    static void mapJoystickButton(const std::string& id, const std::string& controlName);
    static void unmapJoystickButton(const std::string& id);
    static void unmapJoystickFromControl(const std::string& controlName);
    static void clearJoystickConfig();
    static void saveJoystickConfig(const std::string& name);
    static void loadJoystickConfig(const std::string& name);
    static void setJoySensitivity(double value);
    static void enableJoystick() {}

private:
    static Control* find(const std::string& name);
    static Control* requireControl(const std::string& name, const char* operation);
    static void unsubscribe();
};

}  // namespace velmora
