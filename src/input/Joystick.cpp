/*
 * Turns touches or mouse presses on the stage into a push distance and direction, for joysticks
 * kept in one map by id. addJoystick builds one, subscribes it to the stage and loads its two
 * images; the static setters and getters then find it by id, and an unknown id changes nothing or
 * reads as zero or false. onBegin claims the joystick for one touch, onMove feeds placeKnob, and
 * onEnd frees it and recentres the knob. Centres and radii are given in game pixels but stored
 * times Engine::SCALE. The view offsets are shared by the joysticks and captured by start.
 */
#include "input/Joystick.h"

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>

#include "engine/Engine.h"
#include "io/Data.h"
#include "models/resource/AssetSource.h"
#include "platform/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"
#include "platform/ui/Multitouch.h"
#include "utils/Numbers.h"

namespace velmora {

int Joystick::viewOffsetX = 0;
int Joystick::viewOffsetY = 0;
bool Joystick::initialized = false;

namespace {

// Owns the joysticks: erasing an entry runs the destructor, which unsubscribes the joystick and
// takes its images off the view. As a local static, the map is built on first use.
std::map<int, std::unique_ptr<Joystick>>& joystickMap() {
    static std::map<int, std::unique_ptr<Joystick>> map;
    return map;
}

std::string imagePath(const std::string& name) {
    const double s = Engine::SCALE;
    const char* suffix = s == 1 ? ".png" : s == 1.5 ? "@1.5x.png" : s == 2 ? "@2x.png" : "@4x.png";
    return "assets/data/" + name + suffix;
}

// The joystick's numbers on the engine's rule: a value that is no number,
// or none once scaled by the asset scale (game pixels to view pixels), is
// refused with a trace naming the operation and the joystick, and the call
// changes nothing (the joystick reported NaN from then on).
bool refused(const char* operation, int id, std::initializer_list<double> values, bool scaled = false) {
    // The product is tested as well as the value because a finite number can still overflow: 1e308
    // at a scale of 4 becomes infinity. The first bad value ends the check.
    for (double v : values)
        if (!std::isfinite(v) || (scaled && !std::isfinite(v * Engine::SCALE)))
            return numbers::refused(operation, "on-screen joystick " + std::to_string(id),
                                    {scaled ? v * Engine::SCALE : v}, numbers::ANY,
                                    scaled ? "a number times the asset scale" : "a number");
    return false;
}

}  // namespace

Joystick* Joystick::get(int id) {
    auto it = joystickMap().find(id);
    return it == joystickMap().end() ? nullptr : it->second.get();
}

// The listeners capture this, so they have to be gone before the object is. The images are removed
// from their parent explicitly, since giving up our shared pointers need not take them off the
// screen.
Joystick::~Joystick() {
    stop();
    for (auto* image : {&outerImage, &innerImage})
        if (*image && (*image)->parent()) (*image)->parent()->removeChild(image->get());
}

void Joystick::addJoystick(int id, double x, double y, int type, double regionX, double regionY, double regionWidth,
                           double regionHeight, bool hide) {
    // Refused before the joystick of that id is replaced.
    if (refused("addJoystick", id, {x, y, regionX, regionY, regionWidth, regionHeight}, true)) return;
    // A type of neither kind would make a joystick that shows where it is
    // pressed in an empty region no entry can set (setTouchRegionForRJ acts
    // on the one kind only): refused, told.
    if (type != fixedCenter && type != showWherePressed) {
        platform::trace("addJoystick refused for on-screen joystick " + std::to_string(id) + ": the type " +
                        std::to_string(type) + " is neither fixedCenter (0) nor showWherePressed (1)");
        return;
    }
    // The old joystick goes before the new one subscribes, so two joysticks of one id never listen
    // or show together.
    if (get(id)) removeJoystick(id);
    auto j = std::make_unique<Joystick>();
    j->start();
    j->id = id;
    j->joystickType = type;
    j->center = {x * Engine::SCALE, y * Engine::SCALE};
    Joystick* raw = j.get();
    // setJoystickImage finds the joystick through the map, so it has to be stored before its
    // images load. The move leaves the object at its address, which keeps raw valid.
    joystickMap()[id] = std::move(j);
    // The outer image comes first because the inner radius is worked out from the outer one.
    setJoystickImage(id, true, "outer-joystick");
    setJoystickImage(id, false, "inner-joystick");
    // Presses are compared with the region in stage coordinates, so the view offset is part of it:
    // regionX 10 at scale 2 with an offset of 5 gives 25. A fixedCenter joystick ignores the
    // region.
    if (type == showWherePressed)
        raw->joystickBounds = {regionX * Engine::SCALE + viewOffsetX, regionY * Engine::SCALE + viewOffsetY,
                               regionWidth * Engine::SCALE, regionHeight * Engine::SCALE};
    // Hiding comes last because it acts on the images loaded above.
    if (hide) alwaysHideRJ(id);
}

void Joystick::start() {
    // The offsets are read once and reused by later joysticks, until resetStatics clears the flag.
    if (!initialized) {
        initialized = true;
        viewOffsetX = Engine::screenOffsetX;
        viewOffsetY = Engine::screenOffsetY;
    }
    stage_ = Engine::stage;
    // Without a stage the joystick still exists, but it hears no events; its input entries can be
    // called directly.
    if (!stage_) return;
    using platform::display::Event;
    auto add = [this](const std::string& type, platform::display::Listener l) {
        listenerIds_.push_back(stage_->addEventListener(type, std::move(l)));
    };
    using platform::display::MouseEvent;
    using platform::display::TouchEvent;
    // Only one family of events is subscribed, so a press cannot arrive both as a touch and as a
    // mouse event.
    if (platform::ui::Multitouch::supportsTouchEvents) {
        platform::ui::Multitouch::inputMode = "touchPoint";
        add(TouchEvent::TOUCH_BEGIN, [this](Event& e) { onTouchBegin(static_cast<TouchEvent&>(e)); });
        add(TouchEvent::TOUCH_MOVE, [this](Event& e) { onTouchMove(static_cast<TouchEvent&>(e)); });
        add(TouchEvent::TOUCH_END, [this](Event& e) { onTouchEnd(static_cast<TouchEvent&>(e)); });
    } else {
        add(MouseEvent::MOUSE_DOWN, [this](Event& e) { onMouseDown(static_cast<MouseEvent&>(e)); });
        add(MouseEvent::MOUSE_MOVE, [this](Event& e) { onMouseMove(static_cast<MouseEvent&>(e)); });
        add(MouseEvent::MOUSE_UP, [this](Event& e) { onMouseUp(static_cast<MouseEvent&>(e)); });
    }
}

// The stage's events, fed to the input entries: a touch by its id, the mouse as touch 0.
void Joystick::onTouchBegin(const platform::display::TouchEvent& e) { onBegin(e.stageX, e.stageY, e.touchPointID); }
void Joystick::onTouchMove(const platform::display::TouchEvent& e) { onMove(e.stageX, e.stageY, e.touchPointID); }
void Joystick::onTouchEnd(const platform::display::TouchEvent& e) { onEnd(e.stageX, e.stageY, e.touchPointID); }
void Joystick::onMouseDown(const platform::display::MouseEvent& e) { onBegin(e.stageX, e.stageY, 0); }
void Joystick::onMouseMove(const platform::display::MouseEvent& e) { onMove(e.stageX, e.stageY, 0); }
void Joystick::onMouseUp(const platform::display::MouseEvent& e) { onEnd(e.stageX, e.stageY, 0); }

void Joystick::stop() {
    // The stored pointer is used only while the engine still holds the same stage; otherwise the
    // ids are just dropped, as the old stage may no longer exist. A second call finds a null stage
    // and no ids, and does nothing.
    if (stage_ && Engine::stage == stage_)
        for (auto l : listenerIds_) stage_->removeEventListener(l);
    listenerIds_.clear();
    stage_ = nullptr;
}

void Joystick::removeJoystick(int id) {
    auto it = joystickMap().find(id);
    if (it == joystickMap().end()) return;
    // Its listeners go with it: a removed joystick must not react to touches.
    std::unique_ptr<Joystick> j = std::move(it->second);
    joystickMap().erase(it);
}

// A bitmap is placed by its top left corner, so half its size comes off: an image 200 wide centred
// on 150 sits at x 50. The null check lets callers pass a slot whose image never loaded.
void Joystick::centre(platform::display::Bitmap* image, double x, double y) {
    if (!image) return;
    image->setX(x - image->width() / 2);
    image->setY(y - image->height() / 2);
}

void Joystick::setJoystickImage(int id, bool outer, const std::string& name) {
    Joystick* j = get(id);
    if (!j) return;
    const std::string path = imagePath(name);
    // The image is loaded before the slot is touched, so a failed load leaves the previous image
    // and radius in place.
    AssetSource::Image data;
    try {
        data = Data::assets().image(path, true);
    } catch (const std::exception& e) {
        platform::trace("On-screen joystick " + std::to_string(id) + ": " + e.what());
        return;
    }
    if (!data) {
        platform::trace("On-screen joystick " + std::to_string(id) + ": no image \"" + path + "\"");
        return;
    }
    auto image = std::make_shared<platform::display::Bitmap>(data, platform::display::PixelSnapping::AUTO, true);
    auto& slot = outer ? j->outerImage : j->innerImage;
    platform::display::Sprite* root = Engine::current() ? Engine::current()->root : nullptr;
    // The old image has to leave the view before the slot is overwritten, while there is still a
    // pointer to remove it by.
    if (slot && slot->parent()) slot->parent()->removeChild(slot.get());
    slot = image;
    centre(image.get(), j->center.x, j->center.y);
    if (root) root->addChild(image);
    // An outer image 200 wide gives outerRadius 100; a knob 80 wide then gives innerRadius 100 -
    // 40 = 60. The difference, 40, is the travel placeKnob allows.
    if (outer)
        j->outerRadius = image->width() / 2;
    else
        j->innerRadius = j->outerRadius - image->width() / 2;
}

// The angle points from the press to the centre, which is why the capped position subtracts the
// cosine and sine. With a travel of 40, a press 20 away reports 0.5 and the knob follows it; a
// press 100 away reports 1 and the knob stops at 40.
void Joystick::placeKnob(double x, double y, double dist, double angle) {
    const double m = outerRadius - innerRadius;
    double d;
    double kx, ky;
    if (m <= 0) {
        // Equal radii leave the knob no travel: it stays centred, fully pushed when moved at all.
        kx = center.x, ky = center.y;
        d = 0;
        joystickDistance = dist > 0 ? 1 : 0;
    } else {
        if (dist > m) {
            kx = center.x - std::cos(angle) * m;
            ky = center.y - std::sin(angle) * m;
            d = m;
        } else {
            // The press is in stage coordinates and the images are in the view's, so the view
            // offset comes off.
            kx = x - viewOffsetX;
            ky = y - viewOffsetY;
            d = dist;
        }
        joystickDistance = d / m;
    }
    centre(innerImage.get(), kx, ky);
    // The half turn reverses the angle into the push direction and shifts its range to 0..360. A
    // push to the right gives 180 + 180 = 360, one downwards -90 + 180 = 90, and a press exactly
    // on the centre 180.
    joystickDirection = angle * 180 / std::numbers::pi + 180;
}

void Joystick::onBegin(double x, double y, int touchID) {
    // -1 means no touch holds the joystick. While one does, further touches are ignored, so a
    // second finger cannot take the knob over.
    if (joystickTouchID != -1) return;
    if (refused("onBegin", id, {x, y})) return;
    // Dividing by the screen scale brings the press into the units of center plus view offset: 300
    // at a scale of 2 becomes 150. A scale of zero is skipped, as dividing by it would give no
    // usable number.
    if (Engine::screenScaleX != 0) x /= Engine::screenScaleX;
    if (Engine::screenScaleY != 0) y /= Engine::screenScaleY;
    if (outerImage) outerImage->setAlpha(outerAlphaWhenPressed);
    if (innerImage) innerImage->setAlpha(innerAlphaWhenPressed);
    if (joystickType == fixedCenter) {
        const double dx = center.x + viewOffsetX - x, dy = center.y + viewOffsetY - y;
        const double dist = std::hypot(dx, dy);
        // The touch area is the circle of outerRadius, edge included. A press outside it leaves
        // the touch id at -1, so its later moves are ignored too.
        if (dist > outerRadius) return;
        placeKnob(x, y, dist, std::atan2(dy, dx));
        isPressed = true;
        joystickTouchID = touchID;
    } else {
        const auto& b = joystickBounds;
        if (x < b.x || x > b.x + b.width || y < b.y || y > b.y + b.height) return;
        isPressed = true;
        // The joystick jumps to the press, so the push starts at zero and onMove measures it from
        // this point.
        center = {x - viewOffsetX, y - viewOffsetY};
        centre(outerImage.get(), center.x, center.y);
        centre(innerImage.get(), center.x, center.y);
        if (hideWhenReleased) {
            if (outerImage) outerImage->setVisible(true);
            if (innerImage) innerImage->setVisible(true);
        }
        joystickTouchID = touchID;
    }
}

void Joystick::onMove(double x, double y, int touchID) {
    // Only the touch that claimed the joystick moves it. Before a press the id is -1, so plain
    // mouse movement, sent as touch 0, does nothing.
    if (touchID != joystickTouchID) return;
    if (refused("onMove", id, {x, y})) return;
    if (Engine::screenScaleX != 0) x /= Engine::screenScaleX;
    if (Engine::screenScaleY != 0) y /= Engine::screenScaleY;
    // hypot: the squares of a far press overflow where its distance does not.
    const double dx = center.x + viewOffsetX - x, dy = center.y + viewOffsetY - y;
    placeKnob(x, y, std::hypot(dx, dy), std::atan2(dy, dx));
}

void Joystick::onEnd(double, double, int touchID) {
    if (touchID != joystickTouchID) return;
    joystickTouchID = -1;
    isPressed = false;
    if (outerImage) {
        outerImage->setAlpha(outerAlphaWhenReleased);
        center = {outerImage->x() + outerRadius, outerImage->y() + outerRadius};
    }
    if (innerImage) innerImage->setAlpha(innerAlphaWhenReleased);
    centre(innerImage.get(), center.x, center.y);
    if (hideWhenReleased) {
        if (outerImage) outerImage->setVisible(false);
        if (innerImage) innerImage->setVisible(false);
    }
    // A released joystick reads as distance 0 and the default direction, not the last push.
    joystickDistance = 0;
    joystickDirection = joystickDefaultDirection;
}

void Joystick::setJoystickCenter(int id, double x, double y) {
    Joystick* j = get(id);
    if (!j || refused("setJoystickCenter", id, {x, y}, true)) return;
    j->center = {x * Engine::SCALE, y * Engine::SCALE};
    centre(j->outerImage.get(), j->center.x, j->center.y);
    centre(j->innerImage.get(), j->center.x, j->center.y);
}

double Joystick::getJoystickCenter(int id, bool xCoordinate) {
    Joystick* j = get(id);
    return j ? (xCoordinate ? j->center.x : j->center.y) / Engine::SCALE : 0;
}

void Joystick::setJoystickRadius(int id, bool outer, double radius) {
    Joystick* j = get(id);
    if (!j || refused("setJoystickRadius", id, {radius}, true)) return;
    const double r = radius * Engine::SCALE;
    if (outer && j->outerRadius != r)
        j->outerRadius = r;
    else if (j->innerRadius != r)
        j->innerRadius = r;
}

double Joystick::getJoystickRadius(int id, bool inner) {
    Joystick* j = get(id);
    return j ? (inner ? j->innerRadius : j->outerRadius) / Engine::SCALE : 0;
}

double Joystick::getJoystickDisDir(int id, bool distance) {
    Joystick* j = get(id);
    return j ? (distance ? j->joystickDistance : j->joystickDirection) : 0;
}

bool Joystick::isJoystickPressed(int id) {
    Joystick* j = get(id);
    return j && j->isPressed;
}

void Joystick::setDefaultDirection(int id, double direction) {
    Joystick* j = get(id);
    if (!j || refused("setDefaultDirection", id, {direction})) return;
    // The direction applies at once and again after each release; on a held joystick the next
    // onMove overwrites it.
    j->joystickDirection = j->joystickDefaultDirection = direction;
}

void Joystick::setJoystickAlpha(int id, bool outer, double alpha, bool released) {
    Joystick* j = get(id);
    if (!j || refused("setJoystickAlpha", id, {alpha})) return;
    auto& image = outer ? j->outerImage : j->innerImage;
    // The released alpha shows at once, while the pressed one is only stored and shows from the
    // next onBegin.
    if (released) {
        (outer ? j->outerAlphaWhenReleased : j->innerAlphaWhenReleased) = alpha;
        if (image) image->setAlpha(alpha);
    } else {
        (outer ? j->outerAlphaWhenPressed : j->innerAlphaWhenPressed) = alpha;
    }
}

void Joystick::alwaysHideRJ(int id) {
    Joystick* j = get(id);
    if (!j) return;
    // The flag makes onEnd hide the images again after each release, and lets a showWherePressed
    // joystick show them when pressed.
    j->hideWhenReleased = true;
    if (j->outerImage) j->outerImage->setVisible(false);
    if (j->innerImage) j->innerImage->setVisible(false);
}

void Joystick::setTouchRegionForRJ(int id, double x, double y, double width, double height) {
    Joystick* j = get(id);
    if (!j || j->joystickType != showWherePressed) return;
    if (refused("setTouchRegionForRJ", id, {x, y, width, height}, true)) return;
    j->joystickBounds = {x * Engine::SCALE + viewOffsetX, y * Engine::SCALE + viewOffsetY, width * Engine::SCALE,
                         height * Engine::SCALE};
}

double Joystick::getTouchRegionPropertyForRJ(int id, int property) {
    Joystick* j = get(id);
    if (!j || j->joystickType != showWherePressed) return 0;
    const auto& b = j->joystickBounds;
    switch (property) {
        case 1: return b.x - viewOffsetX;
        case 2: return b.y - viewOffsetY;
        case 3: return b.width / Engine::SCALE;
        default: return b.height / Engine::SCALE;
    }
}

void Joystick::resetStatics() {
    // Clearing the map destroys the joysticks, which unsubscribes them. With the flag down, the
    // next start reads the view offsets afresh.
    joystickMap().clear();
    viewOffsetX = viewOffsetY = 0;
    initialized = false;
}

}  // namespace velmora
