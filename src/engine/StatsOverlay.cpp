/*
 * Draws two bars, one for the frame rate and one for memory, and refreshes them about once a
 * second. The enter-frame listener passes the time to frame, which counts frames and calls redraw
 * when a second is full.
 */
#include "engine/StatsOverlay.h"

#include <algorithm>
#include <fstream>
#include <utility>

#include <unistd.h>

#include "platform/Timer.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"

namespace velmora {

// Resident pages from the kernel's account of this process.
double StatsOverlay::residentMB() {
    std::ifstream statm("/proc/self/statm");
    long total = 0, resident = 0;
    // The second number is the resident page count; 2560 pages of 4096 bytes give 10 MB. A failed
    // read gives 0.
    if (!(statm >> total >> resident)) return 0;
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<double>(resident) * static_cast<double>(page) / (1024.0 * 1024.0) : 0;
}

StatsOverlay::StatsOverlay(MemoryReading readMemoryMB) : readMemoryMB_(std::move(readMemoryMB)) {
    setMouseEnabled(false);
    setMouseChildren(false);
    frameId_ = addEventListener(platform::display::Event::ENTER_FRAME,
                                [this](platform::display::Event&) { frame(platform::Timer::getTimer()); });
    redraw();
}

StatsOverlay::~StatsOverlay() {
    // The listener captures this, so it must not outlive the overlay.
    if (frameId_) removeEventListener(frameId_);
}

void StatsOverlay::frame(std::int64_t nowMs) {
    // Starts a new count on the first frame, or if the clock has gone backwards.
    if (secondStart_ < 0 || nowMs < secondStart_) {
        secondStart_ = nowMs;
        framesInSecond_ = 0;
    }
    ++framesInSecond_;
    if (nowMs - secondStart_ >= 1000) {
        // Divides by the real elapsed time: 30 frames in 1200 ms give 25.
        fps_ = framesInSecond_ * 1000.0 / static_cast<double>(nowMs - secondStart_);
        secondStart_ = nowMs;
        framesInSecond_ = 0;
        memoryMB_ = readMemoryMB_ ? readMemoryMB_() : 0;
        redraw();
    }
}

void StatsOverlay::redraw() {
    auto& g = graphics();
    g.clear();
    g.beginFill(0x000033, 0.8);
    g.drawRect(0, 0, WIDTH, HEIGHT);
    g.endFill();
    // Off the stage, 60 serves as the target.
    const double target = stage() ? stage()->frameRate() : 60;
    const double inner = WIDTH - 8;
    g.beginFill(0x00FF00, 1);  // frame rate against the stage's
    g.drawRect(4, 4, inner * std::clamp(target > 0 ? fps_ / target : 0, 0.0, 1.0), 6);
    g.endFill();
    g.beginFill(0x00CCFF, 1);  // memory
    g.drawRect(4, 14, inner * std::clamp(memoryMB_ / FULL_MEMORY_MB, 0.0, 1.0), 6);
    g.endFill();
}

}  // namespace velmora
