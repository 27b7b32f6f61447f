/*
 * Keeps an object's position, scale and rotation in step with its matrix, and chains the matrices
 * up the parents to relate content, parent and root coordinates. Bounds, hit tests and mouse
 * positions all rest on that chain or its inverse. Events run on the target first and then along
 * its ancestors. Two counts are kept by hand, the objects using a mask and the objects listening
 * for enterFrame, so each increment needs its matching decrement, in the destructor too.
 */
#include "platform/display/DisplayObject.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/Trace.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"

namespace platform::display {

std::size_t DisplayObject::enterFrameListeners_ = 0;

DisplayObject::~DisplayObject() {
    // mask_ still holds a reference here, so the mask is alive while its count drops.
    if (mask_) --mask_->maskedCount_;
    if (kind_ != DisplayKind::STAGE && hasEventListener(Event::ENTER_FRAME)) --enterFrameListeners_;
}

// The destructor takes off one per object, not one per listener, so the count balances only if
// this is called once when a type gains its first listener and once when it loses its last.
void DisplayObject::listeningChanged(const std::string& type, bool listening) {
    if (kind_ == DisplayKind::STAGE || type != Event::ENTER_FRAME) return;
    if (listening)
        ++enterFrameListeners_;
    else
        --enterFrameListeners_;
}

// Builds the matrix from scale, rotation and position alone, so a skew given through setMatrix is
// lost at the next change of scale or rotation.
void DisplayObject::rebuildMatrix() {
    double r = rotation_ * std::numbers::pi / 180.0;
    double cs = std::cos(r), sn = std::sin(r);
    // Exact values for the quarter turns keep pixel-aligned drawing exact.
    if (rotation_ == 0) { cs = 1; sn = 0; }
    else if (rotation_ == 90) { cs = 0; sn = 1; }
    else if (rotation_ == -90) { cs = 0; sn = -1; }
    else if (rotation_ == 180) { cs = -1; sn = 0; }
    // Scale comes before rotation: scaleX 2 at 90 degrees gives a = 0 and b = 2, so the object's x
    // axis points down the parent's y axis at double length.
    matrix_ = Matrix(scaleX_ * cs, scaleX_ * sn, -scaleY_ * sn, scaleY_ * cs, x_, y_);
}

// Only the translation is patched, which keeps a skewed matrix intact when the object moves.
void DisplayObject::setX(double v) { x_ = v; matrix_.tx = v; }
void DisplayObject::setY(double v) { y_ = v; matrix_.ty = v; }
void DisplayObject::setScaleX(double v) { scaleX_ = v; rebuildMatrix(); }
void DisplayObject::setScaleY(double v) { scaleY_ = v; rebuildMatrix(); }

void DisplayObject::setRotation(double degrees) {
    if (!std::isfinite(degrees)) {
        trace("rotation must be a finite number: ignored");
        return;
    }
    // fmod keeps the sign, so one correction is enough to reach the range above -180 up to 180:
    // 270 becomes -90, and -180 becomes 180.
    double r = std::fmod(degrees, 360.0);
    if (r > 180) r -= 360;
    else if (r <= -180) r += 360;
    rotation_ = r;
    rebuildMatrix();
}

void DisplayObject::setMatrix(const Matrix& m) {
    matrix_ = m;
    x_ = m.tx;
    y_ = m.ty;
    if (m.b == 0 && m.c == 0 && m.a > 0) {
        // Unrotated (every moving actor without an angle, every frame): the
        // same values as below without hypot and atan2; rotation keeps b's
        // sign of zero as atan2 does.
        scaleX_ = m.a;
        scaleY_ = m.determinant() < 0 ? -std::fabs(m.d) : std::fabs(m.d);
        rotation_ = m.b;
        return;
    }
    scaleX_ = std::hypot(m.a, m.b);
    scaleY_ = std::hypot(m.c, m.d);
    // A mirrored matrix puts the flip into scaleY. With a = -1 and d = 1 this gives scaleX 1,
    // scaleY -1 and rotation 180, from which rebuildMatrix makes the same matrix again.
    if (m.determinant() < 0) scaleY_ = -scaleY_;
    rotation_ = (m.a == 0 && m.b == 0) ? 0 : std::atan2(m.b, m.a) * 180.0 / std::numbers::pi;
}

Matrix DisplayObject::contentToParent() const {
    if (!scrollRect_) return matrix_;
    // The shift must come before the object's own matrix: with a scrollRect at x = 10 and the
    // object at x = 50, content x 10 lands on 50.
    Matrix m(1, 0, 0, 1, -scrollRect_->x, -scrollRect_->y);
    m.concat(matrix_);
    return m;
}

Matrix DisplayObject::contentToRoot() const {
    Matrix m = contentToParent();
    for (const DisplayObject* p = parent_; p; p = p->parent_) m.concat(p->contentToParent());
    return m;
}

Matrix DisplayObject::concatenatedMatrix() const {
    // Starts from the plain matrix, so this object's own scrollRect shift is left out, while those
    // of its ancestors count.
    Matrix m = matrix_;
    for (const DisplayObject* p = parent_; p; p = p->parent_) m.concat(p->contentToParent());
    return m;
}

void DisplayObject::setMask(std::shared_ptr<DisplayObject> m) {
    if (m.get() == this) {
        trace("an object cannot mask itself: mask not set");
        return;
    }
    // The old mask is released before the new one is counted, so setting the same mask again goes
    // from 1 to 0 and back to 1. A null m just clears the mask.
    if (mask_) --mask_->maskedCount_;
    mask_ = std::move(m);
    if (mask_) ++mask_->maskedCount_;
}

DisplayObject* DisplayObject::root() {
    DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

const DisplayObject* DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

Stage* DisplayObject::stage() const {
    const DisplayObject* r = root();
    return r->kind_ == DisplayKind::STAGE ? static_cast<Stage*>(const_cast<DisplayObject*>(r)) : nullptr;
}

Rectangle DisplayObject::boundsThrough(const Matrix& contentToTarget) const {
    // The scrollRect is taken whole, even where the content is smaller than it.
    if (scrollRect_) return contentToTarget.transformRect(*scrollRect_);
    return contentToTarget.transformRect(contentBounds());
}

Rectangle DisplayObject::getBounds(const DisplayObject* target) const {
    Matrix m = contentToRoot();
    // Goes up to the root and back down into the target's content, so the two objects need not be
    // ancestor and descendant.
    if (target) m.concat(target->contentToRoot().inverted());
    return boundsThrough(m);
}

double DisplayObject::width() const { return boundsThrough(contentToParent()).width; }
double DisplayObject::height() const { return boundsThrough(contentToParent()).height; }

void DisplayObject::setWidth(double w) {
    double current = width();
    // Guards the division below, and the negated test catches a NaN extent as well.
    if (!(current > 0)) {
        if (w != 0) trace("width of an object without extent cannot be set: ignored");
        return;
    }
    // An unrotated object 50 wide at scale 1 gets scale 2 for a width of 100.
    setScaleX(scaleX_ * w / current);
}

void DisplayObject::setHeight(double h) {
    double current = height();
    if (!(current > 0)) {
        if (h != 0) trace("height of an object without extent cannot be set: ignored");
        return;
    }
    setScaleY(scaleY_ * h / current);
}

Point DisplayObject::localToGlobal(const Point& p) const { return contentToRoot().transformPoint(p); }
Point DisplayObject::globalToLocal(const Point& p) const { return contentToRoot().inverted().transformPoint(p); }

bool DisplayObject::passesClip(const Point& local, const Point& global, bool ignoreVisibility) const {
    if (!ignoreVisibility && !visible_) return false;
    if (scrollRect_ && !scrollRect_->containsPoint(local)) return false;
    if (mask_) {
        // The mask may sit anywhere in the tree, so the point is converted afresh from root
        // coordinates. Passing true lets a mask that is itself invisible still clip.
        Point ml = mask_->globalToLocal(global);
        if (!mask_->hitTestLocal(ml, global, true)) return false;
    }
    return true;
}

bool DisplayObject::hitTestLocal(const Point& local, const Point& global, bool ignoreVisibility) const {
    return passesClip(local, global, ignoreVisibility) && hitTestContent(local.x, local.y);
}

bool DisplayObject::hitTestPoint(double x, double y, bool shapeFlag) const {
    // The bounds test looks at neither visibility nor masks.
    if (!shapeFlag) return getBounds(nullptr).contains(x, y);
    Point g(x, y);
    return hitTestLocal(globalToLocal(g), g, false);
}

bool DisplayObject::hitTestObject(const DisplayObject& other) const {
    return getBounds(nullptr).intersects(other.getBounds(nullptr));
}

double DisplayObject::mouseX() const {
    Stage* s = stage();
    return s ? globalToLocal(s->mousePosition()).x : 0;
}

double DisplayObject::mouseY() const {
    Stage* s = stage();
    return s ? globalToLocal(s->mousePosition()).y : 0;
}

bool DisplayObject::dispatchEvent(Event& event) {
    // Keep this object and the bubbling path alive while listeners run:
    // a listener may remove any of them from the tree.
    std::shared_ptr<DisplayObject> self = weak_from_this().lock();
    std::vector<DisplayObject*> path;
    std::vector<std::shared_ptr<DisplayObject>> holders;
    if (event.bubbles()) {
        // The path is fixed before any listener runs, so ancestors at the time of dispatch still
        // get the event if a listener moves the object.
        for (DisplayObject* p = parent_; p; p = p->parent_) {
            path.push_back(p);
            if (auto h = p->weak_from_this().lock()) holders.push_back(std::move(h));
        }
    }
    event.target_ = this;
    event.phase_ = Event::Phase::AT_TARGET;
    invokeListeners(event);
    for (DisplayObject* p : path) {
        // Checked between objects only; what a stop does to the remaining listeners of one object
        // is up to invokeListeners.
        if (event.propagationStopped()) break;
        event.phase_ = Event::Phase::BUBBLING;
        p->invokeListeners(event);
    }
    // target_ stays set, so the caller can still read it after the dispatch.
    event.currentTarget_ = nullptr;
    event.phase_ = Event::Phase::NONE;
    return !event.isDefaultPrevented();
}

}  // namespace platform::display
