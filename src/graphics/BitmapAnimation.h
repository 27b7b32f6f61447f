#pragma once
// Shows one animation of a sprite: a bitmap whose image changes from frame to
// frame. Synchronised looping animations follow the model's shared timer;
// the others keep their own clock. Frame durations are the model's until an
// instance changes them (copy on first write).
#include <memory>
#include <vector>

#include "graphics/AbstractAnimation.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapFilter.h"

namespace velmora {

class Animation;

class BitmapAnimation : public platform::display::Bitmap, public AbstractAnimation {
public:
    explicit BitmapAnimation(Animation& model);

    Animation& model;

    void update(double elapsedTime) override;
    int getCurrentFrame() const override { return frameIndex_; }
    int getNumFrames() const override { return numFrames_; }
    // A frame outside the animation shows the first.
    void setFrame(int frame) override;
    bool isFinished() const override { return finished_; }
    void activate() override {}
    void reset() override;
    // The alpha argument is not read: the context's own opacity applies.
    void draw(G& g, double x, double y, double angle, double alpha) override;
    const std::vector<int>& getFrameDurations() const override { return *durations_; }
    void setFrameDurations(int time) override;
    // A frame outside the animation is traced and changes nothing.
    void setFrameDuration(int frame, int time) override;
    std::shared_ptr<platform::display::BitmapData> getCurrentImage() const override;

    // Filters applied to every frame image (made on demand, cached per
    // frame); an empty list shows the model's images again. Returns the filters.
    const platform::display::FilterList& filter() const { return filter_; }
    const platform::display::FilterList& set_filter(platform::display::FilterList filters);
    // The durations are this instance's own copy (after setFrameDurations or setFrameDuration).
    bool individualDurations() const { return individualDurations_; }
    // Per frame, the filtered image in frames() is made (empty without a filter).
    const std::vector<bool>& filteredFrames() const { return filteredFrames_; }
    // The filtered frame images (null where not made yet; empty without a filter).
    const std::vector<std::shared_ptr<platform::display::BitmapData>>& frames() const { return frames_; }
    // After the model's images were reloaded: position and image again.
    void framesUpdated();
    void updateBitmap() { showFrame(); }
    double timer() const { return timer_; }

    static std::shared_ptr<platform::display::BitmapData> applyFilters(
        std::shared_ptr<platform::display::BitmapData> target, const platform::display::BitmapData& source,
        const platform::display::FilterList& filters);

private:
    std::shared_ptr<platform::display::BitmapData> imageOf(int index);
    void showFrame();
    void place();

    int frameIndex_ = 0;
    double timer_ = 0;
    bool finished_;
    const std::vector<int>* durations_;
    std::vector<int> ownDurations_;
    bool individualDurations_ = false;
    int numFrames_;
    platform::display::FilterList filter_;
    std::vector<std::shared_ptr<platform::display::BitmapData>> frames_;
    std::vector<bool> filteredFrames_;
};

}  // namespace velmora
