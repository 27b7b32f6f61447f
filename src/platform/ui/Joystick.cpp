/*
 * Turns SDL's joystick events into notifications on one Joystick object per open device. The
 * static map owns these objects, keyed by SDL's instance id, so a pointer from devices(), device()
 * or onConnect is borrowed and ends with the device's removal or with shutdown(). Events enter
 * through handleSdlEvent(), which finds the device and dispatches to its listeners. Until start()
 * has succeeded, poll(), handleSdlEvent() and shutdown() do nothing.
 */
#include "platform/ui/Joystick.h"

#include <SDL.h>

#include <algorithm>

#include "platform/Trace.h"

namespace platform::ui {

Notification<Joystick*> Joystick::onConnect;
std::map<int, std::unique_ptr<Joystick>> Joystick::devices_;
bool Joystick::started_ = false;

Joystick::Joystick(int id, SDL_Joystick* handle) : id_(id), handle_(handle) {
    const char* n = SDL_JoystickName(handle);
    name_ = n ? n : "";
    numAxes_ = std::max(0, SDL_JoystickNumAxes(handle));
}

Joystick::~Joystick() {
    if (handle_) SDL_JoystickClose(handle_);
}

std::vector<Joystick*> Joystick::devices() {
    std::vector<Joystick*> out;
    for (auto& [id, j] : devices_) out.push_back(j.get());
    return out;
}

Joystick* Joystick::device(int id) {
    auto it = devices_.find(id);
    return it == devices_.end() ? nullptr : it->second.get();
}

bool Joystick::start() {
    if (started_) return true;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        trace(std::string("No game controllers: ") + SDL_GetError());
        return false;
    }
    // Set before the devices are opened, so a listener of onConnect that calls start() again
    // returns at once.
    started_ = true;
    SDL_JoystickEventState(SDL_ENABLE);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) added(i);
    return true;
}

void Joystick::added(int deviceIndex) {
    // SDL also announces the devices present when the subsystem started:
    // those are open already.
    SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL's device index shifts as devices come and go; the instance id does not, so duplicates
    // are recognised by it.
    if (instance < 0 || devices_.count(instance)) return;
    SDL_Joystick* handle = SDL_JoystickOpen(deviceIndex);
    if (!handle) {
        trace(std::string("A game controller could not be opened: ") + SDL_GetError());
        return;
    }
    int id = SDL_JoystickInstanceID(handle);
    auto& slot = devices_[id];
    slot.reset(new Joystick(id, handle));
    // Dispatched after the device is stored, so a listener already finds it through device(id).
    onConnect.dispatch(slot.get());
}

void Joystick::removed(int id) {
    auto it = devices_.find(id);
    if (it == devices_.end()) return;
    // Kept alive while its listeners hear of the disconnect.
    std::unique_ptr<Joystick> device = std::move(it->second);
    // Erased before the dispatch: listeners no longer find the device by its id, and its handle
    // closes when this function returns.
    devices_.erase(it);
    device->onDisconnect.dispatch();
}

void Joystick::poll() {
    if (!started_) return;
    // SDL_PeepEvents does not gather new input itself, so the devices are read first. The type
    // range leaves other events in the queue.
    SDL_JoystickUpdate();
    SDL_Event events[32];
    int n;
    while ((n = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_JOYDEVICEREMOVED)) > 0)
        for (int i = 0; i < n; ++i) handleSdlEvent(&events[i]);
}

void Joystick::handleSdlEvent(const SDL_Event* e) {
    if (!started_) return;
    auto find = [](SDL_JoystickID id) { return device(id); };
    switch (e->type) {
        // For an added device "which" is a device index; for a removed one it is the instance id.
        case SDL_JOYDEVICEADDED: added(e->jdevice.which); break;
        case SDL_JOYDEVICEREMOVED: removed(e->jdevice.which); break;
        case SDL_JOYAXISMOTION:
            // The 16-bit range is lopsided, so each side has its own divisor: -32768 gives -1.0
            // and 32767 gives 1.0.
            if (Joystick* j = find(e->jaxis.which))
                j->onAxisMove.dispatch(e->jaxis.axis, e->jaxis.value < 0 ? e->jaxis.value / 32768.0 : e->jaxis.value / 32767.0);
            break;
        case SDL_JOYBUTTONDOWN:
            if (Joystick* j = find(e->jbutton.which)) j->onButtonDown.dispatch(e->jbutton.button);
            break;
        case SDL_JOYBUTTONUP:
            if (Joystick* j = find(e->jbutton.which)) j->onButtonUp.dispatch(e->jbutton.button);
            break;
        case SDL_JOYHATMOTION:
            // SDL's hat flags are the platform's: 1 up, 2 right, 4 down, 8 left.
            if (Joystick* j = find(e->jhat.which)) j->onHatMove.dispatch(e->jhat.hat, e->jhat.value);
            break;
        case SDL_JOYBALLMOTION:
            if (Joystick* j = find(e->jball.which)) j->onTrackballMove.dispatch(e->jball.ball, e->jball.xrel, e->jball.yrel);
            break;
        default: break;
    }
}

void Joystick::shutdown() {
    if (!started_) return;
    // Destroying the devices closes their handles, which must happen while the subsystem still
    // runs. No onDisconnect is dispatched here.
    devices_.clear();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    started_ = false;
}

}  // namespace platform::ui
