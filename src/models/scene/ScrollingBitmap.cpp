/*
 * Moves a background image, alone or as a 3 x 3 block of copies, by its own speed and by the
 * camera. placeForCamera sets the base position, update advances the scroll offset and adds it,
 * and resetPositions carries the sum to the bitmaps. place follows the same path without advancing
 * the offset, so it can be repeated without moving the image on.
 */
#include "models/scene/ScrollingBitmap.h"

#include <cmath>

#include "engine/Engine.h"
#include "utils/IntRange.h"

namespace velmora {

namespace {
// Offsets of image1 .. image9 in widths and heights.
constexpr int OFFSETS[9][2] = {{0, 0}, {-1, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}, {-1, 1}, {0, 1}, {1, 1}};
}  // namespace

ScrollingBitmap::ScrollingBitmap(std::shared_ptr<platform::display::BitmapData> image, double dx, double dy,
                                 double parallaxX_, double parallaxY_, int backgroundID_, bool repeats_)
    : repeats(repeats_) {
    image1 = std::make_shared<platform::display::Bitmap>(image);
    addChild(image1);
    cacheWidth = image1->width();
    cacheHeight = image1->height();
    if (repeats) {
        for (int i = 1; i < 9; ++i) {
            imageAt(i) = std::make_shared<platform::display::Bitmap>(image);
            imageAt(i)->setX(OFFSETS[i][0] * cacheWidth);
            imageAt(i)->setY(OFFSETS[i][1] * cacheHeight);
            addChild(imageAt(i));
        }
    }
    xVelocity = dx;
    yVelocity = dy;
    parallaxX = parallaxX_;
    parallaxY = parallaxY_;
    // Settled here once: changing xVelocity or yVelocity later does not switch scrolling on or
    // off.
    scrolling = dx != 0 || dy != 0;
    parallax = parallaxX != 0 || parallaxY != 0;
    backgroundID = backgroundID_;
}

std::shared_ptr<platform::display::Bitmap>& ScrollingBitmap::imageAt(int i) {
    std::shared_ptr<platform::display::Bitmap>* all[9] = {&image1, &image2, &image3, &image4, &image5,
                                                          &image6, &image7, &image8, &image9};
    return *all[i];
}

// While running without parallax the base is 0, because the callers add the offset themselves.
// Once stopped they no longer do, so the offset itself becomes the base.
void ScrollingBitmap::placeForCamera(double x, double y) {
    if (parallax) {
        xPos = -static_cast<double>(intrange::truncate(parallaxX * x));
        yPos = -static_cast<double>(intrange::truncate(parallaxY * y));
    } else if (running) {
        xPos = yPos = 0;
    } else {
        xPos = xP;
        yPos = yP;
    }
}

void ScrollingBitmap::update(double x, double y, double) {
    placeForCamera(x, y);
    if (scrolling && running) {
        // With a velocity of 5 and a scale of 2, each call adds 1 pixel.
        xP += xVelocity / 10 * Engine::SCALE;
        yP += yVelocity / 10 * Engine::SCALE;
        if (repeats) {
            // The copies lie exactly one image size apart, so an offset of a full width looks the
            // same as 0.
            if (xP < -cacheWidth || xP > cacheWidth) xP = 0;
            if (yP < -cacheHeight || yP > cacheHeight) yP = 0;
        }
        // The images move by whole pixels while the offset keeps its fraction: at 0.3 a step, the
        // first pixel of movement comes on the fourth step.
        xPos += std::floor(xP);
        yPos += std::floor(yP);
        curStep += 1;
        if (curStep >= 1) {
            curStep -= std::floor(curStep);
            resetPositions();
        }
        return;
    }
    if (parallax) resetPositions();
}

void ScrollingBitmap::place(double x, double y) {
    placeForCamera(x, y);
    if (scrolling && running) {
        xPos += std::floor(xP);
        yPos += std::floor(yP);
    }
    resetPositions();
}

void ScrollingBitmap::resetPositions() {
    // Measured again each time, since setImage may have brought an image of another size.
    cacheWidth = image1->width();
    cacheHeight = image1->height();
    if (repeats) {
        // With a width of 100, -250 becomes -50, which shows the same picture. The test for a
        // width above 0 keeps fmod from returning NaN for an empty image.
        if (xPos < -cacheWidth && cacheWidth > 0) xPos = std::fmod(xPos, cacheWidth);
        if (yPos < -cacheHeight && cacheHeight > 0) yPos = std::fmod(yPos, cacheHeight);
    }
    for (int i = 0; i < (repeats ? 9 : 1); ++i) {
        imageAt(i)->setX(xPos + OFFSETS[i][0] * cacheWidth);
        imageAt(i)->setY(yPos + OFFSETS[i][1] * cacheHeight);
    }
}

void ScrollingBitmap::setImage(const std::shared_ptr<platform::display::BitmapData>& image) {
    // Without repeats the copies are null, so repeats must not be turned on after construction.
    for (int i = 0; i < (repeats ? 9 : 1); ++i) imageAt(i)->setBitmapData(image);
}

}  // namespace velmora
