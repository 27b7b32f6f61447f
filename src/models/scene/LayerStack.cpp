#include "models/scene/LayerStack.h"

#include <algorithm>

#include "models/scene/TileLayer.h"
#include "platform/Trace.h"

namespace velmora {

namespace {
const std::string ASSUMING_TOP = "Assuming top layer";
}

void LayerStack::initLayers(platform::display::Sprite& master_, std::map<int, LayerPtr> sceneLayers, int tileWidth,
                            int tileHeight, int columns, int rows) {
    master = &master_;
    layers = std::move(sceneLayers);
    layersToDraw.clear();
    layersByName.clear();
    interactiveLayers.clear();
    backgroundLayers.clear();
    topLayer = middleLayer = bottomLayer = nullptr;
    if (layers.empty()) {
        auto tiles = std::make_shared<TileLayer>(0, tileWidth, tileHeight, columns, rows);
        layers[0] = std::make_shared<Layer>(0, "default", 0, 1, 1, 1, platform::display::BlendMode::NORMAL, tiles);
    }
    std::vector<RegularLayer*> byDataOrder;
    for (auto& [id, layer] : layers) {
        if (!layer) continue;
        byDataOrder.push_back(layer.get());
        layersByName[layer->layerName] = layer.get();
        if (auto* l = dynamic_cast<Layer*>(layer.get()))
            interactiveLayers.push_back(l);
        else if (auto* b = dynamic_cast<BackgroundLayer*>(layer.get()))
            backgroundLayers.push_back(b);
    }
    // The data numbers from the front; the stack from the back.
    std::stable_sort(byDataOrder.begin(), byDataOrder.end(),
                     [](const RegularLayer* a, const RegularLayer* b) { return a->order < b->order; });
    const int n = static_cast<int>(byDataOrder.size());
    for (int k = 0; k < n; ++k) {
        byDataOrder[static_cast<std::size_t>(k)]->order = n - 1 - k;
        layersToDraw[n - 1 - k] = byDataOrder[static_cast<std::size_t>(k)];
    }
    for (int k = 0; k < n; ++k) {
        RegularLayer* layer = layersToDraw[k];
        if (auto* b = dynamic_cast<BackgroundLayer*>(layer)) b->load();
        master->addChild(layer->sharedFromThis());
    }
    chooseInteractive();
}

void LayerStack::chooseInteractive() {
    std::vector<Layer*> walk;
    for (auto& [order, layer] : layersToDraw)
        if (auto* l = dynamic_cast<Layer*>(layer)) walk.push_back(l);
    if (walk.empty()) {
        topLayer = middleLayer = bottomLayer = nullptr;
        return;
    }
    bottomLayer = walk.front();
    topLayer = walk.back();
    const std::size_t mid = std::min(walk.size() - 1, static_cast<std::size_t>(interactiveLayers.size() * 0.5));
    middleLayer = walk[mid];
}

void LayerStack::clear() {
    for (Layer* l : interactiveLayers) l->clear();
    if (master) master->removeChildren();
    layers.clear();
    layersByName.clear();
    interactiveLayers.clear();
    backgroundLayers.clear();
    layersToDraw.clear();
    topLayer = middleLayer = bottomLayer = nullptr;
}

RegularLayer* LayerStack::getLayerById(int ID, bool warn) const {
    if (ID == -1) return nullptr;
    auto it = layers.find(ID);
    if (it != layers.end()) return it->second.get();
    if (!warn) return nullptr;
    platform::trace("Layer ID \"" + std::to_string(ID) + "\" does not exist");
    platform::trace(ASSUMING_TOP);
    return topLayer;
}

RegularLayer* LayerStack::getLayerByName(const std::string& name, bool warn) const {
    auto it = layersByName.find(name);
    if (it != layersByName.end()) return it->second;
    if (!warn) return nullptr;
    platform::trace("Layer name \"" + name + "\" does not exist");
    platform::trace(ASSUMING_TOP);
    return topLayer;
}

Layer* LayerStack::getLayerByOrder(int position) const {
    switch (position) {
    case FRONT: return topLayer;
    case MIDDLE: return middleLayer;
    case BACK: return bottomLayer;
    default:
        platform::trace("Layer order identifier \"" + std::to_string(position) + "\" is not FRONT, MIDDLE, or BACK.");
        platform::trace(ASSUMING_TOP);
        return topLayer;
    }
}

int LayerStack::getNextLayerID() const { return layers.empty() ? 0 : layers.rbegin()->first + 1; }

int LayerStack::getNumberOfLayers() const { return master ? master->numChildren() : 0; }

void LayerStack::insertLayer(const LayerPtr& layer, int order) {
    if (!layer || !master) return;
    master->addChildAt(layer, std::clamp(order, 0, master->numChildren()));
    if (auto* b = dynamic_cast<BackgroundLayer*>(layer.get()))
        backgroundLayers.push_back(b);
    else if (auto* l = dynamic_cast<Layer*>(layer.get()))
        interactiveLayers.push_back(l);
    // A layer of the same ID leaves the stack, so the tables never point at a removed layer.
    auto old = layers.find(layer->ID);
    if (old != layers.end() && old->second != layer) removeLayer(old->second.get());
    layers[layer->ID] = layer;
    layersByName[layer->layerName] = layer.get();
    refreshLayers();
}

void LayerStack::forget(RegularLayer* layer) {
    std::erase(backgroundLayers, layer);
    std::erase_if(interactiveLayers, [layer](Layer* l) { return l == layer; });
    auto byName = layersByName.find(layer->layerName);
    if (byName != layersByName.end() && byName->second == layer) layersByName.erase(byName);
}

void LayerStack::removeLayer(RegularLayer* layer) {
    if (!layer || !master) return;
    LayerPtr keep;  // the layer lives until its tables are clean
    auto it = layers.find(layer->ID);
    if (it != layers.end() && it->second.get() == layer) {
        keep = it->second;
        layers.erase(it);
    }
    if (layer->parent() == master) master->removeChild(layer);
    forget(layer);
    refreshLayers();
}

void LayerStack::moveLayerToOrder(RegularLayer* layer, int order) {
    if (!layer || !master || master->numChildren() < 1 || layer->parent() != master) return;
    order = std::clamp(order, 0, master->numChildren() - 1);
    if (order == layer->order) return;
    master->setChildIndex(layer, order);
    refreshLayers();
}

void LayerStack::refreshLayers() {
    if (!master) return;
    const int n = master->numChildren();
    if (n < 1) return;
    // Rebuilt from scratch: no entry outlives a removed layer.
    layersToDraw.clear();
    for (int i = 0; i < n; ++i) {
        auto* layer = dynamic_cast<RegularLayer*>(master->getChildAt(i).get());
        if (!layer) continue;
        layer->order = i;
        layersToDraw[i] = layer;
    }
    chooseInteractive();
}

void LayerStack::setLayerScrollFactor(RegularLayer& layer, double x, double y) {
    layer.scrollFactorX = x;
    layer.scrollFactorY = y;
}

void LayerStack::setScrollFactor(int ID, double x, double y) {
    if (RegularLayer* layer = getLayerById(ID)) setLayerScrollFactor(*layer, x, y);
}

Layer* LayerStack::nextInteractive(int order, int direction) const {
    for (int o = order + direction;; o += direction) {
        auto it = layersToDraw.find(o);
        if (it == layersToDraw.end()) return nullptr;
        if (auto* l = dynamic_cast<Layer*>(it->second)) return l;
    }
}

void LayerStack::placeLayers(double cameraX, double cameraY) {
    for (auto& [order, layer] : layersToDraw) layer->place(cameraX, cameraY);
}

void LayerStack::updatePositions(double cameraX, double cameraY, double elapsedTime) {
    for (auto& [order, layer] : layersToDraw) layer->updatePosition(cameraX, cameraY, elapsedTime);
}

}  // namespace velmora
