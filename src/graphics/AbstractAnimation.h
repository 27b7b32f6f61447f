#pragma once
// What an actor asks of the animation it shows.
#include <memory>
#include <vector>

namespace platform::display {
class BitmapData;
}

namespace velmora {

class G;

class AbstractAnimation {
public:
    virtual ~AbstractAnimation() = default;
    virtual void update(double elapsedTime) = 0;
    virtual int getCurrentFrame() const = 0;
    virtual int getNumFrames() const = 0;
    virtual void setFrame(int frame) = 0;
    virtual bool isFinished() const = 0;
    virtual void activate() = 0;
    virtual void reset() = 0;
    // Draws the image shown through the drawing context at (x, y), turned
    // by angle (radians) about its top-left corner, at the context's opacity.
    virtual void draw(G& g, double x, double y, double angle, double alpha) = 0;
    virtual const std::vector<int>& getFrameDurations() const = 0;
    virtual void setFrameDurations(int time) = 0;
    virtual void setFrameDuration(int frame, int time) = 0;
    virtual std::shared_ptr<platform::display::BitmapData> getCurrentImage() const = 0;
};

}  // namespace velmora
