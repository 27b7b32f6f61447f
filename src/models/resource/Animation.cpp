#include "models/resource/Animation.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "io/Data.h"
#include "models/resource/AssetSource.h"
#include "models/resource/Sprite.h"
#include "platform/Trace.h"
#include "platform/display/BitmapData.h"

namespace velmora {

using platform::display::BitmapData;

std::vector<Animation*> Animation::allAnimations;

const Animation::Image& Animation::UNLOADED() {
    static const Image placeholder = std::make_shared<BitmapData>(1, 1);
    return placeholder;
}

Animation::Animation(int animID_, std::string animName_, Sprite* parent_, std::map<int, Hitbox> simpleShapes_,
                     std::map<int, FixtureDef> physicsShapes_, bool looping_, bool sync_, int imgWidth_,
                     int imgHeight_, double originX_, double originY_, std::vector<int> durations_, int frameCount_,
                     int framesAcross_, int framesDown_)
    : animID(animID_),
      animName(std::move(animName_)),
      parent(parent_),
      simpleShapes(std::move(simpleShapes_)),
      physicsShapes(std::move(physicsShapes_)),
      looping(looping_),
      sync(sync_),
      durations(std::move(durations_)),
      originX(originX_),
      originY(originY_),
      imgWidth(imgWidth_),
      imgHeight(imgHeight_),
      frameCount(std::max(0, frameCount_)),
      // A grid of 0 would divide by zero in the frame size and the cutting.
      framesAcross(std::max(1, framesAcross_)),
      framesDown(std::max(1, framesDown_)) {
    UNLOADED();
    frames.assign(static_cast<size_t>(frameCount), UNLOADED());
    frameWidth = imgWidth / framesAcross;
    frameHeight = imgHeight / framesDown;
    if (!parent) {
        frames.assign(1, UNLOADED());
        return;
    }
    if (parent->isAtlasActive()) loadGraphics();
    if (frameCount > 1 && looping) allAnimations.push_back(this);
}

Animation::~Animation() {
    auto it = std::find(allAnimations.begin(), allAnimations.end(), this);
    if (it != allAnimations.end()) allAnimations.erase(it);
}

std::string Animation::imagePath() const {
    return "assets/graphics/" + Engine::IMG_BASE + "/sprite-" + std::to_string(parent ? parent->ID : -1) + "-" +
           std::to_string(animID) + ".png";
}

void Animation::loadGraphics() {
    if (graphicsLoaded || !parent) return;
    const std::string path = imagePath();
    Image sheet;
    std::string problem = "is missing";
    try {
        sheet = Data::assets().image(path, false);
    } catch (const std::exception& e) {
        problem = std::string("cannot be read (") + e.what() + ")";
        sheet = nullptr;
    }
    if (!sheet) {
        frames.assign(static_cast<size_t>(count()), UNLOADED());
        platform::warning("Sprite " + parent->sID + ", animation " + std::to_string(animID) + " \"" + animName +
                        "\": image " + path + " " + problem + "; it shows the placeholder");
        return;
    }
    if (count() == 1) {
        frames.assign(1, sheet);
    } else {
        // Cell size in the scaled sheet (bounded before any conversion: the
        // record's sizes come from a file).
        const auto cell = [](int size) {
            return static_cast<std::int64_t>(std::min(static_cast<double>(size) * Engine::SCALE, 1e12));
        };
        const std::int64_t cellW = cell(frameWidth), cellH = cell(frameHeight);
        // A sheet smaller than its frames leaves them (partly) empty: say so.
        // In 64 bits: a damaged grid's width (up to INT_MAX) plus the frame
        // count does not fit an int.
        const int perRow = across();
        const std::int64_t rows = (static_cast<std::int64_t>(count()) + perRow - 1) / perRow;
        const std::int64_t needW = std::min(count(), perRow) * cellW;
        const std::int64_t needH = rows * cellH;
        if (sheet->width() < needW || sheet->height() < needH)
            platform::warning("Sprite " + parent->sID + ", animation " + std::to_string(animID) + " \"" + animName +
                            "\": image " + path + " is " + std::to_string(sheet->width()) + " x " +
                            std::to_string(sheet->height()) + " pixels, smaller than its " +
                            std::to_string(count()) + " frames of " + std::to_string(cellW) + " x " +
                            std::to_string(cellH) + " need (" + std::to_string(needW) + " x " +
                            std::to_string(needH) + "); what lies outside it stays empty");
        // Nothing of a cell lies past the sheet, so a cell is never made larger
        // than the sheet (the frame's drawing position does not depend on it).
        const int w = static_cast<int>(std::min<std::int64_t>(cellW, sheet->width()));
        const int h = static_cast<int>(std::min<std::int64_t>(cellH, sheet->height()));
        frames.clear();
        frames.reserve(static_cast<size_t>(count()));
        // Cells wholly past the sheet are empty: they share one image, so the
        // frames take at most a few times the sheet's memory whatever the
        // record's frame count and grid say.
        Image blank;
        for (int i = 0; i < count(); ++i) {
            const int column = i % perRow;
            const int row = i / perRow;
            if (static_cast<std::int64_t>(column) * w >= sheet->width() ||
                static_cast<std::int64_t>(row) * h >= sheet->height()) {
                if (!blank) blank = std::make_shared<BitmapData>(w, h, true, 0);
                frames.push_back(blank);
                continue;
            }
            auto frame = std::make_shared<BitmapData>(w, h, true, 0);
            frame->copyPixels(*sheet, platform::display::Rectangle(double(column) * w, double(row) * h, w, h),
                              platform::display::Point(0, 0));
            frames.push_back(std::move(frame));
        }
        sheet->dispose();
    }
    if (Config::disposeImages && !parent->readableImages) {
        // Without a GPU copy an image keeps its pixels: they are all it has.
        AssetSource& assets = Data::assets();
        for (auto& frame : frames) {
            if (!frame->readable()) continue;  // a shared empty frame, already uploaded
            if (assets.uploadTexture(*frame)) frame->disposeSoftwareBuffer();
        }
    }
    graphicsLoaded = true;
}

void Animation::unloadGraphics() {
    if (!graphicsLoaded) return;
    for (auto& frame : frames) {
        if (frame && frame != UNLOADED() && frame->readable()) frame->dispose();
        frame = UNLOADED();
    }
    graphicsLoaded = false;
}

void Animation::update(double elapsed) {
    sharedTimer += elapsed;
    if (count() <= 1) return;
    const size_t index = static_cast<size_t>(sharedFrameIndex);
    const double duration = index < durations.size() ? durations[index] : 0;
    if (sharedTimer > duration) {
        sharedTimer -= duration;
        ++sharedFrameIndex;
        if (sharedFrameIndex >= count()) sharedFrameIndex = looping ? 0 : count() - 1;
    }
}

bool Animation::checkImageReadable() const {
    if (frames.empty() || !frames.front() || frames.front()->readable()) return true;
    platform::trace("Can't get actor image with disposeImages enabled: " + (parent ? parent->name : animName));
    return false;
}

void Animation::updateAll(double elapsed) {
    for (Animation* a : allAnimations) a->update(elapsed);
}

void Animation::resetStatics() { allAnimations.clear(); }

}  // namespace velmora
