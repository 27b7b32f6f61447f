#pragma once
// G: the drawing context handed to drawing listeners. The engine owns one,
// points it at a layer's overlay (an actor's listeners, translated to the
// actor) or at the layer above the HUD (the scene's listeners, translated to
// the screen) and resets its settings before each group of listeners.
//
// Coordinates, sizes and radii are scene pixels; G multiplies them by its
// scale (the asset scale) and adds its translation. For an actor that is not
// on the HUD the camera is subtracted during each call. Text goes through a
// cache of rendered strings, aged once per frame.
//
// Class-level state: the string cache, emptied by resetStatics (the full
// game reload): the reloaded game may load other fonts under the same IDs,
// and a string rendered in the old font must not be shown for the new one.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

namespace platform::display {
class BitmapData;
class Graphics;
}  // namespace platform::display

namespace velmora {

class Actor;
class Font;

// A rendered string of the cache: frames left to live, and its image.
struct TemporaryImage {
    int lifetime = 0;
    std::shared_ptr<platform::display::BitmapData> img;
};

class G {
public:
    // Frames a rendered string lives without being drawn.
    static constexpr int STRING_LIFETIME = 5;
    // Largest side of a rendered string's image, in pixels.
    static constexpr int MAX_STRING_IMAGE = 4096;

    // Scale = the asset scale now; the default font resource is made here.
    G();
    ~G();
    G(const G&) = delete;
    G& operator=(const G&) = delete;

    std::shared_ptr<Font> defaultFont;
    platform::display::Graphics* graphics = nullptr;
    double x = 0, y = 0;  // translation, drawing pixels
    double scaleX, scaleY;
    double alpha = 1;
    int strokeSize = 0;  // scene pixels; 0: no outline
    int fillColor = 0;    // 0xRRGGBB
    int strokeColor = 0;  // 0xRRGGBB
    Font* font = nullptr;  // null: the default font
    platform::display::Matrix mtx;
    platform::display::Rectangle rect2;
    platform::display::Point point, point2;
    bool drawPoly = false;
    int pointCounter = 0;
    double firstX = 0, firstY = 0;
    bool drawActor = false;
    Actor* actor = nullptr;

    void translate(double dx, double dy);
    void moveTo(double px, double py);
    void translateToScreen();
    void translateToActor(Actor* a);
    // A null font is ignored.
    void setFont(Font* f);
    void resetFont();
    void resetGraphicsSettings();
    // Bracket drawing done directly on `graphics`: the camera shift and the
    // stroke style are in force between the two.
    void startGraphics();
    void endGraphics();

    void drawString(std::string_view s, double px, double py);
    void drawLine(double x1, double y1, double x2, double y2);
    void fillPixel(double px, double py);
    void drawRect(double px, double py, double w, double h);
    void fillRect(double px, double py, double w, double h);
    // r is the corner ellipse's width and height, not scaled.
    void drawRoundRect(double px, double py, double w, double h, double r);
    void fillRoundRect(double px, double py, double w, double h, double r);
    void drawCircle(double cx, double cy, double r);
    void fillCircle(double cx, double cy, double r);
    void beginDrawPolygon();
    void beginFillPolygon();
    void addPointToPolygon(double px, double py);
    void endDrawingPolygon();
    // Top-left corner at (px, py), turned by angle (radians) about it; faded by alpha.
    void drawImage(const std::shared_ptr<platform::display::BitmapData>& img, double px, double py, double angle = 0);

    // The string cache key: text, font ID, alpha (in 1/255 steps), the
    // font's letter spacing and the asset scale.
    std::string getCacheKey(std::string_view s, const Font* f, double a) const;

    static std::uint32_t toARGB(std::uint32_t rgb, std::uint32_t a) { return rgb + (a << 24); }
    // Ages the string cache: an entry not drawn for STRING_LIFETIME frames goes.
    static void visitStringCache();
    static void resetStatics();

    static std::unordered_map<std::string, TemporaryImage> drawnStringCache;
    static std::vector<std::string> drawnStringCacheKeys;

private:
    // The translation's origin for the actor: its top-left corner, scaled.
    platform::display::Point actorOrigin(const Actor& a) const;
    // Whether drawing is shifted by the camera (an actor not on the HUD).
    bool cameraShifts() const;
    void applyShift(double& sx, double& sy);
    void removeShift(double& sx, double& sy);
    void strokeStyle();
    void clearStroke();
    double opacity() const;
    const Font* currentFont();
    void keyInto(std::string& out, std::string_view s, const Font& f, double a) const;
    void fillImage(const std::shared_ptr<platform::display::BitmapData>& img, double posX, double posY, double angle,
                   bool repeat, bool smooth);

    // The camera shift held by an open polygon and by startGraphics.
    double polyShiftX_ = 0, polyShiftY_ = 0;
    bool polyShifted_ = false;
    double rawShiftX_ = 0, rawShiftY_ = 0;
    bool rawShifted_ = false;
    std::string key_;  // reused by drawString: a cached string allocates nothing
};

}  // namespace velmora
