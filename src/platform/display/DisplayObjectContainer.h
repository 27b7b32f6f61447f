#pragma once
#include <climits>
#include <memory>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform::display {

// A display object with ordered children, drawn first to last. Index errors
// (an index outside the children, a child of another parent) throw
// std::out_of_range or std::invalid_argument, as they are programming errors.
class DisplayObjectContainer : public DisplayObject {
public:
    DisplayObjectContainer() : DisplayObjectContainer(DisplayKind::CONTAINER) {}
    ~DisplayObjectContainer() override;

    // Adds on top; a child of another container (or of this one) is moved.
    // Adding this object or one of its ancestors throws.
    std::shared_ptr<DisplayObject> addChild(std::shared_ptr<DisplayObject> child);
    std::shared_ptr<DisplayObject> addChildAt(std::shared_ptr<DisplayObject> child, int index);
    // Returns the removed child; a null or foreign object is traced and null returned.
    std::shared_ptr<DisplayObject> removeChild(const DisplayObject* child);
    std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child) { return removeChild(child.get()); }
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    // Removes children [begin, end] (inclusive, clamped to the children).
    void removeChildren(int beginIndex = 0, int endIndex = INT_MAX);
    // Null outside the children.
    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    std::shared_ptr<DisplayObject> getChildByName(const std::string& name) const;
    // -1 when it is not a child.
    int getChildIndex(const DisplayObject* child) const;
    int getChildIndex(const std::shared_ptr<DisplayObject>& child) const { return getChildIndex(child.get()); }
    void setChildIndex(const DisplayObject* child, int index);
    void setChildIndex(const std::shared_ptr<DisplayObject>& child, int index) { setChildIndex(child.get(), index); }
    void swapChildren(const DisplayObject* a, const DisplayObject* b);
    void swapChildrenAt(int a, int b);
    int numChildren() const { return static_cast<int>(children_.size()); }
    // This object or one of its descendants.
    bool contains(const DisplayObject* object) const;
    bool contains(const std::shared_ptr<DisplayObject>& object) const { return contains(object.get()); }
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }

    Rectangle boundsThrough(const Matrix& contentToTarget) const override;

protected:
    explicit DisplayObjectContainer(DisplayKind kind) : DisplayObject(kind) {}
    bool hitTestLocal(const Point& local, const Point& global, bool ignoreVisibility) const override;

private:
    void detach(int index);
    std::vector<std::shared_ptr<DisplayObject>> children_;
    bool mouseEnabled_ = true;
    bool mouseChildren_ = true;
};

}  // namespace platform::display
