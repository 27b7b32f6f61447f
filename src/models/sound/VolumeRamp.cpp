/*
 * Moves a value linearly over a number of milliseconds and reports each change through a callback.
 * Running ramps sit in one shared list of raw pointers: start adds, stop and the destructor
 * remove, updateAll steps.
 */
#include "models/sound/VolumeRamp.h"

#include <algorithm>
#include <vector>

namespace velmora {

namespace {

std::vector<VolumeRamp*>& active() {
    static auto& list = *new std::vector<VolumeRamp*>;  // outlives every channel
    return list;
}

void forget(VolumeRamp* r) {
    auto& v = active();
    v.erase(std::remove(v.begin(), v.end(), r), v.end());
}

}  // namespace

VolumeRamp::VolumeRamp(std::function<void()> onUpdate) : onUpdate_(std::move(onUpdate)) {}

VolumeRamp::~VolumeRamp() { forget(this); }

void VolumeRamp::start(double from, double to, int durationMs) {
    from_ = from;
    to_ = to;
    value_ = from;
    duration_ = durationMs;
    elapsed_ = 0;
    if (durationMs < 1) {
        stop();
        value_ = to;
        if (onUpdate_) onUpdate_();
        return;
    }
    if (!running_) active().push_back(this);
    running_ = true;
}

void VolumeRamp::stop() {
    if (running_) forget(this);
    running_ = false;
}

void VolumeRamp::step(int elapsedMs) {
    if (!running_) return;
    elapsed_ += elapsedMs;
    if (elapsed_ >= duration_) {
        value_ = to_;
        // Stopped before the callback runs, so a callback may start this ramp again without the
        // new run being cancelled here.
        stop();
    } else {
        // From 1 to 0 over 400 ms, 100 ms in: 1 + (0 - 1) * 100 / 400 = 0.75.
        value_ = from_ + (to_ - from_) * static_cast<double>(elapsed_) / duration_;
    }
    if (onUpdate_) onUpdate_();
}

void VolumeRamp::updateAll(int elapsedMs) {
    // A callback may start or stop ramps: walk a snapshot, skip the stopped.
    auto snapshot = active();
    for (VolumeRamp* r : snapshot) {
        auto& v = active();
        // A ramp destroyed by an earlier callback has left the live list, so its pointer is
        // compared but not followed.
        if (std::find(v.begin(), v.end(), r) != v.end()) r->step(elapsedMs);
    }
}

void VolumeRamp::resetStatics() {
    for (VolumeRamp* r : active()) r->running_ = false;
    active().clear();
}

}  // namespace velmora
