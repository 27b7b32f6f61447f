#pragma once
// Fades of the running scene's layers by name, for the behaviours that work
// on a scene's look. A name the scene lacks (the empty name included) fades
// no layer at all: falling back to the top layer would fade the interface.
#include <set>
#include <string>

namespace game {

class SceneLayerFade {
public:
    // `owner` names the behaviour in the trace of a missing layer.
    explicit SceneLayerFade(std::string owner) : owner_(std::move(owner)) {}

    // Fades the layer's alpha from where it is to alpha over seconds (linear;
    // a new fade replaces the running one). A missing layer is traced once
    // per name; returns whether a layer was faded.
    bool fade(const std::string& layerName, double alpha, double seconds);

private:
    std::string owner_;
    std::set<std::string> reported_;
};

}  // namespace game
