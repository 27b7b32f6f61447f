#pragma once
// A background layer: one image background resource shown as a plain bitmap
// or, when it repeats or scrolls by itself, through a ScrollingBitmap.
// Nothing is shown until load().
#include <functional>
#include <memory>

#include "models/scene/RegularLayer.h"
#include "platform/display/Bitmap.h"

namespace velmora {

class ImageBackground;
class ScrollingBitmap;

class BackgroundLayer : public RegularLayer {
public:
    // A resource that is not an image background throws std::invalid_argument
    // naming it; an ID without a resource leaves model null.
    BackgroundLayer(int ID, std::string layerName, int order, double scrollFactorX, double scrollFactorY, double opacity,
                    platform::display::BlendMode blendMode, int resourceID, bool customScroll);

    ImageBackground* model = nullptr;  // the resource registry owns it
    std::shared_ptr<platform::display::Bitmap> bitmap;
    int resourceID;
    bool customScroll;
    bool isAnimated = false;
    int frameCount = 0;
    int currIndex = 0;
    double currTime = 0;
    int cacheIndex = 0;
    double cacheWidth = 0;
    double cacheHeight = 0;
    std::shared_ptr<platform::display::DisplayObject> bgChild;

    // What the layer needs of the engine: screen and scene size in game pixels.
    struct View {
        int screenWidth = 0, screenHeight = 0, sceneWidth = 0, sceneHeight = 0;
    };
    // The running engine's view; before the engine knows its screen, the
    // configured stage size for both.
    static View view();

    void load();
    void reload(int resourceID);
    // Shows a given image (tiled when asked) as a still background of its own.
    void loadFromImg(std::shared_ptr<platform::display::BitmapData> img, bool tiled);
    void setImage(std::shared_ptr<platform::display::BitmapData> bitmapData);
    void setScrollFactor(double x, double y);
    void setScrollSpeed(double xSpeed, double ySpeed);
    std::shared_ptr<platform::display::DisplayObject> getBitmap() const { return bgChild; }
    void updateAnimation(double elapsedTime);
    void updatePosition(double x, double y, double elapsedTime) override;
    // Placement for the camera alone: no scrolling step, no animation.
    void place(double x, double y) override;

private:
    void findModel();
    std::shared_ptr<ImageBackground> ownModel_;  // a model made by loadFromImg
};

}  // namespace velmora
