/*
 * Compiles and links a pass's program through GLProgram, then forwards lookups and binding to it.
 * The constructor reports failure by tracing, not by throwing, so a caller has to ask linked()
 * before relying on the result. The other members also work when there is no program.
 */
#include "graphics/shaders/Shader.h"

#include <string>
#include <vector>

#include "platform/Trace.h"
#include "platform/gl/GLLimits.h"
#include "platform/gl/GLProgram.h"

namespace velmora {

Shader::Shader(const std::vector<Source>& sources) {
    if (!platform::display::GLLimits::contextCurrent()) return;
    std::vector<platform::display::GLProgram::Source> texts;
    for (const Source& s : sources) texts.push_back({s.src, s.fragment});
    program = std::make_unique<platform::display::GLProgram>(texts);
    if (program->linked()) return;
    // An index of 0 or more picks the text that failed; it fits sources because texts was filled
    // in the same order.
    if (program->failedSource() >= 0) {
        platform::trace(program->log());
        platform::trace("From source:\n" + sources[static_cast<std::size_t>(program->failedSource())].src);
    } else {
        platform::trace(program->log());
        platform::trace("VALIDATE_STATUS: " + std::to_string(program->validateStatus()));
        platform::trace("ERROR: " + std::to_string(program->error()));
    }
    platform::trace("Shader not built: the pass shows the picture unchanged");
}

// Defaulted here because destroying the unique_ptr needs the complete GLProgram, which the header
// only declares.
Shader::~Shader() = default;

std::unique_ptr<platform::display::GLShader> Shader::compile(const std::string& source, int type) {
    // Tested before the context, so a wrong type is traced even without one.
    if (type != FRAGMENT_SHADER && type != VERTEX_SHADER) {
        platform::trace("Shader.compile: " + std::to_string(type) + " is not a shader type");
        return nullptr;
    }
    if (!platform::display::GLLimits::contextCurrent()) return nullptr;
    std::string log;
    auto shader = platform::display::GLProgram::compileShader(source, type == FRAGMENT_SHADER, &log);
    if (!shader) {
        platform::trace(log);
        platform::trace("From source:\n" + source);
    }
    return shader;
}

bool Shader::linked() const { return program && program->linked(); }

// Without a program the answer is -1, which is also GL's own answer for a name it does not find.
int Shader::attribute(const std::string& name) const { return program ? program->attribute(name) : -1; }

int Shader::uniform(const std::string& name) const { return program ? program->uniform(name) : -1; }

void Shader::bind() const {
    if (program) program->bind();
}

}  // namespace velmora
