/*
 * Picks how an image background is displayed, then moves and animates it. The constructor only
 * looks up the model; load() chooses bgChild, a ScrollingBitmap for scrolling or repeating models
 * and the plain bitmap otherwise. Later calls test that choice again: a ScrollingBitmap receives
 * the camera, factors and speeds itself, while for a plain bitmap the whole layer is shifted. The
 * frame index and timer restart in load() and setImage() and advance from updatePosition().
 */
#include "models/scene/BackgroundLayer.h"

#include <stdexcept>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "io/Data.h"
#include "models/background/ImageBackground.h"
#include "models/scene/ScrollingBitmap.h"
#include "platform/Trace.h"
#include "platform/display/BitmapData.h"
#include "utils/IntRange.h"
#include "utils/Numbers.h"

namespace velmora {

BackgroundLayer::View BackgroundLayer::view() {
    if (Engine::screenWidth > 0 && Engine::screenHeight > 0)
        return View{Engine::screenWidth, Engine::screenHeight, Engine::sceneWidth, Engine::sceneHeight};
    // Screen and scene are equal here, so load() finds no image size between them and its derived
    // factors stay 0.
    return View{Config::stageWidth, Config::stageHeight, Config::stageWidth, Config::stageHeight};
}

BackgroundLayer::BackgroundLayer(int ID_, std::string layerName_, int order_, double scrollFactorX_,
                                 double scrollFactorY_, double opacity_, platform::display::BlendMode blendMode,
                                 int resourceID_, bool customScroll_)
    : RegularLayer(ID_, std::move(layerName_), order_, scrollFactorX_, scrollFactorY_, opacity_, blendMode),
      resourceID(resourceID_),
      customScroll(customScroll_) {
    findModel();
}

void BackgroundLayer::findModel() {
    // model may point into ownModel_, so the two are cleared together before the lookup, which can
    // return early or throw.
    ownModel_.reset();
    model = nullptr;
    Resource* r = Data::resource(resourceID);
    if (!r) return;
    model = dynamic_cast<ImageBackground*>(r);
    if (!model)
        throw std::invalid_argument("Background layer " + layerName + ": resource " + r->toString() +
                                    " is not an image background");
}

void BackgroundLayer::load() {
    if (!model || !model->img) {
        platform::trace("Warning: Could not load a background. Ignoring...");
        return;
    }
    const View v = view();
    const double s = Engine::SCALE;
    bitmap = std::make_shared<platform::display::Bitmap>(model->img, platform::display::PixelSnapping::AUTO, Config::antialias);
    currIndex = 0;
    currTime = 0;
    frameCount = static_cast<int>(model->frames.size());
    isAnimated = frameCount >= 2;
    // Tiled again when the screen grew since the model was tiled (a zoom, a
    // full-screen scale mode): tiling changes nothing once the image covers
    // the screen.
    if (model->repeats)
        model->drawRepeated(static_cast<int>(v.screenWidth * s), static_cast<int>(v.screenHeight * s));

    double px = 0, py = 0;
    // The layer's own factors win when customScroll is set, then the model's parallax for a
    // repeating image; otherwise the factors follow from the image size.
    if (customScroll) {
        px = scrollFactorX;
        py = scrollFactorY;
    } else if (model->repeats) {
        px = model->parallaxX;
        py = model->parallaxY;
    } else {
        // Sizes are compared in drawing pixels, hence the view times SCALE. Example across: screen
        // 640, image 800, scene 1280 give px = 1 - 480 / 640 = 0.25. The camera can travel 640,
        // which shifts the image by 160, exactly the part that did not fit the screen. An image no
        // larger than the screen, or at least as large as the scene, keeps factor 0. The strict
        // comparisons also keep cw - sw above 0.
        const int iw = model->img->width(), ih = model->img->height();
        const int sw = static_cast<int>(v.screenWidth * s), sh = static_cast<int>(v.screenHeight * s);
        const int cw = static_cast<int>(v.sceneWidth * s), ch = static_cast<int>(v.sceneHeight * s);
        // An image between the screen and the scene size reaches the scene's far edge with the camera.
        if (sw < iw && iw < cw) px = 1 - static_cast<double>(cw - iw) / (cw - sw);
        if (sh < ih && ih < ch) py = 1 - static_cast<double>(ch - ih) / (ch - sh);
    }

    // Tested before repeats: a model that both scrolls and repeats would otherwise get speeds of 0
    // from the next branch.
    if (auto* scrolling = dynamic_cast<ScrollingBackground*>(model)) {
        bgChild = std::make_shared<ScrollingBitmap>(model->img, scrolling->xVelocity, scrolling->yVelocity, px, py,
                                                    resourceID, model->repeats);
    } else if (model->repeats) {
        bgChild = std::make_shared<ScrollingBitmap>(model->img, 0, 0, px, py, resourceID);
    } else {
        cacheWidth = model->img->width();
        cacheHeight = model->img->height();
        // For a plain bitmap the layer itself moves, so the chosen factors must be stored where
        // place() and updatePosition() read them.
        scrollFactorX = px;
        scrollFactorY = py;
        bgChild = bitmap;
    }
    // A child from an earlier load() is not taken out here; callers remove it first, as reload()
    // and loadFromImg() do.
    addChild(bgChild);
}

void BackgroundLayer::reload(int resourceID_) {
    if (bgChild) {
        removeChild(bgChild.get());
        bgChild.reset();
    }
    resourceID = resourceID_;
    findModel();
    load();
}

void BackgroundLayer::loadFromImg(std::shared_ptr<platform::display::BitmapData> img, bool tiled) {
    if (bgChild) {
        removeChild(bgChild.get());
        bgChild.reset();
    }
    // load() recognises this model as a ScrollingBackground, so the image is shown through a
    // ScrollingBitmap even when tiled is false.
    auto made = std::make_shared<ScrollingBackground>(-1, -1, "", std::vector<int>{100}, 0, 0, tiled, 0, 0);
    made->img = img;
    made->frames = {img};
    // model is a raw pointer, so ownModel_ has to keep the new object alive until findModel() or
    // another call here replaces it.
    ownModel_ = made;
    model = made.get();
    load();
}

void BackgroundLayer::setImage(std::shared_ptr<platform::display::BitmapData> bitmapData) {
    if (bitmap) bitmap->setBitmapData(std::move(bitmapData));
    currIndex = 0;
    currTime = 0;
    frameCount = model ? static_cast<int>(model->frames.size()) : 0;
    isAnimated = frameCount >= 2;
}

void BackgroundLayer::setScrollFactor(double x, double y) {
    if (!validScrollFactors(x, y)) {
        platform::trace("setScrollFactor refused for background layer \"" + layerName + "\": factors (" +
                        Value::formatFloat(x) + ", " + Value::formatFloat(y) + ") are not numbers within +-" +
                        Value::formatFloat(MAX_SCROLL_FACTOR));
        return;
    }
    scrollFactorX = x;
    scrollFactorY = y;
    // A ScrollingBitmap keeps its own copy of the factors, so storing them on the layer alone
    // would not reach it. Parallax is switched off only when both are 0.
    if (auto* s = dynamic_cast<ScrollingBitmap*>(bgChild.get())) {
        s->parallaxX = x;
        s->parallaxY = y;
        s->parallax = x != 0 || y != 0;
    }
}

// A speed is pixels a step: any finite number (the picture wraps round).
void BackgroundLayer::setScrollSpeed(double xSpeed, double ySpeed) {
    if (numbers::refused("setScrollSpeed", layerName, {xSpeed, ySpeed}, numbers::ANY, "the speed")) return;
    if (auto* s = dynamic_cast<ScrollingBitmap*>(bgChild.get())) {
        s->xVelocity = xSpeed;
        s->yVelocity = ySpeed;
        s->scrolling = xSpeed != 0 || ySpeed != 0;
    }
}

void BackgroundLayer::updateAnimation(double elapsedTime) {
    // At most one frame is passed per call and surplus time is dropped: with a duration of 100 and
    // steps of 16, the seventh step reaches 112, the next frame shows and currTime restarts at 0,
    // not 12.
    currTime += elapsedTime;
    if (!model) return;
    const double d = currIndex >= 0 && currIndex < static_cast<int>(model->durations.size())
                         ? model->durations[static_cast<std::size_t>(currIndex)]
                         : 0;
    if (currTime < d) return;
    currTime = 0;
    currIndex = currIndex + 1 >= frameCount ? 0 : currIndex + 1;
    if (currIndex >= static_cast<int>(model->frames.size())) return;
    const auto& frame = model->frames[static_cast<std::size_t>(currIndex)];
    if (auto* s = dynamic_cast<ScrollingBitmap*>(bgChild.get())) {
        cacheIndex = currIndex;
        if (model->repeats) {
            const View v = view();
            model->drawRepeated(static_cast<int>(v.screenWidth * Engine::SCALE), static_cast<int>(v.screenHeight * Engine::SCALE));
        }
        s->setImage(frame);
    } else if (bitmap) {
        bitmap->setBitmapData(frame);
    }
}

void BackgroundLayer::place(double x, double y) {
    if (auto* s = dynamic_cast<ScrollingBitmap*>(bgChild.get())) {
        s->place(x, y);
    } else {
        // The layer moves against the camera in whole pixels: factor 0.25 and camera x 101 give
        // 25.25, so x becomes -25.
        setX(-static_cast<double>(intrange::truncate(scrollFactorX * x)));
        setY(-static_cast<double>(intrange::truncate(scrollFactorY * y)));
    }
}

void BackgroundLayer::updatePosition(double x, double y, double elapsedTime) {
    if (auto* s = dynamic_cast<ScrollingBitmap*>(bgChild.get())) {
        // The screen grew during the scene (a zoom, a full-screen scale
        // mode): the repeating image is tiled to the new size before the
        // nine copies are placed, so that no part of the screen is bare.
        if (model && model->repeats && s->repeats && s->image1 && s->image1->bitmapData()) {
            const View v = view();
            const int sw = static_cast<int>(v.screenWidth * Engine::SCALE);
            const int sh = static_cast<int>(v.screenHeight * Engine::SCALE);
            const auto& shown = s->image1->bitmapData();
            if (shown->width() < sw || shown->height() < sh) {
                model->drawRepeated(sw, sh);
                const int n = static_cast<int>(model->frames.size());
                // The frame now playing is handed over again, so the animation keeps its place;
                // model->img stands in when currIndex matches no frame.
                s->setImage(currIndex >= 0 && currIndex < n ? model->frames[static_cast<std::size_t>(currIndex)] : model->img);
            }
        }
        s->update(x, y, elapsedTime);
    } else {
        setX(-static_cast<double>(intrange::truncate(scrollFactorX * x)));
        setY(-static_cast<double>(intrange::truncate(scrollFactorY * y)));
    }
    if (isAnimated) updateAnimation(elapsedTime);
}

}  // namespace velmora
