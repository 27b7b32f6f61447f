#pragma once
// The statistics overlay: the frame rate of the last second and the memory
// the process holds, drawn as two bars on a dark panel that the engine puts
// at the top right of the stage. It measures on every "enterFrame".
#include <cstdint>
#include <functional>

#include "platform/display/Sprite.h"

namespace velmora {

class StatsOverlay : public platform::display::Sprite {
public:
    static constexpr double WIDTH = 70;
    static constexpr double HEIGHT = 24;
    // The memory that fills the memory bar.
    static constexpr double FULL_MEMORY_MB = 512;

    // Where the memory figure comes from; the default reads the process's resident pages.
    using MemoryReading = std::function<double()>;
    static double residentMB();
    explicit StatsOverlay(MemoryReading readMemoryMB = residentMB);
    ~StatsOverlay() override;

    // Frames shown in the last whole second (0 until one has passed).
    double fps() const { return fps_; }
    // The resident memory of the process in megabytes (0 when unknown).
    double memoryMB() const { return memoryMB_; }
    // One frame at `nowMs` (the engine's timer).
    void frame(std::int64_t nowMs);

private:
    void redraw();
    platform::display::ListenerId frameId_ = 0;
    std::int64_t secondStart_ = -1;
    int framesInSecond_ = 0;
    double fps_ = 0;
    double memoryMB_ = 0;
    MemoryReading readMemoryMB_;
};

}  // namespace velmora
