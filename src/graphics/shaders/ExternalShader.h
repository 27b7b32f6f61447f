#pragma once
// ExternalShader: an effect from the game's file "assets/data/" + name: a
// ".glslx" shader file (XML with "vertex" and "fragment" elements) or, by
// any other name, a fragment text. A missing or broken file is traced and
// the effect shows the picture unchanged.
#include <string>

#include "graphics/shaders/BasicShader.h"

namespace velmora {

class ExternalShader : public BasicShader {
public:
    static inline const std::string FOLDER = "assets/data/";
    explicit ExternalShader(const std::string& name);
};

}  // namespace velmora
