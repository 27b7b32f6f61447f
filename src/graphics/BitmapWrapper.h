#pragma once
// BitmapWrapper: an image instance that scripts attach to an actor, a layer
// or the HUD. The sprite carries the position, rotation, scale and alpha;
// the image inside it is shifted by the origin, the point (in scene pixels
// from the image's top-left corner) about which the sprite turns and
// scales. Positions are in scene pixels, shown at Engine::SCALE and, on an
// actor, measured from the actor's anchor point.
//
// The anchor is a copy of the parent's, not a reference to it: the actor
// hands its new anchor to its images when it changes (Actor::
// updateChildrenPositions), so an image that outlives its actor never reads
// a dead point.
#include <memory>

#include "engine/EngineScaleUpdateListener.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Point.h"
#include "platform/display/Sprite.h"
#include "utils/Object.h"

namespace velmora {

class BitmapTweenProperties;

class BitmapWrapper : public platform::display::Sprite, public Object, public EngineScaleUpdateListener {
public:
    // A null image becomes an empty bitmap, so that the instance is always whole.
    explicit BitmapWrapper(std::shared_ptr<platform::display::Bitmap> img);
    ~BitmapWrapper() override;

    std::shared_ptr<platform::display::Bitmap> img;
    double offsetX = 0;
    double offsetY = 0;
    // The parent's anchor in drawing pixels, subtracted from the position.
    platform::display::Point cacheParentAnchor;

    bool get_smoothing() const;
    bool set_smoothing(bool value);
    double get_imgX() const { return imgX_; }
    double get_imgY() const { return imgY_; }
    // Places the sprite: (offset + value) * SCALE - anchor. A place that is
    // no number, or none once placed, is traced and refused (the answer is
    // the place kept).
    double set_imgX(double x);
    double set_imgY(double y);
    // Moves the origin without moving the image on screen; imgX and imgY
    // stay. An origin that is no number, or none once scaled, is traced and
    // refused.
    void setOrigin(double x, double y);
    // Made on first use and kept for the instance's life.
    BitmapTweenProperties& get_tweenProps();
    bool hasTweenProps() const { return tweenProps_ != nullptr; }

    // After a change of Engine::SCALE, or of the parent's anchor: the sprite
    // and the image inside it are placed again at the current scale.
    void updateScale() override;

private:
    double imgX_ = 0;
    double imgY_ = 0;
    std::unique_ptr<BitmapTweenProperties> tweenProps_;
};

}  // namespace velmora
