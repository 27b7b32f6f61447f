#include "models/scene/RegularLayer.h"

namespace velmora {

RegularLayer::RegularLayer(int ID_, std::string layerName_, int order_, double scrollFactorX_, double scrollFactorY_,
                           double opacity_, platform::display::BlendMode blendMode)
    : ID(ID_), layerName(std::move(layerName_)), order(order_), scrollFactorX(scrollFactorX_), scrollFactorY(scrollFactorY_) {
    setAlpha(opacity_);
    setBlendMode(blendMode);
    setName(layerName);
}

}  // namespace velmora
