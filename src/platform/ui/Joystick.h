#pragma once
// Game controllers through SDL's joystick API: raw button numbers, axes,
// hats and trackballs (SDL's game-controller API would rename them).
//
// start() opens the devices present and reports each through onConnect;
// later devices are reported when they are plugged in (the notices SDL
// repeats for the devices present at start are not reported twice). Events
// arrive from the window's event loop, or from poll() where there is no
// window (tests, a virtual device).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Notification.h"

union SDL_Event;
struct _SDL_Joystick;

namespace platform::ui {

class Joystick {
public:
    ~Joystick();
    Joystick(const Joystick&) = delete;
    Joystick& operator=(const Joystick&) = delete;

    // Hat position flags.
    static constexpr int HAT_UP = 1, HAT_RIGHT = 2, HAT_DOWN = 4, HAT_LEFT = 8;

    int id() const { return id_; }
    const std::string& name() const { return name_; }
    int numAxes() const { return numAxes_; }

    Notification<int, double> onAxisMove;  // axis, value -1..1
    Notification<int> onButtonDown;        // button number
    Notification<int> onButtonUp;
    Notification<int, int> onHatMove;                   // hat, position flags
    Notification<int, double, double> onTrackballMove;  // trackball, x, y
    Notification<> onDisconnect;

    // A new device (and, from start(), each device present).
    static Notification<Joystick*> onConnect;
    // The connected devices by id.
    static std::vector<Joystick*> devices();
    static Joystick* device(int id);

    // Opens the joystick subsystem and the devices present; false (traced)
    // when the platform has none.
    static bool start();
    // Delivers pending controller events (where no window polls events).
    static void poll();
    // One SDL event of the joystick kind.
    static void handleSdlEvent(const SDL_Event* event);
    // Closes every device and the subsystem; listeners of onConnect stay.
    static void shutdown();

private:
    Joystick(int id, _SDL_Joystick* handle);
    static void added(int deviceIndex);
    static void removed(int id);

    int id_;
    std::string name_;
    int numAxes_ = 0;
    _SDL_Joystick* handle_;
    static std::map<int, std::unique_ptr<Joystick>> devices_;
    static bool started_;
};

}  // namespace platform::ui
