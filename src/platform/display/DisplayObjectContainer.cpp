/*
 * Keeps the ordered child list and each child's parent pointer in agreement, and tells listeners
 * when objects join or leave. Adding links the child first and then sends its events; removing
 * sends the events first and unlinks last, so in both cases listeners start out seeing the child
 * in its place. Listeners may change the tree, so the code checks parents and indexes again after
 * dispatching. Bounds and hit tests recurse through the children, later children lying on top.
 */
#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/Trace.h"
#include "platform/display/Stage.h"

namespace platform::display {

namespace {

// Every object of the subtree, parents before children.
void collect(const std::shared_ptr<DisplayObject>& o, std::vector<std::shared_ptr<DisplayObject>>& out) {
    out.push_back(o);
    if (o->isContainer())
        for (const auto& c : static_cast<DisplayObjectContainer&>(*o).children()) collect(c, out);
}

void broadcast(const std::shared_ptr<DisplayObject>& subtree, const std::string& type) {
    // The subtree is copied before the first dispatch, so listeners can change child lists without
    // upsetting the loop, and the shared pointers keep every object alive until its turn. An
    // object taken out meanwhile still gets its event.
    std::vector<std::shared_ptr<DisplayObject>> all;
    collect(subtree, all);
    for (auto& o : all) {
        if (!o->hasEventListener(type)) continue;
        Event e(type);
        o->dispatchEvent(e);
    }
}

// The last argument is the highest allowed index, not a count: insertion passes numChildren(), the
// other callers numChildren() - 1.
std::string indexMessage(const char* op, int index, int size) {
    return std::string(op) + ": index " + std::to_string(index) + " is outside 0.." + std::to_string(size);
}

}  // namespace

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children held elsewhere outlive the container and must not keep a dangling back pointer.
    for (auto& c : children_) c->parent_ = nullptr;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child) {
    if (!child) {
        trace("addChild with a null child: ignored");
        return nullptr;
    }
    int index = numChildren();
    // Re-adding a child moves it to the end, and its own slot does not count: among three children
    // the last index is 2, while a new child goes in at 3.
    if (child->parent_ == this) --index;
    return addChildAt(std::move(child), index);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    if (!child) {
        trace("addChildAt with a null child: ignored");
        return nullptr;
    }
    // A cycle would make every walk up the parents endless, among them root, contentToRoot and
    // contains.
    if (child.get() == this || (child->isContainer() && static_cast<DisplayObjectContainer&>(*child).contains(this)))
        throw std::invalid_argument("addChild: an object cannot be added to itself or to one of its descendants");
    if (child->kind() == DisplayKind::STAGE) throw std::invalid_argument("addChild: the stage cannot be a child");
    if (child->parent_ == this) {
        if (index < 0 || index >= numChildren()) throw std::out_of_range(indexMessage("addChildAt", index, numChildren() - 1));
        // Moving within the same container only reorders the list and sends no events.
        setChildIndex(child.get(), index);
        return child;
    }
    if (index < 0 || index > numChildren()) throw std::out_of_range(indexMessage("addChildAt", index, numChildren()));
    if (child->parent_) {
        // The child leaves its old parent with the full set of removal events before it is linked
        // here, so it is never in two lists.
        child->parent_->removeChild(child.get());
        index = std::min(index, numChildren());  // listeners of the removal may have changed this list
    }
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    Event added(Event::ADDED, true);
    child->dispatchEvent(added);
    // A listener of the added event may already have taken the child away again, in which case the
    // stage event would be false.
    if (stage() && child->parent_ == this) broadcast(child, Event::ADDED_TO_STAGE);
    return child;
}

void DisplayObjectContainer::detach(int index) {
    // This copy keeps the child alive past the erase, so that its parent pointer can still be
    // cleared.
    auto child = children_[index];
    children_.erase(children_.begin() + index);
    child->parent_ = nullptr;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const DisplayObject* child) {
    int index = getChildIndex(child);
    if (index < 0) {
        trace(child ? "removeChild: the object is not a child of this container" : "removeChild with a null child");
        return nullptr;
    }
    return removeChildAt(index);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) throw std::out_of_range(indexMessage("removeChildAt", index, numChildren() - 1));
    // Holds the child through the events and for the caller, even if the list had the last
    // reference.
    std::shared_ptr<DisplayObject> child = children_[index];
    // Sent while the child is still linked, because bubbling follows its parent pointers.
    Event removed(Event::REMOVED, true);
    child->dispatchEvent(removed);
    if (stage() && child->parent_ == this) broadcast(child, Event::REMOVED_FROM_STAGE);
    // Listeners may have moved or removed the child meanwhile (usually it is
    // still where it was: no search through the children).
    const int now = index < numChildren() && children_[index] == child ? index : getChildIndex(child.get());
    // A negative index means a listener has already removed the child, so there is nothing left to
    // detach.
    if (now >= 0) detach(now);
    return child;
}

void DisplayObjectContainer::removeChildren(int beginIndex, int endIndex) {
    beginIndex = std::max(beginIndex, 0);
    // Both ends are inclusive and clamped: with five children, 2 to 99 removes 4, 3 and 2. An
    // empty container gives an end of -1 and no pass.
    endIndex = std::min(endIndex, numChildren() - 1);
    // Going from the top down leaves the lower indexes unchanged, and the inner test covers
    // listeners that shorten the list.
    for (int i = endIndex; i >= beginIndex; --i)
        if (i < numChildren()) removeChildAt(i);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[index];
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(const std::string& name) const {
    for (const auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    // The parent check turns away null and foreign objects without a search.
    if (!child || child->parent_ != this) return -1;
    for (int i = 0; i < numChildren(); ++i)
        if (children_[i].get() == child) return i;
    return -1;
}

void DisplayObjectContainer::setChildIndex(const DisplayObject* child, int index) {
    int from = getChildIndex(child);
    if (from < 0) throw std::invalid_argument("setChildIndex: the object is not a child of this container");
    if (index < 0 || index >= numChildren()) throw std::out_of_range(indexMessage("setChildIndex", index, numChildren() - 1));
    if (from == index) return;
    auto c = children_[from];
    children_.erase(children_.begin() + from);
    // The index counts after the removal: moving A to 2 in A, B, C gives B, C, A.
    children_.insert(children_.begin() + index, std::move(c));
}

void DisplayObjectContainer::swapChildren(const DisplayObject* a, const DisplayObject* b) {
    int ia = getChildIndex(a), ib = getChildIndex(b);
    if (ia < 0 || ib < 0) throw std::invalid_argument("swapChildren: both objects must be children of this container");
    std::swap(children_[ia], children_[ib]);
}

void DisplayObjectContainer::swapChildrenAt(int a, int b) {
    if (a < 0 || a >= numChildren()) throw std::out_of_range(indexMessage("swapChildrenAt", a, numChildren() - 1));
    if (b < 0 || b >= numChildren()) throw std::out_of_range(indexMessage("swapChildrenAt", b, numChildren() - 1));
    std::swap(children_[a], children_[b]);
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    // The walk starts at the object itself, so a container contains itself; null gives false.
    for (const DisplayObject* o = object; o; o = o->parent_)
        if (o == this) return true;
    return false;
}

Rectangle DisplayObjectContainer::boundsThrough(const Matrix& contentToTarget) const {
    if (scrollRect()) return contentToTarget.transformRect(*scrollRect());
    Rectangle r = contentToTarget.transformRect(contentBounds());
    for (const auto& c : children_) {
        // Each child expects a matrix from its own content to the target, so its step to this
        // container comes first. Invisible children count towards the bounds too.
        Matrix m = c->contentToParent();
        m.concat(contentToTarget);
        r = r.unionWith(c->boundsThrough(m));
    }
    return r;
}

bool DisplayObjectContainer::hitTestLocal(const Point& local, const Point& global, bool ignoreVisibility) const {
    if (!passesClip(local, global, ignoreVisibility)) return false;
    if (hitTestContent(local.x, local.y)) return true;
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        const auto& c = *it;
        // The inverse includes the child's scrollRect shift, so the point arrives in its content
        // coordinates.
        Point cl = c->contentToParent().inverted().transformPoint(local);
        // Children are tested with false even when this container serves as a mask, so its hidden
        // children add nothing to the masked area.
        if (c->hitTestLocal(cl, global, false)) return true;
    }
    return false;
}

}  // namespace platform::display
