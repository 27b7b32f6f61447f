#include "models/background/ImageBackground.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "io/Data.h"
#include "models/resource/AssetSource.h"
#include "models/scene/BackgroundLayer.h"
#include "platform/Trace.h"
#include "platform/display/BitmapData.h"

namespace velmora {

using platform::display::BitmapData;

ImageBackground::ImageBackground(int ID_, int atlasID_, std::string name_, std::vector<int> durations_,
                                 double parallaxX_, double parallaxY_, bool repeats_)
    : Resource(ID_, std::move(name_), atlasID_),
      durations(std::move(durations_)),
      parallaxX(parallaxX_),
      parallaxY(parallaxY_),
      repeats(repeats_) {
    img = std::make_shared<BitmapData>(1, 1);
    frames.assign(std::max<size_t>(1, durations.size()), img);
    if (isAtlasActive()) loadGraphics();
    repeated = false;
}

std::string ImageBackground::framePath(int frame) const {
    return "assets/graphics/" + Engine::IMG_BASE + "/background-" + std::to_string(ID) + "-" + std::to_string(frame) +
           ".png";
}

void ImageBackground::loadGraphics() {
    if (graphicsLoaded) return;
    const int n = std::max<int>(1, static_cast<int>(durations.size()));
    // The screen in asset pixels: zoomed out or in a full-screen scale mode
    // it is larger than the stage, and a repeating image must cover it.
    const int screenW = screenPixelsWide(), screenH = screenPixelsHigh();
    frames.clear();
    for (int i = 0; i < n; ++i) {
        const std::string path = framePath(i);
        Image image;
        try {
            image = Data::assets().image(path, false);
            if (!image) platform::warning("Background " + sID + ": image " + path + " is missing");
        } catch (const std::exception& e) {
            platform::warning("Background " + sID + ": image " + path + " cannot be read (" + e.what() + ")");
        }
        if (!image) image = std::make_shared<BitmapData>(1, 1);
        if (repeats) {
            img = image;
            drawRepeated(screenW, screenH);
            frames.push_back(img);
        } else {
            frames.push_back(image);
        }
    }
    img = frames.front();
    graphicsLoaded = true;
}

void ImageBackground::unloadGraphics() {
    if (!graphicsLoaded) return;
    img = std::make_shared<BitmapData>(1, 1);
    currFrame = 0;
    repeated = false;
    // One placeholder per frame, and at least one: the layers showing it count frames from here.
    frames.assign(std::max<size_t>(1, durations.size()), img);
    graphicsLoaded = false;
}

void ImageBackground::reloadGraphics(int subID) {
    Resource::reloadGraphics(subID);
    // Every layer of the running scene that shows this background rebuilds
    // its picture (over a copy: a reload does not change the list, but a
    // layer's own code must not be able to break the walk).
    if (Engine* engine = Engine::current()) {
        const std::vector<BackgroundLayer*> shown = engine->layers.backgroundLayers;
        for (BackgroundLayer* layer : shown)
            if (layer && layer->model == this) layer->reload(layer->resourceID);
    }
}

int ImageBackground::screenPixelsWide() {
    return static_cast<int>((Engine::screenWidth > 0 ? Engine::screenWidth : Config::stageWidth) * Engine::SCALE);
}

int ImageBackground::screenPixelsHigh() {
    return static_cast<int>((Engine::screenHeight > 0 ? Engine::screenHeight : Config::stageHeight) * Engine::SCALE);
}

void ImageBackground::drawRepeated(int width, int height) {
    const Image before = img;
    tile(width, height);
    // The other frames of an animated background are tiled to the same
    // screen: a frame tiled for a smaller screen (before a zoom or a switch
    // to full screen) would leave part of the screen bare when it is shown.
    for (Image& frame : frames) {
        if (!frame || frame == img) continue;
        if (frame == before) {
            frame = img;
            continue;
        }
        if (frame->width() >= width && frame->height() >= height) continue;
        std::swap(img, frame);
        tile(width, height);
        std::swap(img, frame);
    }
}

void ImageBackground::tile(int width, int height) {
    const int iw = img ? img->width() : 0, ih = img ? img->height() : 0;
    if (iw >= width && ih >= height) {
        repeated = true;
        return;
    }
    // An empty or disposed image has no size to tile by: shown as it is.
    if (iw <= 0 || ih <= 0 || !img->readable()) {
        if (!repeated)
            platform::trace("Background " + sID + ": an image of " + std::to_string(iw) + " x " + std::to_string(ih) +
                            (img && img->disposed() ? " (disposed)" : "") + " cannot be tiled; shown untiled");
        repeated = true;
        return;
    }
    int w = width, h = height;
    if (width > iw) w = width + (iw - width % iw);
    if (height > ih) h = height + (ih - height % ih);
    auto tiled = std::make_shared<BitmapData>(std::max(w, iw), std::max(h, ih));
    for (int row = 0; row <= h / ih; ++row)
        for (int col = 0; col <= w / iw; ++col)
            tiled->copyPixels(*img, platform::display::Rectangle(0, 0, iw, ih),
                              platform::display::Point(col * iw, row * ih));
    img = tiled;
    repeated = true;
}

ScrollingBackground::ScrollingBackground(int ID_, int atlasID_, std::string name_, std::vector<int> durations_,
                                         double parallaxX_, double parallaxY_, bool repeats_, double xVelocity_,
                                         double yVelocity_)
    : ImageBackground(ID_, atlasID_, std::move(name_), std::move(durations_), parallaxX_, parallaxY_, repeats_),
      xVelocity(xVelocity_),
      yVelocity(yVelocity_) {}

}  // namespace velmora
