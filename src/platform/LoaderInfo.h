/*
 * Keeps the byte counts and the completion flag, and announces each update as an event. The two
 * are independent: counts reaching 100 of 100 do not set the flag, and completing leaves the
 * counts as they were.
 */
#pragma once
// Loading progress of the display root: "progress" events with byte counts
// and one "complete".
#include <cstddef>
#include <string>

#include "platform/display/Event.h"
#include "platform/display/EventDispatcher.h"

namespace platform {

class ProgressEvent : public display::Event {
public:
    static inline const std::string PROGRESS = "progress";
    // The counts are copied in, so later progress does not alter this event.
    ProgressEvent(std::size_t loaded, std::size_t total) : Event(PROGRESS), bytesLoaded(loaded), bytesTotal(total) {}
    std::size_t bytesLoaded;
    std::size_t bytesTotal;
};

class LoaderInfo : public display::EventDispatcher {
public:
    std::size_t bytesLoaded() const { return loaded_; }
    std::size_t bytesTotal() const { return total_; }
    bool complete() const { return complete_; }

    void setProgress(std::size_t loaded, std::size_t total);
    void setComplete();

private:
    std::size_t loaded_ = 0;
    std::size_t total_ = 0;
    bool complete_ = false;
};

}  // namespace platform
