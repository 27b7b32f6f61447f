#pragma once
// An actor layer of its own ID, name and order whose actors go into a plain
// display container (their drawing listeners on a plain overlay), for
// headless scenes in tests and benchmarks.
#include <memory>
#include <string>
#include <utility>

#include "models/actor/ActorLayer.h"
#include "platform/display/Sprite.h"

namespace velmora::testing {

class TestLayer : public ActorLayer {
public:
    TestLayer(int id, std::string name, int order) : id_(id), name_(std::move(name)), order_(order) {}
    int getLayerID() const override { return id_; }
    std::string getLayerName() const override { return name_; }
    int getLayerOrder() const override { return order_; }
    platform::display::DisplayObjectContainer& getActorContainer() override { return *container; }
    platform::display::Graphics* getOverlayGraphics() override { return &overlay->graphics(); }
    std::shared_ptr<platform::display::Sprite> container = std::make_shared<platform::display::Sprite>();
    // Where its actors' drawing listeners draw.
    std::shared_ptr<platform::display::Sprite> overlay = std::make_shared<platform::display::Sprite>();

private:
    int id_;
    std::string name_;
    int order_;
};

}  // namespace velmora::testing
