#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/display/BitmapFilter.h"
#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/EventDispatcher.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

namespace platform::display {

class DisplayObjectContainer;
class Stage;

// What a display object is, for the renderer's dispatch without casts.
enum class DisplayKind { OBJECT, CONTAINER, SPRITE, STAGE, SHAPE, BITMAP, TILEMAP };

// A node of the display tree. Objects are owned by shared_ptr (make them
// with std::make_shared); a container owns its children, and a child's
// parent is a plain back pointer cleared on removal.
//
// Coordinates: the matrix maps the object's frame to its parent's content
// coordinates. With a scrollRect the object shows the part scrollRect of
// its content at its frame's origin, clipped to the rectangle's size; the
// "local" coordinates of the operations below are content coordinates.
//
// A plain DisplayObject with a "renderOpenGL" listener draws itself: the
// renderer dispatches a RenderEvent to it in drawing order.
class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject() : DisplayObject(DisplayKind::OBJECT) {}
    ~DisplayObject() override;

    DisplayKind kind() const { return kind_; }
    bool isContainer() const {
        return kind_ == DisplayKind::CONTAINER || kind_ == DisplayKind::SPRITE || kind_ == DisplayKind::STAGE;
    }

    double x() const { return x_; }
    double y() const { return y_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    // Degrees, -180..180.
    double rotation() const { return rotation_; }
    double alpha() const { return alpha_; }
    bool visible() const { return visible_; }
    const std::string& name() const { return name_; }
    void setX(double v);
    void setY(double v);
    void setScaleX(double v);
    void setScaleY(double v);
    void setRotation(double degrees);
    void setAlpha(double v) { alpha_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
    void setVisible(bool v) { visible_ = v; }
    void setName(std::string n) { name_ = std::move(n); }

    // Width and height of the bounds in the parent's coordinates. Setting
    // one changes the scale; an object without extent keeps its scale.
    virtual double width() const;
    virtual double height() const;
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    // The local transform. Setting it keeps it exactly (skew included) and
    // derives x, y, scale and rotation from it.
    const Matrix& matrix() const { return matrix_; }
    void setMatrix(const Matrix& m);
    // Frame -> root coordinates.
    Matrix concatenatedMatrix() const;
    // Content -> root coordinates (the scrollRect shift included).
    Matrix contentToRoot() const;
    // Content -> parent's content coordinates.
    Matrix contentToParent() const;

    const ColorTransform& colorTransform() const { return colorTransform_; }
    void setColorTransform(const ColorTransform& ct) { colorTransform_ = ct; }

    const std::optional<Rectangle>& scrollRect() const { return scrollRect_; }
    void setScrollRect(std::optional<Rectangle> r) { scrollRect_ = r; }
    const std::shared_ptr<DisplayObject>& mask() const { return mask_; }
    // Only the parts of this object under the mask's content (at the mask's
    // own place on the root) are drawn; a mask is not drawn itself.
    void setMask(std::shared_ptr<DisplayObject> m);
    bool isMask() const { return maskedCount_ > 0; }
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode m) { blendMode_ = m; }
    // The list is copied; later changes to the caller's list do not apply.
    const FilterList& filters() const { return filters_; }
    void setFilters(FilterList f) { filters_ = std::move(f); }
    bool cacheAsBitmap() const { return cacheAsBitmap_; }
    void setCacheAsBitmap(bool v) { cacheAsBitmap_ = v; }

    DisplayObjectContainer* parent() const { return parent_; }
    // The topmost ancestor (this when it has no parent).
    DisplayObject* root();
    const DisplayObject* root() const;
    // The stage this object is on, or null.
    Stage* stage() const;

    // Bounds in the content coordinates of target (null: root coordinates).
    Rectangle getBounds(const DisplayObject* targetSpace) const;
    Point localToGlobal(const Point& local) const;
    Point globalToLocal(const Point& global) const;
    // (x, y) in root coordinates. Without shapeFlag the bounds are tested,
    // with it the drawn content of visible objects, clipped by scrollRects
    // and masks.
    bool hitTestPoint(double x, double y, bool shapeFlag = false) const;
    bool hitTestObject(const DisplayObject& other) const;
    // The stage's mouse position in local coordinates (0 off the stage).
    double mouseX() const;
    double mouseY() const;

    // Dispatches to this object and, for bubbling events, to its ancestors.
    bool dispatchEvent(Event& event) override;

    // Local bounds of the object's own content, children excluded.
    virtual Rectangle contentBounds() const { return {}; }
    // Whether the own content covers the local point.
    virtual bool hitTestContent(double, double) const { return false; }

    std::shared_ptr<DisplayObject> sharedFromThis() { return shared_from_this(); }

    // How many display objects other than stages listen for "enterFrame"
    // now: the stage skips its walk of the tree when none does.
    static std::size_t enterFrameListeners() { return enterFrameListeners_; }

    // Bounds of content and children mapped through contentToTarget
    // (the scrollRect, when set, stands for both).
    virtual Rectangle boundsThrough(const Matrix& contentToTarget) const;

protected:
    explicit DisplayObject(DisplayKind kind) : kind_(kind) {}
    // local: content coordinates; global: the same point in root coordinates.
    virtual bool hitTestLocal(const Point& local, const Point& global, bool ignoreVisibility) const;
    // The checks shared by every kind: visibility, scrollRect, mask.
    bool passesClip(const Point& local, const Point& global, bool ignoreVisibility) const;
    void listeningChanged(const std::string& type, bool listening) override;

private:
    friend class DisplayObjectContainer;
    void rebuildMatrix();

    DisplayKind kind_;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true;
    bool cacheAsBitmap_ = false;
    std::string name_;
    Matrix matrix_;
    ColorTransform colorTransform_;
    std::optional<Rectangle> scrollRect_;
    std::shared_ptr<DisplayObject> mask_;
    int maskedCount_ = 0;
    BlendMode blendMode_ = BlendMode::NORMAL;
    FilterList filters_;
    DisplayObjectContainer* parent_ = nullptr;
    static std::size_t enterFrameListeners_;
};

}  // namespace platform::display
