#include "models/scene/LayerStack.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "models/scene/TileLayer.h"
#include "platform/Trace.h"
#include "utils/NextID.h"
#include "utils/Numbers.h"

namespace velmora {

namespace {
const std::string ASSUMING_TOP = "Assuming top layer";

// An integer read from the start of the text as a script runtime's integer
// parser reads it: leading spaces, a sign, decimal digits or "0x" and hex
// digits; whatever follows is ignored. Nothing readable gives nullopt.
std::optional<int> parseLeadingInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int base = 10;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
        base = 16;
        i += 2;
    }
    long long value = 0;
    bool any = false;
    for (; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int digit;
        if (std::isdigit(c))
            digit = c - '0';
        else if (base == 16 && std::isxdigit(c))
            digit = std::tolower(c) - 'a' + 10;
        else
            break;
        any = true;
        // Beyond the Int range the value stays at its bound.
        value = std::min<long long>(value * base + digit, static_cast<long long>(INT_MAX) + 1);
    }
    if (!any) return std::nullopt;
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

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
    removedLayers_.clear();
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

RegularLayer* LayerStack::getLayer(int kind, const Value& reference) const {
    if (kind != 0) return getLayerByName(reference.toString());
    // An ID given as a number is an Int: one that is no number or beyond
    // the Int range names no layer (its text, "NaN" or "3e+09", would read
    // as layer 0 or 3). Text is read from its leading integer, 0 when it
    // holds none.
    if (reference.isNumber()) {
        const double n = reference.toFloat();
        if (!numbers::fitsIn<int>(n)) {
            platform::trace("getLayer refused: " + reference.toString() + " is not a layer ID");
            return nullptr;
        }
        return getLayerById(static_cast<int>(std::trunc(n)));
    }
    return getLayerById(parseLeadingInt(reference.toString()).value_or(0));
}

ActorLayer* LayerStack::actorLayerById(int ID) {
    RegularLayer* layer = getLayerById(ID);
    if (!layer || layer->isInteractive()) return dynamic_cast<Layer*>(layer);
    platform::trace("Layer ID \"" + std::to_string(ID) + "\" is a background layer: it holds no actors");
    platform::trace(ASSUMING_TOP);
    return topLayer;
}

int LayerStack::getNumberOfActorsWithinLayer(const RegularLayer* layer) {
    auto* l = dynamic_cast<const Layer*>(layer);
    return l && l->actorContainer ? l->actorContainer->numChildren() : 0;
}

int LayerStack::getOrderOfLayer(const RegularLayer* layer) {
    if (!layer) {
        platform::trace("getOrderOfLayer: no layer given");
        return -1;
    }
    return layer->order;
}

int LayerStack::getNextLayerID() const { return nextFreeID(layers); }

int LayerStack::getNumberOfLayers() const { return master ? master->numChildren() : 0; }

void LayerStack::insertLayer(const LayerPtr& layer, int order) {
    if (!layer || !master) return;
    // A layer is listed once: inserting one that is already in the stack
    // moves it to the order asked (clamped to the places there are), rather
    // than listing it twice, which would count it twice when the middle
    // layer is chosen (new actors "in the middle" would land in front).
    if (layer->parent() == master)
        master->setChildIndex(layer.get(), std::clamp(order, 0, master->numChildren() - 1));
    else
        master->addChildAt(layer, std::clamp(order, 0, master->numChildren()));
    if (auto* b = dynamic_cast<BackgroundLayer*>(layer.get())) {
        if (std::find(backgroundLayers.begin(), backgroundLayers.end(), b) == backgroundLayers.end())
            backgroundLayers.push_back(b);
    } else if (auto* l = dynamic_cast<Layer*>(layer.get())) {
        if (std::find(interactiveLayers.begin(), interactiveLayers.end(), l) == interactiveLayers.end())
            interactiveLayers.push_back(l);
    }
    // A layer of the same ID leaves the stack, so the tables never point at a removed layer.
    auto old = layers.find(layer->ID);
    if (old != layers.end() && old->second != layer) removeLayer(old->second.get());
    std::erase(removedLayers_, layer);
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
    auto it = layers.find(layer->ID);
    if (it != layers.end() && it->second.get() == layer) {
        removedLayers_.push_back(it->second);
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
    // Rebuilt from scratch: no entry outlives a removed layer. An empty stack
    // has no front, middle or back layer either (rather than keeping the last
    // removed one as the place new actors go, drawn nowhere).
    layersToDraw.clear();
    for (int i = 0; i < n; ++i) {
        auto* layer = dynamic_cast<RegularLayer*>(master->getChildAt(i).get());
        if (!layer) continue;
        layer->order = i;
        layersToDraw[i] = layer;
    }
    chooseInteractive();
}

void LayerStack::setLayerScrollFactor(RegularLayer& layer, double x, std::optional<double> y) {
    const double fy = y.value_or(x);
    if (!RegularLayer::validScrollFactors(x, fy)) {
        platform::trace("setScrollFactor refused for layer \"" + layer.layerName + "\": factors (" +
                        Value::formatFloat(x) + ", " + Value::formatFloat(fy) + ") are not numbers within +-" +
                        Value::formatFloat(RegularLayer::MAX_SCROLL_FACTOR));
        return;
    }
    // A scrolling background keeps its own parallax in step.
    if (auto* b = dynamic_cast<BackgroundLayer*>(&layer)) return b->setScrollFactor(x, fy);
    layer.scrollFactorX = x;
    layer.scrollFactorY = fy;
}

void LayerStack::setScrollFactor(int ID, double x, std::optional<double> y) {
    if (RegularLayer* layer = getLayerById(ID)) setLayerScrollFactor(*layer, x, y);
}

// The orders are walked in 64 bits, so that a walk from either end of the
// Int range stops there instead of overflowing; a step of 0 goes nowhere
// (it would find the same layer again and again).
Layer* LayerStack::nextInteractive(int order, int direction) const {
    if (direction == 0) return nullptr;
    constexpr std::int64_t lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    for (std::int64_t o = std::int64_t{order} + direction; o >= lowest && o <= highest; o += direction) {
        auto it = layersToDraw.find(static_cast<int>(o));
        if (it == layersToDraw.end()) return nullptr;
        if (auto* l = dynamic_cast<Layer*>(it->second)) return l;
    }
    return nullptr;
}

void LayerStack::placeLayers(double cameraX, double cameraY) {
    for (auto& [order, layer] : layersToDraw) layer->place(cameraX, cameraY);
}

void LayerStack::updatePositions(double cameraX, double cameraY, double elapsedTime) {
    for (auto& [order, layer] : layersToDraw) layer->updatePosition(cameraX, cameraY, elapsedTime);
}

}  // namespace velmora
