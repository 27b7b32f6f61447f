#pragma once
// ShaderList: the full-screen post-processing passes in effect, owned by the
// engine, first pass first; each sits in the engine's shader layer, where
// the renderer reaches it after everything drawn below the layer. The first
// pass captures every drawn frame.
//
// The list does not exist until the first effect is enabled; from then on
// it exists, empty after a clear.
#include <cstddef>
#include <memory>
#include <vector>

namespace platform::display {
class Sprite;
}

namespace velmora {

class PostProcess;

class ShaderList {
public:
    bool exists() const { return exists_; }
    bool empty() const { return passes_.empty(); }
    std::size_t size() const { return passes_.size(); }
    const std::vector<std::shared_ptr<PostProcess>>& passes() const { return passes_; }

    // The chain that ends with `last`'s effect: its pass, preceded by the
    // passes of the effects combined before it (a pass met twice ends the
    // walk, traced), each added to `layer` in order.
    void build(PostProcess& last, platform::display::Sprite& layer);
    // Empties the layer and the list.
    void clear(platform::display::Sprite* layer);
    // A new render target for every pass (after the window changed).
    void rebuild();
    // The first pass captures the frame just drawn.
    void captureFrame();

private:
    bool exists_ = false;
    std::vector<std::shared_ptr<PostProcess>> passes_;
};

}  // namespace velmora
