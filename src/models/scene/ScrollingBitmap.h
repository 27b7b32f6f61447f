#pragma once
// A background image that scrolls by itself and/or with the camera: image1
// and, when it repeats, eight copies around it (a 3 x 3 grid) that wrap.
#include <array>
#include <memory>

#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"

namespace velmora {

class ScrollingBitmap : public platform::display::Sprite {
public:
    // dx, dy: automatic scroll speed (per engine step, divided by 10).
    ScrollingBitmap(std::shared_ptr<platform::display::BitmapData> image, double dx, double dy, double parallaxX = 0,
                    double parallaxY = 0, int backgroundID = 0, bool repeats = true);

    // image1 is the image; image2 .. image9 are its copies (null unless repeats).
    std::shared_ptr<platform::display::Bitmap> image1, image2, image3, image4, image5, image6, image7, image8, image9;
    double speed = 0;  // kept for scripts that read it; the scroll speed is xVelocity, yVelocity
    double curStep = 0;
    bool running = true;
    bool parallax = false;
    bool scrolling = false;
    double cacheWidth = 0;
    double cacheHeight = 0;
    double xP = 0, yP = 0;
    double xPos = 0, yPos = 0;
    double xVelocity = 0, yVelocity = 0;
    double parallaxX = 0, parallaxY = 0;
    int backgroundID = 0;
    bool repeats = true;

    void start() { running = true; }
    void stop() { running = false; }
    // x, y: the camera position; the speed is per call (one call per step).
    void update(double x, double y, double elapsedTime);
    // Places the images for camera position (x, y) and the scroll offset so
    // far, as update does, without scrolling on.
    void place(double x, double y);
    void resetPositions();
    // Shows another image on image1 (and on the copies when it repeats).
    void setImage(const std::shared_ptr<platform::display::BitmapData>& image);

    // image1 .. image9 by number from 0, in the order of the placement table.
    std::shared_ptr<platform::display::Bitmap>& imageAt(int i);

private:
    // The position before this step's scroll: by the camera with parallax,
    // else the start or the offset so far.
    void placeForCamera(double x, double y);
};

}  // namespace velmora
