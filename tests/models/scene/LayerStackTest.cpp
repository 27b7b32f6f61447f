/*
 * Checks how a scene's layers are ordered, found, moved and removed. LayerStack::initLayers()
 * takes layers keyed by ID, turns the data's front-first order into display order with 0 at the
 * back, and adds them to a master sprite. From then on a layer's order, its key in layersToDraw
 * and its child index are expected to agree, and the top, middle and bottom pointers to follow the
 * interactive layers. A look-up that finds nothing usually returns the top layer and traces it, so
 * the tests compare traces as well as pointers.
 */
#include "models/scene/LayerStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "models/scene/TileLayer.h"
#include "support/TraceCapture.h"

using namespace velmora;
using platform::display::BlendMode;

namespace {

std::shared_ptr<Layer> interactive(int id, int order) {
    return std::make_shared<Layer>(id, "L" + std::to_string(id), order, 1, 1, 1, BlendMode::NORMAL,
                                   std::make_shared<TileLayer>(id, 32, 32, 2, 2));
}

// The tests supply no background 99, so loading the layer traces a message. A test that compares
// whole traces has to clear them after init().
std::shared_ptr<BackgroundLayer> background(int id, int order) {
    return std::make_shared<BackgroundLayer>(id, "B" + std::to_string(id), order, 1, 1, 1, BlendMode::NORMAL, 99, false);
}

// clear() empties master without being passed it, so the stack keeps hold of the sprite. Declaring
// master first makes it outlive the stack on destruction.
struct Stack {
    platform::display::Sprite master;
    LayerStack stack;
    test::TraceCapture trace;
    // Layers are keyed by ID, so the order of the list is irrelevant and a repeated ID would
    // replace the earlier layer. The last four arguments are the tile size and the default layer's
    // columns and rows.
    void init(std::vector<LayerStack::LayerPtr> list) {
        std::map<int, LayerStack::LayerPtr> byID;
        for (auto& l : list) byID[l->ID] = l;
        stack.initLayers(master, byID, 32, 32, 10, 7);
    }
    // Child 0 is the back. The cast is to a reference, so a child of another type throws
    // std::bad_cast instead of giving a null.
    int idAt(int child) const { return dynamic_cast<RegularLayer&>(*master.getChildAt(child)).ID; }
};

}  // namespace

TEST(LayerStackTest, DataFrontBecomesLastChildAndFrontMiddleBackFollowTheCount) {
    // Interactive layers with IDs 0..n-1, data order = ID (0 is the front).
    struct Case {
        int count;
        int middleID;
    };
    // The middle is the interactive layer at index count / 2 from the back. With 4 layers the IDs
    // from the back are 3, 2, 1, 0, and index 2 is ID 1; with 2 layers the middle is also the
    // front.
    for (Case c : {Case{1, 0}, Case{2, 0}, Case{3, 1}, Case{4, 1}}) {
        SCOPED_TRACE(c.count);
        Stack s;
        std::vector<LayerStack::LayerPtr> list;
        for (int i = 0; i < c.count; ++i) list.push_back(interactive(i, i));
        s.init(list);
        ASSERT_EQ(s.master.numChildren(), c.count);
        EXPECT_EQ(s.idAt(c.count - 1), 0);  // the data's front layer is drawn last
        EXPECT_EQ(s.stack.topLayer->ID, 0);
        EXPECT_EQ(s.stack.bottomLayer->ID, c.count - 1);
        EXPECT_EQ(s.stack.middleLayer->ID, c.middleID);
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(s.stack.getLayerById(i)->order, c.count - 1 - i);
    }
}

TEST(LayerStackTest, RepeatedOrGappedOrdersAreSortedAndRenumbered) {
    Stack s;
    // Orders 0, 0, 5, 9: the stack still gets one layer per place, front to back by (order, ID).
    s.init({interactive(3, 0), interactive(1, 0), interactive(7, 9), background(2, 5)});
    // Front to back the sort gives (0, 1), (0, 3), (5, 2), (9, 7). Reversed for drawing, the
    // children are 7, 2, 3, 1.
    ASSERT_EQ(s.master.numChildren(), 4);
    EXPECT_EQ(s.idAt(0), 7);
    EXPECT_EQ(s.idAt(1), 2);
    EXPECT_EQ(s.idAt(2), 3);
    EXPECT_EQ(s.idAt(3), 1);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(s.stack.layersToDraw.at(i));
        EXPECT_EQ(s.stack.layersToDraw.at(i)->order, i);
    }
    EXPECT_EQ(s.stack.topLayer->ID, 1);
    EXPECT_EQ(s.stack.bottomLayer->ID, 7);
}

TEST(LayerStackTest, SceneWithoutLayersGetsTheDefaultLayer) {
    Stack s;
    s.init({});
    Layer* d = s.stack.topLayer;
    // One layer serves as front, middle and back. Its 10 columns and 7 rows are the last arguments
    // of initLayers().
    ASSERT_TRUE(d);
    EXPECT_EQ(d->ID, 0);
    EXPECT_EQ(d->layerName, "default");
    EXPECT_EQ(d, s.stack.middleLayer);
    EXPECT_EQ(d, s.stack.bottomLayer);
    EXPECT_EQ(d->tiles->numCols, 10);
    EXPECT_EQ(d->tiles->numRows, 7);
}

// A scene's data may give a layer any Int ID: past the top of the range, a
// new layer gets the smallest free ID from 0 (one more has no Int).
TEST(LayerStackTest, NextLayerIDAfterTheTopOfTheIntRangeIsTheSmallestFree) {
    Stack s;
    // INT_MAX + 1 would overflow. IDs 0 and 1 are taken, which leaves 2.
    s.init({interactive(0, 0), interactive(1, 1), interactive(INT_MAX, 2)});
    EXPECT_EQ(s.stack.getNextLayerID(), 2);
    // A second init replaces the layers of the first: with INT_MAX still there, the answer could
    // not be -4.
    s.init({interactive(-5, 0)});
    EXPECT_EQ(s.stack.getNextLayerID(), -4);  // one more than the largest, negative or not
}

TEST(LayerStackTest, LookUpsFallBackToTheTopLayerWithATrace) {
    Stack s;
    s.init({interactive(0, 0), interactive(3, 1), interactive(7, 2)});
    EXPECT_EQ(s.stack.getNextLayerID(), 8);
    // -1 asks for no layer: null and no trace, unlike an unknown ID.
    EXPECT_EQ(s.stack.getLayerById(-1), nullptr);
    EXPECT_TRUE(s.trace.lines.empty());
    // False switches the fallback off. The exact list of lines below also shows that this call
    // traces nothing.
    EXPECT_EQ(s.stack.getLayerById(5, false), nullptr);
    EXPECT_EQ(s.stack.getLayerById(5), s.stack.topLayer);
    EXPECT_EQ(s.stack.getLayerByName("nope"), s.stack.topLayer);
    EXPECT_EQ(s.stack.getLayerByOrder(4), s.stack.topLayer);
    EXPECT_EQ(s.trace.lines,
              (std::vector<std::string>{"Layer ID \"5\" does not exist", "Assuming top layer",
                                        "Layer name \"nope\" does not exist", "Assuming top layer",
                                        "Layer order identifier \"4\" is not FRONT, MIDDLE, or BACK.",
                                        "Assuming top layer"}));
    EXPECT_EQ(s.stack.getLayerByName("L3"), s.stack.getLayerById(3));
    EXPECT_EQ(s.stack.getLayerByOrder(LayerStack::BACK)->ID, 7);
}

TEST(LayerStackTest, MovesInsertionsAndRemovalsKeepOrdersAndFrontMiddleBack) {
    Stack s;
    s.init({interactive(0, 0), interactive(1, 1), interactive(2, 2), interactive(3, 3)});
    RegularLayer* back = s.stack.getLayerById(3);
    // Targets are clamped to 0..3 here, so 99 is the front and -5 the back.
    s.stack.moveLayerToOrder(back, 99);
    EXPECT_EQ(back->order, 3);
    EXPECT_EQ(s.stack.topLayer, back);
    s.stack.moveLayerToOrder(back, -5);
    EXPECT_EQ(back->order, 0);
    EXPECT_EQ(s.stack.bottomLayer, back);

    // The layer's own order of 0 is overwritten by the place asked for. From the back the IDs
    // become 3, 2, 9, 1, 0.
    auto extra = interactive(9, 0);
    s.stack.insertLayer(extra, 2);
    EXPECT_EQ(extra->order, 2);
    EXPECT_EQ(s.stack.getNumberOfLayers(), 5);
    EXPECT_EQ(s.stack.getLayerByName("L9"), extra.get());
    for (auto& [order, layer] : s.stack.layersToDraw) EXPECT_EQ(layer->order, order);

    // Removing ID 0 leaves 3, 2, 9, 1, so the front passes to ID 1 at order 3.
    s.stack.removeLayer(s.stack.topLayer);
    EXPECT_EQ(s.stack.getNumberOfLayers(), 4);
    EXPECT_EQ(s.stack.layersToDraw.size(), 4u);
    EXPECT_EQ(s.stack.interactiveLayers.size(), 4u);
    EXPECT_EQ(s.stack.topLayer, s.stack.layersToDraw.at(3));
}

TEST(LayerStackTest, StepsForwardAndBackwardSkipBackgroundLayers) {
    Stack s;
    // Back to front: A (interactive), B (background), C (interactive).
    s.init({interactive(0, 0), background(1, 1), interactive(2, 2)});
    // Orders are reversed on init, so ID 2 is at 0, the background at 1 and ID 0 at 2. A step from
    // 0 passes over 1 and lands on 2.
    Layer* a = dynamic_cast<Layer*>(s.stack.getLayerById(2));
    Layer* c = dynamic_cast<Layer*>(s.stack.getLayerById(0));
    EXPECT_EQ(s.stack.nextInteractive(a->order, +1), c);
    EXPECT_EQ(s.stack.nextInteractive(c->order, -1), a);
    EXPECT_EQ(s.stack.nextInteractive(c->order, +1), nullptr);
    EXPECT_EQ(s.stack.nextInteractive(a->order, -1), nullptr);
}

TEST(LayerStackTest, ScrollFactorsAndClearing) {
    Stack s;
    s.init({interactive(0, 0), interactive(1, 1)});
    s.stack.setScrollFactor(1, 0.5, 0.5);
    EXPECT_EQ(s.stack.getLayerById(1)->scrollFactorY, 0.5);
    s.stack.setScrollFactor(-1, 0.25, 0.25);  // names no layer: nothing changes
    EXPECT_EQ(s.stack.topLayer->scrollFactorX, 1);
    // The test's own pointer keeps the actor alive, so its parent can be checked after clear() has
    // detached it.
    auto actor = std::make_shared<platform::display::Sprite>();
    s.stack.topLayer->actorContainer->addChild(actor);
    s.stack.clear();
    EXPECT_EQ(s.master.numChildren(), 0);
    EXPECT_EQ(actor->parent(), nullptr);
    EXPECT_EQ(s.stack.topLayer, nullptr);
}

TEST(LayerStackTest, LayersByKindOfReferenceCountsOrdersAndDefaultScrollY) {
    Stack s;
    s.init({interactive(0, 0), background(4, 1), interactive(12, 2)});
    s.trace.lines.clear();  // the background's missing picture, told as it loads
    // Kind 0: the reference's text read as an integer (what follows the number is ignored).
    struct Case {
        int kind;
        Value reference;
        int ID;
    } cases[] = {
        {0, Value(12), 12}, {0, Value("12"), 12}, {0, Value(" 4 px"), 4}, {0, Value("0x0C"), 12},
        {0, Value("-0"), 0}, {0, Value(12.0), 12}, {1, Value("L12"), 12}, {7, Value("B4"), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference.toString());
        // Kind 0 looks up by ID; the other kinds used here, 1, 2 and 7, look up by name.
        RegularLayer* l = s.stack.getLayer(c.kind, c.reference);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->ID, c.ID);
    }
    EXPECT_TRUE(s.trace.lines.empty());
    // Nothing readable is ID 0; an unknown name or number is the top layer, traced.
    EXPECT_EQ(s.stack.getLayer(0, Value("none"))->ID, 0);
    EXPECT_EQ(s.stack.getLayer(0, Value("9")), s.stack.topLayer);
    EXPECT_EQ(s.stack.getLayer(2, Value("L9")), s.stack.topLayer);
    // Two failed look-ups at two lines apiece. "none" adds nothing, since it reads as 0 and layer
    // 0 exists.
    EXPECT_EQ(s.trace.lines.size(), 4u);

    auto* front = dynamic_cast<Layer*>(s.stack.getLayerById(0));
    front->actorContainer->addChild(std::make_shared<platform::display::Sprite>());
    front->actorContainer->addChild(std::make_shared<platform::display::Sprite>());
    EXPECT_EQ(LayerStack::getNumberOfActorsWithinLayer(front), 2);
    EXPECT_EQ(LayerStack::getNumberOfActorsWithinLayer(s.stack.getLayerById(12)), 0);
    EXPECT_EQ(LayerStack::getNumberOfActorsWithinLayer(s.stack.getLayerById(4)), 0);  // a background layer
    EXPECT_EQ(LayerStack::getOrderOfLayer(front), 2);
    EXPECT_EQ(LayerStack::getOrderOfLayer(s.stack.getLayerById(4)), 1);
    EXPECT_EQ(LayerStack::getOrderOfLayer(nullptr), -1);

    // Without y both factors are x; with y each its own.
    LayerStack::setLayerScrollFactor(*front, 0.5);
    EXPECT_EQ(front->scrollFactorX, 0.5);
    EXPECT_EQ(front->scrollFactorY, 0.5);
    s.stack.setScrollFactor(12, 0.25);
    EXPECT_EQ(s.stack.getLayerById(12)->scrollFactorY, 0.25);
    // An explicit 0 for y counts as given and is not replaced by x.
    s.stack.setScrollFactor(4, 0.75, 0);
    EXPECT_EQ(s.stack.getLayerById(4)->scrollFactorX, 0.75);
    EXPECT_EQ(s.stack.getLayerById(4)->scrollFactorY, 0);
}

TEST(LayerStackTest, ARemovedLayerIsNotHandedOutAndLivesUntilClear) {
    Stack s;
    s.init({interactive(0, 0)});
    auto added = interactive(5, 0);
    // A weak pointer does not own the layer, so once added is reset it tells whether the stack
    // still does.
    std::weak_ptr<Layer> watch = added;
    s.stack.insertLayer(added, 1);
    EXPECT_EQ(s.stack.topLayer, added.get());
    s.stack.removeLayer(added.get());
    added.reset();
    EXPECT_FALSE(watch.expired());  // an actor may still name it
    EXPECT_EQ(s.stack.topLayer->ID, 0);
    EXPECT_EQ(s.stack.actorLayerByOrder(LayerStack::FRONT), s.stack.topLayer);
    EXPECT_EQ(s.stack.actorLayerById(5), s.stack.topLayer);
    // The last layer removed: no front, middle or back layer is left.
    s.stack.removeLayer(s.stack.topLayer);
    EXPECT_EQ(s.stack.topLayer, nullptr);
    EXPECT_EQ(s.stack.middleLayer, nullptr);
    EXPECT_EQ(s.stack.bottomLayer, nullptr);
    EXPECT_TRUE(s.stack.layersToDraw.empty());
    s.stack.clear();
    EXPECT_TRUE(watch.expired());
}

TEST(LayerStackTest, ABackgroundLayerNamedForActorsGivesTheTopLayer) {
    Stack s;
    s.init({interactive(0, 0), background(1, 1), interactive(2, 2)});
    // Layer 1 exists but takes no actors, so the caller gets the top layer and a trace, as with an
    // unknown ID.
    EXPECT_EQ(s.stack.actorLayerById(1), s.stack.topLayer);
    EXPECT_EQ(s.trace.lines.back(), "Assuming top layer");
    EXPECT_EQ(s.stack.actorLayerById(-1), nullptr);
    EXPECT_EQ(s.stack.actorLayerById(2), s.stack.bottomLayer);
    EXPECT_EQ(s.stack.nextActorLayer(*s.stack.bottomLayer, 1), s.stack.topLayer);
}

// A layer is listed once whatever the calls: inserting a layer that is
// already in the stack moves it to the order asked (clamped), for an
// interactive and a background layer, at every order, also right after it
// was added.
TEST(LayerStackTest, ReinsertingALayerMovesIt) {
    // Below the range, both ends, and past it. 4 is one too high for four layers, but the front
    // place once a fifth was added.
    const int orders[] = {-5, 0, 2, 4, 5, 99};
    for (bool back : {false, true}) {
        for (bool justAdded : {false, true}) {
            for (int order : orders) {
                SCOPED_TRACE(std::string(back ? "background" : "interactive") + (justAdded ? " just added" : "") +
                             " to order " + std::to_string(order));
                Stack s;
                s.init({interactive(0, 0), interactive(1, 1), interactive(2, 2), background(3, 3)});
                LayerStack::LayerPtr layer;
                if (justAdded) {
                    layer = back ? LayerStack::LayerPtr(background(8, 0)) : LayerStack::LayerPtr(interactive(8, 0));
                    s.stack.insertLayer(layer, 1);
                } else {
                    layer = s.stack.layers.at(back ? 3 : 1);
                }
                ASSERT_EQ(s.master.numChildren(), justAdded ? 5 : 4);
                EXPECT_NO_THROW(s.stack.insertLayer(layer, order));
                const int n = justAdded ? 5 : 4;
                EXPECT_EQ(s.master.numChildren(), n);
                EXPECT_EQ(s.stack.interactiveLayers.size(), std::size_t(justAdded && !back ? 4 : 3));
                EXPECT_EQ(s.stack.backgroundLayers.size(), std::size_t(justAdded && back ? 2 : 1));
                EXPECT_EQ(layer->order, std::clamp(order, 0, n - 1));
                EXPECT_EQ(s.stack.getLayerById(layer->ID), layer.get());
                // The middle layer is the middle one of the interactive layers drawn.
                std::vector<Layer*> walk;
                for (auto& [o, l] : s.stack.layersToDraw)
                    if (auto* il = dynamic_cast<Layer*>(l)) walk.push_back(il);
                EXPECT_EQ(walk.size(), s.stack.interactiveLayers.size());
                EXPECT_EQ(s.stack.middleLayer, walk[walk.size() / 2]);
                // At least three interactive layers are in the stack, so index size / 2 (1 of 3, 2
                // of 4) is below the last.
                EXPECT_NE(s.stack.middleLayer, s.stack.topLayer);
            }
        }
    }
}
