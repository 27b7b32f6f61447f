#pragma once
// Background: what every kind of background offers (a colour, a gradient,
// an image). A colour or gradient background paints the screen's rectangle
// itself; an image background paints nothing here, the background layer
// that shows it does.
namespace platform::display {
class Graphics;
}

namespace velmora {

class Background {
public:
    virtual ~Background() = default;
    virtual void update() {}
    // Paints into g over (0, 0, w, h); x and y are not used.
    virtual void draw(platform::display::Graphics& g, double x, double y, double w, double h) const = 0;
};

}  // namespace velmora
