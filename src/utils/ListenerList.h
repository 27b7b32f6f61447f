#pragma once
// ListenerList: a list of listeners (callbacks with identity) and the one
// dispatch rule every dispatcher of the engine follows.
//
// Every listener receives the event's arguments followed by the list it was
// found in, so that it can remove itself (list.remove(list.current())) or
// others. Listeners are removed by identity: add() returns a Handle, and the
// same Handle may be added to several lists.
//
// Dispatch walks by index, reading the length before every call:
//   - after a call the index advances only when the listener just called is
//     still in the list, so a listener that removed itself does not make the
//     walk skip the one that moved into its place;
//   - listeners appended during the walk are called in the same walk;
//   - a TextError raised by a listener is written to the trace log with the
//     dispatching operation's source position, and the walk goes on with the
//     same "still in the list" test (a listener that removed itself and then
//     raised does not make the walk skip the next one); a null listener
//     raises the text error "Null Function Pointer" the same way;
//   - any other exception ends the walk and propagates.
// A listener may even destroy the list being walked: the walk then ends
// after that call, without touching the list again.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Trace.h"
#include "utils/TextError.h"

namespace velmora {

template <class... Args>
class ListenerList {
public:
    using Function = std::function<void(Args..., ListenerList&)>;
    struct Listener {
        explicit Listener(Function f) : function(std::move(f)) {}
        Function function;
    };
    using Handle = std::shared_ptr<Listener>;

    ListenerList() = default;
    explicit ListenerList(platform::SourcePos tracePosition) : tracePosition_(std::move(tracePosition)) {}
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;
    ~ListenerList() {
        for (Walk* w = walking_; w; w = w->outer) w->listAlive = false;
    }

    // Appends a new listener and returns its identity.
    Handle add(Function function) {
        items_.push_back(std::make_shared<Listener>(std::move(function)));
        return items_.back();
    }
    // Appends an existing listener (the same identity can be in several lists,
    // or twice in one).
    void add(Handle listener) { items_.push_back(std::move(listener)); }

    // Removes the first occurrence; whether it was there.
    bool remove(const Handle& listener) {
        std::ptrdiff_t i = indexOf(listener);
        if (i < 0) return false;
        items_.erase(items_.begin() + i);
        return true;
    }
    std::ptrdiff_t indexOf(const Handle& listener) const {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == listener) return static_cast<std::ptrdiff_t>(i);
        return -1;
    }
    bool contains(const Handle& listener) const { return indexOf(listener) >= 0; }
    std::size_t size() const noexcept { return items_.size(); }
    bool empty() const noexcept { return items_.empty(); }
    void clear() noexcept { items_.clear(); }
    const std::vector<Handle>& items() const noexcept { return items_; }

    // The listener that the innermost running walk over this list is calling
    // (null outside a walk).
    const Handle& current() const noexcept { return current_; }

    const platform::SourcePos& tracePosition() const noexcept { return tracePosition_; }
    void setTracePosition(platform::SourcePos position) { tracePosition_ = std::move(position); }

    // Calls every listener with the arguments and this list; caught text
    // errors are traced at the list's trace position.
    void dispatch(const Args&... args) { dispatchAt(tracePosition_, args...); }

    // The same, tracing caught text errors at the given position.
    void dispatchAt(const platform::SourcePos& position, const Args&... args) {
        Walk walk{walking_};
        walking_ = &walk;
        std::size_t i = 0;
        while (i < items_.size()) {
            Handle listener = items_[i];  // keeps it alive through its own removal
            Handle outer = std::exchange(current_, listener);
            try {
                if (!listener || !listener->function) throw TextError("Null Function Pointer");
                listener->function(args..., *this);
            } catch (const TextError& e) {
                platform::traceAt(e.text(), position);
            } catch (...) {
                if (walk.listAlive) {
                    current_ = std::move(outer);
                    walking_ = walk.outer;
                }
                throw;
            }
            if (!walk.listAlive) return;  // a listener destroyed the list
            current_ = std::move(outer);
            // Still in the list (the usual case: still at i) -> next index.
            if ((i < items_.size() && items_[i] == listener) || indexOf(listener) >= 0) ++i;
        }
        walking_ = walk.outer;
    }

private:
    // One running walk over this list (innermost first).
    struct Walk {
        Walk* outer;
        bool listAlive = true;
    };
    Walk* walking_ = nullptr;

    std::vector<Handle> items_;
    Handle current_;
    platform::SourcePos tracePosition_;
};

}  // namespace velmora
