#pragma once
// An actor layer of its own ID, name and order whose actors go into a plain
// display container (their drawing listeners on a plain overlay), for
// headless scenes in tests and benchmarks.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// A stack of test layers by their orders (the highest is the front), for an
// actor registry without the engine's layer stack: registry.setLayers(&layers).
class TestLayers : public ActorLayers {
public:
    void add(ActorLayer& layer) {
        auto at = std::upper_bound(list_.begin(), list_.end(), &layer, [](const ActorLayer* a, const ActorLayer* b) {
            return a->getLayerOrder() < b->getLayerOrder();
        });
        list_.insert(at, &layer);
    }
    ActorLayer* actorLayerById(int ID) override {
        if (ID == -1) return nullptr;
        for (ActorLayer* l : list_)
            if (l->getLayerID() == ID) return l;
        return list_.empty() ? nullptr : list_.back();
    }
    ActorLayer* actorLayerByOrder(int position) override {
        if (list_.empty()) return nullptr;
        if (position == 2) return list_.front();
        if (position == 1) return list_[list_.size() / 2];
        return list_.back();
    }
    ActorLayer* nextActorLayer(const ActorLayer& from, int direction) override {
        auto it = std::find(list_.begin(), list_.end(), &from);
        if (it == list_.end()) return nullptr;
        const auto i = (it - list_.begin()) + direction;
        return i >= 0 && i < static_cast<std::ptrdiff_t>(list_.size()) ? list_[static_cast<std::size_t>(i)] : nullptr;
    }

private:
    std::vector<ActorLayer*> list_;
};

}  // namespace velmora::testing
