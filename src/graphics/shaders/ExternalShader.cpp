/*
 * Builds its pass from a file in FOLDER, not literal text.
 */
#include "graphics/shaders/ExternalShader.h"

namespace velmora {

ExternalShader::ExternalShader(const std::string& name) { build(FOLDER + name, false); }

}  // namespace velmora
