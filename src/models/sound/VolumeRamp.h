#pragma once
// The linear volume tween of a channel's fades. Every running ramp advances
// once per engine step (updateAll, called where the tweens advance); each
// step sets the value and calls onUpdate.
#include <functional>

namespace velmora {

class VolumeRamp {
public:
    explicit VolumeRamp(std::function<void()> onUpdate);
    ~VolumeRamp();
    VolumeRamp(const VolumeRamp&) = delete;
    VolumeRamp& operator=(const VolumeRamp&) = delete;

    // Restarts the ramp; a duration below 1 ms jumps to `to` at once.
    void start(double from, double to, int durationMs);
    void stop();
    bool running() const { return running_; }
    double value() const { return value_; }
    void step(int elapsedMs);

    static void updateAll(int elapsedMs);
    static void resetStatics();  // forgets every running ramp

private:
    std::function<void()> onUpdate_;
    double from_ = 0, to_ = 0, value_ = 0;
    int duration_ = 0, elapsed_ = 0;
    bool running_ = false;
};

}  // namespace velmora
