#pragma once
// Object: the base of every engine object that script values may refer to
// (actors, behaviours, regions, tweens handed to scripts...).
//
// Ownership: every object has exactly one owner (the engine, a manager, a
// member); nobody else keeps it alive. References that may outlive the object
// (a value in a list attribute, a timed task bound to an actor, a behaviour's
// actor field) are weak: they share a small "cell" with the object, and the
// object's destructor clears the cell. A dead reference is detected on use
// (get() returns nullptr, a Value holding it reads as null), never
// dereferenced. The cell is made on the first ref() only, so objects that are
// never referenced cost nothing beyond one pointer.
//
// Copying an object gives the copy a new identity: references keep pointing
// at the original.
//
// An ObjectRef may also be "owning" (made with ObjectRef::owning from a
// shared_ptr): then it keeps the object alive, for script-made data objects
// that have no other owner.
#include <memory>
#include <string>

namespace velmora {

class Object;
class ObjectRef;

namespace detail {
struct ObjectCell {
    Object* object;
};
}  // namespace detail

class Object {
public:
    Object() noexcept = default;
    Object(const Object&) noexcept {}
    Object& operator=(const Object&) noexcept { return *this; }
    virtual ~Object();

    // A weak reference to this object.
    ObjectRef ref();

    // The text form of the object in script values.
    virtual std::string toString() const;

private:
    friend class ObjectRef;
    template <class T>
    friend class Ref;
    std::shared_ptr<detail::ObjectCell> cell_;
};

class ObjectRef {
public:
    ObjectRef() noexcept = default;
    // A reference that keeps the object alive as long as it exists.
    static ObjectRef owning(std::shared_ptr<Object> object);

    // The object, or nullptr when there is none or it is gone.
    Object* get() const noexcept { return cell_ ? cell_->object : nullptr; }
    template <class T>
    T* as() const noexcept {
        return dynamic_cast<T*>(get());
    }
    bool alive() const noexcept { return get() != nullptr; }
    explicit operator bool() const noexcept { return alive(); }
    bool isOwning() const noexcept { return owner_ != nullptr; }

    // Identity: the same object (even when it is gone since).
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) noexcept { return a.cell_ == b.cell_; }
    // A key that stays the same for the life of the reference.
    const void* identity() const noexcept { return cell_.get(); }

private:
    friend class Object;
    template <class T>
    friend class Ref;
    explicit ObjectRef(std::shared_ptr<detail::ObjectCell> cell) noexcept : cell_(std::move(cell)) {}
    std::shared_ptr<detail::ObjectCell> cell_;
    std::shared_ptr<Object> owner_;
};

// A typed weak reference: checked on every use, without a cast.
template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* object) {
        if (object) {
            Object* base = object;
            base->ref();  // makes the cell
            cell_ = base->cell_;
            ptr_ = object;
        }
    }
    Ref(T& object) : Ref(&object) {}

    T* get() const noexcept { return cell_ && cell_->object ? ptr_ : nullptr; }
    T* operator->() const noexcept { return get(); }
    explicit operator bool() const noexcept { return get() != nullptr; }
    // Whether a reference was ever set (it may be dead now).
    bool bound() const noexcept { return cell_ != nullptr; }
    ObjectRef untyped() const { return ObjectRef(cell_); }

    friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.cell_ == b.cell_; }

private:
    std::shared_ptr<detail::ObjectCell> cell_;
    T* ptr_ = nullptr;
};

}  // namespace velmora
