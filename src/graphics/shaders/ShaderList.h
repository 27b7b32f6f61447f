#pragma once
// ShaderList: the full-screen post-processing passes in effect, owned by the
// engine. The first pass captures every drawn frame. No pass can be made
// yet, so the list stays empty and capturing does nothing.
#include <cstddef>

namespace velmora {

class ShaderList {
public:
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    // The first pass captures the frame just drawn.
    void captureFrame();

private:
    std::size_t count_ = 0;
};

}  // namespace velmora
