#pragma once
// An image background resource: its frames (possibly animated), parallax
// factors and whether it repeats; a repeating image is tiled once per load to
// cover the screen. The background layer shows it.
#include <functional>
#include <memory>
#include <vector>

#include "models/background/Background.h"
#include "models/resource/Resource.h"

namespace platform::display {
class BitmapData;
}

namespace velmora {

class ImageBackground : public Resource, public Background {
public:
    using Image = std::shared_ptr<platform::display::BitmapData>;

    ImageBackground(int ID, int atlasID, std::string name, std::vector<int> durations, double parallaxX,
                    double parallaxY, bool repeats);

    int currFrame = 0;
    double currTime = 0;
    Image img;
    std::vector<Image> frames;
    std::vector<int> durations;
    double parallaxX;
    double parallaxY;
    bool repeats;
    bool repeated = false;
    bool graphicsLoaded = false;

    // "assets/graphics/<IMG_BASE>/background-<ID>-<frame>.png"
    std::string framePath(int frame) const;
    // A missing frame is traced naming the background and shows a 1 x 1 placeholder.
    void loadGraphics() override;
    void unloadGraphics() override;
    // Reloads the frames, then every background layer of the running scene showing this background.
    void reloadGraphics(int subID) override;
    // The layer showing the background paints it: nothing here.
    void draw(platform::display::Graphics&, double, double, double, double) const override {}
    // Tiles img to cover at least width x height; an empty or disposed image
    // is traced and left untiled. The other frames that do not cover that
    // size are tiled too.
    void drawRepeated(int width, int height);
    // The screen in asset pixels: int(Engine.screenWidth x SCALE) and
    // int(Engine.screenHeight x SCALE) (the stage size before the engine set
    // a screen size).
    static int screenPixelsWide();
    static int screenPixelsHigh();

private:
    void tile(int width, int height);
};

class ScrollingBackground : public ImageBackground {
public:
    ScrollingBackground(int ID, int atlasID, std::string name, std::vector<int> durations, double parallaxX,
                        double parallaxY, bool repeats, double xVelocity, double yVelocity);
    double xVelocity;
    double yVelocity;
};

}  // namespace velmora
