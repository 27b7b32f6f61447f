#pragma once
// SlideTransition: pushes a picture of the old scene, taken as the effect
// starts, off the screen while a live picture of the scene moves in from the
// side the direction names ("up": from above); the two meet edge to edge.
// Another direction completes at once (traced).
//
// The scene's sprite and colour shape are kept weakly and checked at each
// use; the effect may be started again (each start begins from the start).
#include <memory>
#include <string>

#include "graphics/transitions/SceneCapture.h"
#include "graphics/transitions/Transition.h"
#include "platform/display/Matrix.h"
#include "utils/motion/TweenFloat2.h"

namespace platform::display {
class BitmapData;
class Graphics;
class Shape;
class Sprite;
}  // namespace platform::display

namespace velmora {

class SlideTransition : public Transition {
public:
    static inline const std::string SLIDE_UP = "up";
    static inline const std::string SLIDE_DOWN = "down";
    static inline const std::string SLIDE_LEFT = "left";
    static inline const std::string SLIDE_RIGHT = "right";

    SlideTransition(std::shared_ptr<platform::display::Sprite> sceneSpr,
                    std::shared_ptr<platform::display::Shape> sceneCol, double duration, const std::string& direction);
    ~SlideTransition() override;

    std::weak_ptr<platform::display::Sprite> sceneSpr;
    std::weak_ptr<platform::display::Shape> sceneCol;
    std::shared_ptr<platform::display::BitmapData> oldBitmap;
    std::shared_ptr<platform::display::BitmapData> newBitmap;
    std::shared_ptr<platform::display::BitmapData> drawBitmap;
    platform::display::Graphics* graphics = nullptr;
    platform::display::Matrix oldSceneMatrix;
    platform::display::Matrix newSceneMatrix;
    std::shared_ptr<TweenFloat2> osm_xy;
    std::shared_ptr<TweenFloat2> nsm_xy;
    double tx = 0;  // the old picture's final translation
    double ty = 0;
    std::shared_ptr<platform::display::Shape> rect;

    void start() override;
    void update(double elapsedTime) override;
    void draw(platform::display::Graphics*) override;
    void cleanup() override;

private:
    // Clears `into` and draws the scene's colour and sprite (those still there).
    void picture(platform::display::BitmapData& into);

    SceneCapture capture_{"SlideTransition"};
    double startX_ = 0;  // the new picture's start translation
    double startY_ = 0;
    bool valid_ = true;
    bool goneTraced_ = false;
};

}  // namespace velmora
