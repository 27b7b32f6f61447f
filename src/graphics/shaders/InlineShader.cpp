/*
 * Hands the caller's fragment text unchanged to the inherited build.
 */
#include "graphics/shaders/InlineShader.h"

namespace velmora {

InlineShader::InlineShader(const std::string& fragment) { build(fragment, true); }

}  // namespace velmora
