/*
 * Plays the frames of an Animation model as a bitmap, advancing by elapsed time and swapping the
 * image only when the frame index changes. update, setFrame and reset choose the index, showFrame
 * puts the image on the bitmap, and imageOf decides whether it is the model's own or a filtered
 * copy made on first use. Images and, at first, durations belong to the model and are reached by
 * reference, so the model has to outlive this object.
 */
#include "graphics/BitmapAnimation.h"

#include <string>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "graphics/G.h"
#include "models/resource/Animation.h"
#include "platform/Trace.h"
#include "platform/display/BitmapData.h"

namespace velmora {

using platform::display::BitmapData;

// The frame count comes from the durations, not from the images, and is fixed here. With fewer
// than two frames the animation counts as finished from the start.
BitmapAnimation::BitmapAnimation(Animation& model_)
    : Bitmap(model_.frames.empty() ? nullptr : model_.frames.front()),
      model(model_),
      durations_(&model_.durations),
      numFrames_(static_cast<int>(model_.durations.size())) {
    place();
    setSmoothing(Config::antialias);
    finished_ = numFrames_ < 2;
    showFrame();
}

void BitmapAnimation::place() {
    // Centres the frame on the origin: a 32 x 48 frame at SCALE 2 goes to (-32, -48). It depends
    // on SCALE, so framesUpdated runs it again.
    setX(-model.frameWidth * 0.5 * Engine::SCALE);
    setY(-model.frameHeight * 0.5 * Engine::SCALE);
}

std::shared_ptr<BitmapData> BitmapAnimation::imageOf(int index) {
    const auto& source = model.frames;
    if (index < 0 || index >= static_cast<int>(source.size())) return nullptr;
    if (filter_.empty()) return source[static_cast<size_t>(index)];
    if (index >= static_cast<int>(frames_.size())) return source[static_cast<size_t>(index)];
    // A frame whose source image is missing is not marked as done, so it is tried again the next
    // time it is shown.
    if (!filteredFrames_[static_cast<size_t>(index)] && source[static_cast<size_t>(index)]) {
        frames_[static_cast<size_t>(index)] =
            applyFilters(frames_[static_cast<size_t>(index)], *source[static_cast<size_t>(index)], filter_);
        filteredFrames_[static_cast<size_t>(index)] = true;
    }
    return frames_[static_cast<size_t>(index)];
}

void BitmapAnimation::showFrame() {
    setBitmapData(imageOf(frameIndex_));
    setSmoothing(Config::antialias);
}

void BitmapAnimation::update(double elapsedTime) {
    // Shared playback overwrites the local index and clock, so a frame set by setFrame lasts only
    // until the next update.
    if (model.sync && model.looping) {
        int old = frameIndex_;
        timer_ = model.sharedTimer;
        frameIndex_ = model.sharedFrameIndex;
        if (frameIndex_ != old) showFrame();
        return;
    }
    timer_ += elapsedTime;
    if (numFrames_ < 1) return;
    const auto& d = *durations_;
    const double duration = frameIndex_ < static_cast<int>(d.size()) ? d[static_cast<size_t>(frameIndex_)] : 0;
    // The frame changes only once its duration is exceeded, and the rest is carried over: 115 on a
    // frame of 100 leaves 15. One call advances by at most one frame, so after a step of 350 the
    // remaining 250 is worked off by later calls.
    if (timer_ <= duration) return;
    timer_ -= duration;
    int next = frameIndex_ + 1;
    if (next >= numFrames_) {
        if (model.looping) {
            next = 0;
        } else {
            // Without looping the index stays on the last frame, and the check below then avoids
            // setting the same image again.
            finished_ = true;
            next = numFrames_ - 1;
        }
    }
    if (next == frameIndex_) return;
    frameIndex_ = next;
    showFrame();
}

void BitmapAnimation::setFrame(int frame) {
    if (frame < 0 || frame >= numFrames_) frame = 0;
    if (frame != frameIndex_) {
        frameIndex_ = frame;
        showFrame();
    }
    // The clock restarts even when the frame is unchanged.
    finished_ = false;
    timer_ = 0;
}

void BitmapAnimation::reset() {
    frameIndex_ = 0;
    timer_ = 0;
    finished_ = false;
    showFrame();
}

void BitmapAnimation::draw(G& g, double x, double y, double angle, double) {
    if (Config::disposeImages && !model.checkImageReadable()) return;
    if (const auto& image = bitmapData()) g.drawImage(image, x, y, angle);
}

void BitmapAnimation::setFrameDurations(int time) {
    // The size is read before the pointer moves to the own copy; in the other order the list could
    // come out empty.
    ownDurations_.assign(durations_->size(), time);
    durations_ = &ownDurations_;
    individualDurations_ = true;
}

void BitmapAnimation::setFrameDuration(int frame, int time) {
    // A frame the animation lacks is told before the durations are copied.
    if (frame < 0 || frame >= static_cast<int>(durations_->size())) {
        platform::trace("BitmapAnimation.setFrameDuration refused: frame " + std::to_string(frame) + " of " +
                        std::to_string(durations_->size()));
        return;
    }
    if (!individualDurations_) {
        // The first change copies the model's list, so other instances showing the same model keep
        // their timing.
        ownDurations_ = *durations_;
        durations_ = &ownDurations_;
        individualDurations_ = true;
    }
    if (frame >= 0 && frame < static_cast<int>(ownDurations_.size())) ownDurations_[static_cast<size_t>(frame)] = time;
}

std::shared_ptr<BitmapData> BitmapAnimation::getCurrentImage() const {
    if (Config::disposeImages && !model.checkImageReadable()) return Animation::UNLOADED();
    return bitmapData();
}

const platform::display::FilterList& BitmapAnimation::set_filter(platform::display::FilterList filters) {
    filter_ = std::move(filters);
    // Images made with the previous filters are dropped, or they would be taken for current ones.
    // Only the frame on show is made at once.
    filteredFrames_.assign(static_cast<size_t>(numFrames_), false);
    frames_.assign(static_cast<size_t>(numFrames_), nullptr);
    showFrame();
    return filter_;
}

void BitmapAnimation::framesUpdated() {
    place();
    // The filtered images were made from the images the model just replaced
    // (of another asset scale): they are made again from the new ones.
    if (!filter_.empty()) filteredFrames_.assign(static_cast<size_t>(numFrames_), false);
    showFrame();
}

std::shared_ptr<BitmapData> BitmapAnimation::applyFilters(std::shared_ptr<BitmapData> target, const BitmapData& source,
                                                          const platform::display::FilterList& filters) {
    if (!target) target = std::make_shared<BitmapData>(source.width(), source.height());
    const BitmapData* from = &source;
    // The first filter reads the source and later ones read the target, so their effects add up
    // while the source stays untouched. Null entries are skipped.
    for (const auto& f : filters) {
        if (!f) continue;
        target->applyFilter(*from, source.rect(), platform::display::Point(0, 0), *f);
        from = target.get();
    }
    return target;
}

}  // namespace velmora
