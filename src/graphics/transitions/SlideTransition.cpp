/*
 * Moves a still of the old scene out while live pictures of the scene follow it in, both composed
 * into one image that fills a shape on the transition layer. start takes the still and starts two
 * tweens of equal length, one per picture. update copies the tween values into the two matrices,
 * and draw captures the scene and composes both pictures with them. The translations therefore
 * change only in update, however often draw runs.
 */
#include "graphics/transitions/SlideTransition.h"

#include "graphics/transitions/TransitionLayer.h"
#include "platform/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "utils/motion/Easing.h"

namespace velmora {

SlideTransition::SlideTransition(std::shared_ptr<platform::display::Sprite> spr,
                                 std::shared_ptr<platform::display::Shape> col, double seconds, const std::string& dir)
    : Transition(seconds), sceneSpr(spr), sceneCol(col) {
    const double w = TransitionLayer::width();
    const double h = TransitionLayer::height();
    // The new picture starts one screen away on the side opposite to where the old one ends. For
    // "up" on a screen 480 high, the new one runs from y = -480 to 0 and the old one from 0 to
    // 480; halfway they stand at -240 and 240, still exactly one screen apart.
    if (dir == SLIDE_UP) {
        startY_ = -h;
        ty = h;
    } else if (dir == SLIDE_DOWN) {
        startY_ = h;
        ty = -h;
    } else if (dir == SLIDE_LEFT) {
        startX_ = -w;
        tx = w;
    } else if (dir == SLIDE_RIGHT) {
        startX_ = w;
        tx = -w;
    } else {
        platform::trace("Invalid slide direction: " + dir);
        valid_ = false;
        complete = true;
    }
    newSceneMatrix.translate(startX_, startY_);
}

SlideTransition::~SlideTransition() { cleanup(); }

void SlideTransition::picture(platform::display::BitmapData& into) {
    // Locking keeps both objects alive while they are drawn; one that is already gone yields null,
    // which objects() skips.
    auto spr = sceneSpr.lock();
    auto col = sceneCol.lock();
    if (!spr && !goneTraced_) {
        goneTraced_ = true;
        platform::trace("SlideTransition: the scene's sprite is gone; its picture is left out");
    }
    capture_.objects(into, col.get(), spr.get());
}

void SlideTransition::start() {
    active = true;
    cleanup();  // a restarted effect replaces its shape and pictures
    if (!valid_) {
        stop();  // also when the engine reset it to start it as a leave effect
        return;
    }
    capture_.restart();
    goneTraced_ = false;
    // Each run starts from the start, also a reused effect's.
    oldSceneMatrix.identity();
    // translate adds to what the matrix holds, so without identity() a second run would start from
    // the wrong place.
    newSceneMatrix.identity();
    newSceneMatrix.translate(startX_, startY_);

    const double w = TransitionLayer::width();
    const double h = TransitionLayer::height();
    oldBitmap = SceneCapture::newImage(true);
    // The still has to be taken now, as later captures show whatever the scene has become by then.
    picture(*oldBitmap);
    newBitmap = SceneCapture::newImage(true);
    drawBitmap = SceneCapture::newImage(true);
    rect = std::make_shared<platform::display::Shape>();
    graphics = &rect->graphics();
    // Shows the still in place until the first draw, so the screen does not jump when the shape is
    // added.
    graphics->beginBitmapFill(oldBitmap);
    graphics->drawRect(0, 0, w, h);
    graphics->endFill();
    TransitionLayer::add(rect);
    osm_xy = std::make_shared<TweenFloat2>();
    nsm_xy = std::make_shared<TweenFloat2>();
    // One callback is enough, since both tweens get the same duration.
    nsm_xy->doOnComplete([this] { stop(); });  // in place before a 0 ms tween ends
    osm_xy->tween(oldSceneMatrix.tx, tx, oldSceneMatrix.ty, ty, Easing::linear, durationMs());
    nsm_xy->tween(newSceneMatrix.tx, 0, newSceneMatrix.ty, 0, Easing::linear, durationMs());
}

void SlideTransition::update(double) {
    if (!osm_xy || !nsm_xy) return;
    oldSceneMatrix.tx = osm_xy->value1;
    oldSceneMatrix.ty = osm_xy->value2;
    newSceneMatrix.tx = nsm_xy->value1;
    newSceneMatrix.ty = nsm_xy->value2;
}

void SlideTransition::draw(platform::display::Graphics*) {
    if (!rect) return;
    graphics->clear();
    // Without a renderer the composition is skipped, and drawBitmap stays the transparent image
    // that start made.
    if (capture_.available()) {
        picture(*newBitmap);
        // The image is reused for each frame, so the previous positions have to be wiped before
        // the two pictures are drawn at the new ones.
        capture_.clear(*drawBitmap);
        drawBitmap->draw(*newBitmap, &newSceneMatrix);
        drawBitmap->draw(*oldBitmap, &oldSceneMatrix);
    }
    graphics->beginBitmapFill(drawBitmap);
    graphics->drawRect(0, 0, TransitionLayer::width(), TransitionLayer::height());
    graphics->endFill();
}

void SlideTransition::cleanup() {
    oldBitmap = nullptr;
    newBitmap = nullptr;
    drawBitmap = nullptr;
    // The pictures are released above in any case; only the layer removal needs a shape. graphics
    // belongs to rect and is nulled with it.
    if (!rect) return;
    TransitionLayer::remove(*rect);
    rect = nullptr;
    graphics = nullptr;
}

}  // namespace velmora
