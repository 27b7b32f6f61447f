/*
 * Carries one event's type, its flags and the state of its dispatch to the listeners. Type,
 * bubbling and cancelability are set at construction and have no setters. Listeners answer through
 * the stop and prevent methods, which raise flags, and the dispatching code reads those flags back
 * after a call. No method here lowers a flag once it is raised.
 */
#pragma once
#include <string>

namespace platform::display {

class EventDispatcher;

// A string-typed event. Subclasses add their data (mouse, keyboard, ...).
// The dispatcher fills in target, currentTarget and phase.
class Event {
public:
    enum class Phase { NONE = 0, CAPTURING = 1, AT_TARGET = 2, BUBBLING = 3 };

    // Types are compared as whole strings, case included, so listeners and senders should share
    // these constants: a misspelt literal compiles and simply matches no listener.
    static inline const std::string ACTIVATE = "activate";
    static inline const std::string ADDED = "added";
    static inline const std::string ADDED_TO_STAGE = "addedToStage";
    static inline const std::string COMPLETE = "complete";
    static inline const std::string DEACTIVATE = "deactivate";
    static inline const std::string ENTER_FRAME = "enterFrame";
    static inline const std::string FULLSCREEN = "fullScreen";
    static inline const std::string REMOVED = "removed";
    static inline const std::string REMOVED_FROM_STAGE = "removedFromStage";
    static inline const std::string RENDER_OPENGL = "renderOpenGL";
    static inline const std::string RESIZE = "resize";

    explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
        : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}
    virtual ~Event() = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    bool cancelable() const { return cancelable_; }
    // Valid only while the event is being dispatched.
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }
    Phase eventPhase() const { return phase_; }

    void stopPropagation() { stopPropagation_ = true; }
    // Raises both flags, so code that tests propagationStopped() alone sees an immediate stop as
    // well.
    void stopImmediatePropagation() { stopPropagation_ = stopImmediate_ = true; }
    // Without cancelable_ the call has no effect, and dispatchEvent() still returns true.
    void preventDefault() { if (cancelable_) defaultPrevented_ = true; }
    bool isDefaultPrevented() const { return defaultPrevented_; }
    bool propagationStopped() const { return stopPropagation_; }
    bool immediatePropagationStopped() const { return stopImmediate_; }

private:
    // The friends write target_, currentTarget_ and phase_ directly; listeners get getters and no
    // setters for them.
    friend class EventDispatcher;
    friend class DisplayObject;
    std::string type_;
    bool bubbles_;
    bool cancelable_;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    Phase phase_ = Phase::NONE;
    bool stopPropagation_ = false;
    bool stopImmediate_ = false;
    bool defaultPrevented_ = false;
};

}  // namespace platform::display
