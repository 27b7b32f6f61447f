/*
 * Paints a plain colour or a two-colour gradient over a rectangle at the origin, clearing the
 * earlier drawing first so that repeated draws do not pile up.
 */
#include "models/background/ColorBackground.h"

#include <numbers>

#include "platform/display/Graphics.h"
#include "platform/display/Matrix.h"

namespace velmora {

ColorBackground::ColorBackground(int color) : Resource(0, "Color Background", -1), bgColor(color == WHITE ? 0xFFFFFF : color) {}

void ColorBackground::draw(platform::display::Graphics& g, double, double, double w, double h) const {
    // Without this test the mask below would turn -2 into the near-white 0xFFFFFE.
    if (bgColor == TRANSPARENT) return;
    g.clear();
    g.beginFill(static_cast<std::uint32_t>(bgColor) & 0xFFFFFFu, 1);
    g.drawRect(0, 0, w, h);
    g.endFill();
}

// The base constructor has already set the plain colour's name and sID, so both are replaced here.
GradientBackground::GradientBackground(int top, int bottom) : ColorBackground(0), topColor(top), bottomColor(bottom) {
    name = "Gradient Background";
    sID = "0,Gradient Background";
}

void GradientBackground::draw(platform::display::Graphics& g, double, double, double w, double h) const {
    platform::display::Matrix m;
    // The quarter turn makes the left-to-right gradient run from top to bottom.
    m.createGradientBox(w, h, std::numbers::pi / 2, 0, 0);
    g.clear();
    g.beginGradientFill(platform::display::GradientType::LINEAR,
                        {static_cast<std::uint32_t>(topColor) & 0xFFFFFFu, static_cast<std::uint32_t>(bottomColor) & 0xFFFFFFu},
                        {1, 1}, {0, 255}, &m);
    g.drawRect(0, 0, w, h);
    g.endFill();
}

}  // namespace velmora
