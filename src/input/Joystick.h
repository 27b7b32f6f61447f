#pragma once
// The on-screen joystick for touch screens: a ring image with a knob image
// on the engine's root view. A touch (or the mouse, touch id 0) on it drags
// the knob; the joystick reports how far (0..1) and in which direction
// (degrees, 90 down, 180 left, 270 up, 360 right) the knob is pushed. It
// presses no control. Several joysticks may exist, each under the caller's id.
//
// Every number an entry takes (places, regions, radii, directions, alphas,
// the input entries' stage pixels) is refused with a trace when it is no
// number, or none once times the asset scale; the call then changes nothing.
// So is a joystick type of neither kind.
//
// Class-level state (the joysticks by id): reset by resetStatics.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/EventDispatcher.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

namespace platform::display {
class Bitmap;
class MouseEvent;
class Stage;
class TouchEvent;
}  // namespace platform::display

namespace velmora {

class Joystick {
public:
    static constexpr int fixedCenter = 0;
    static constexpr int showWherePressed = 1;

    static void addJoystick(int id, double x, double y, int type = 0, double regionX = 0, double regionY = 0,
                            double regionWidth = 0, double regionHeight = 0, bool hideWhenReleased = false);
    static void removeJoystick(int id);
    static void setJoystickImage(int id, bool outer, const std::string& name);
    static void setJoystickCenter(int id, double x, double y);
    static double getJoystickCenter(int id, bool xCoordinate = true);
    static void setJoystickRadius(int id, bool outer, double radius);
    static double getJoystickRadius(int id, bool inner = true);
    static double getJoystickDisDir(int id, bool distance = true);
    static bool isJoystickPressed(int id);
    static void setDefaultDirection(int id, double direction);
    static void setJoystickAlpha(int id, bool outer = true, double alpha = 1.0, bool released = true);
    static void alwaysHideRJ(int id);
    static void setTouchRegionForRJ(int id, double x = 0, double y = 0, double width = 0, double height = 0);
    static double getTouchRegionPropertyForRJ(int id, int property);
    static void resetStatics();
    // The joystick of an id; null when there is none.
    static Joystick* get(int id);

    // Input entries (stage pixels).
    void onBegin(double x, double y, int touchID);
    void onMove(double x, double y, int touchID);
    void onEnd(double x, double y, int touchID);
    // The stage handlers start() subscribes: touches where the platform has
    // them, else the mouse (touch id 0).
    void onTouchBegin(const platform::display::TouchEvent& event);
    void onTouchMove(const platform::display::TouchEvent& event);
    void onTouchEnd(const platform::display::TouchEvent& event);
    void onMouseDown(const platform::display::MouseEvent& event);
    void onMouseMove(const platform::display::MouseEvent& event);
    void onMouseUp(const platform::display::MouseEvent& event);
    void start();
    void stop();

    platform::display::Point center;
    double outerRadius = 0, innerRadius = 0;
    platform::display::Rectangle joystickBounds;
    int joystickTouchID = -1;
    int id = 0;
    double joystickDistance = 0, joystickDirection = 0, joystickDefaultDirection = 0;
    int joystickType = fixedCenter;
    bool hideWhenReleased = false;
    std::shared_ptr<platform::display::Bitmap> outerImage, innerImage;
    double outerAlphaWhenReleased = 1, outerAlphaWhenPressed = 1, innerAlphaWhenReleased = 1, innerAlphaWhenPressed = 1;
    bool isPressed = false;

    static int viewOffsetX, viewOffsetY;
    static bool initialized;
    ~Joystick();

private:
    void placeKnob(double x, double y, double dist, double angle);
    static void centre(platform::display::Bitmap* image, double x, double y);
    platform::display::Stage* stage_ = nullptr;
    std::vector<platform::display::ListenerId> listenerIds_;
};

}  // namespace velmora
