/*
 * Compiles a list of shader sources, links them into one GL program and wraps the calls that look
 * up and set its inputs. Construction does all the building and reports failure through fields
 * instead of throwing: linked_ stays false, and then lookups give -1 or 0 and bind does nothing.
 * The setters skip negative locations, so the result of a failed lookup can be passed on
 * unchecked. They act on the program in use, so bind comes first.
 */
#include "platform/gl/GLProgram.h"

#include <GLES2/gl2.h>

#include <vector>

#include "platform/gl/GLLimits.h"

namespace platform::display {

namespace {

std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL counts the closing zero in the length, so 1 means an empty log.
    if (length <= 1) return {};
    std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    return text.data();
}

std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return {};
    std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
    glGetProgramInfoLog(program, length, nullptr, text.data());
    return text.data();
}

}  // namespace

GLShader::~GLShader() {
    // Without a current context there is nothing to delete through, so the call is skipped.
    if (id_ && GLLimits::contextCurrent()) glDeleteShader(id_);
}

std::unique_ptr<GLShader> GLProgram::compileShader(const std::string& text, bool fragment, std::string* log) {
    GLuint shader = glCreateShader(fragment ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        if (log) *log = shaderLog(shader);
        // The log must be read before this, as it belongs to the shader object.
        glDeleteShader(shader);
        return nullptr;
    }
    return std::make_unique<GLShader>(shader);
}

// Needs a current GL context. Stops at the first source that fails to compile, leaving its index
// in failedSource_, its messages in log_ and the program unlinked.
GLProgram::GLProgram(const std::vector<Source>& sources) {
    program_ = glCreateProgram();
    for (std::size_t i = 0; i < sources.size(); ++i) {
        std::unique_ptr<GLShader> shader = compileShader(sources[i].text, sources[i].fragment, &log_);
        if (!shader) {
            failedSource_ = static_cast<int>(i);
            return;
        }
        // Attached, the shader object lives as long as the program needs it.
        glAttachShader(program_, shader->id());
    }
    glLinkProgram(program_);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok) {
        linked_ = true;
        return;
    }
    log_ = programLog(program_);
    // Reached only after a failed link, to collect more detail for the caller.
    glValidateProgram(program_);
    GLint valid = 0;
    glGetProgramiv(program_, GL_VALIDATE_STATUS, &valid);
    validateStatus_ = valid;
    error_ = glGetError();
}

GLProgram::~GLProgram() {
    // A program that outlived its context went with it.
    if (program_ && GLLimits::contextCurrent()) glDeleteProgram(program_);
}

int GLProgram::attribute(const std::string& name) const {
    return linked_ ? glGetAttribLocation(program_, name.c_str()) : -1;
}

// GL also gives -1 for a uniform the linked program does not use, so -1 is not proof of a failed
// link.
int GLProgram::uniform(const std::string& name) const {
    return linked_ ? glGetUniformLocation(program_, name.c_str()) : -1;
}

// Element count of an active uniform: 4 for "uniform float w[4]", found as "w" or "w[0]", 1 for a
// plain one, and 0 when there is no such uniform.
int GLProgram::uniformSize(const std::string& name) const {
    if (!linked_) return 0;
    GLint count = 0, longest = 0;
    glGetProgramiv(program_, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(program_, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    std::vector<char> buffer(static_cast<std::size_t>(longest) + 1, '\0');
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        GLsizei length = 0;
        glGetActiveUniform(program_, static_cast<GLuint>(i), longest, &length, &size, &type, buffer.data());
        std::string found(buffer.data(), static_cast<std::size_t>(length));
        // Arrays are reported as "name[0]".
        if (found == name || found == name + "[0]") return size;
    }
    return 0;
}

void GLProgram::bind() const {
    if (linked_) glUseProgram(program_);
}

void GLProgram::setFloat(int location, float value) const {
    if (location >= 0) glUniform1f(location, value);
}

// count is the number of floats to send, and values must hold at least that many.
void GLProgram::setFloats(int location, const float* values, int count) const {
    if (location >= 0 && count > 0) glUniform1fv(location, count, values);
}

// Also sets samplers, where the value is the texture unit's number, 0 for GL_TEXTURE0.
void GLProgram::setInt(int location, int value) const {
    if (location >= 0) glUniform1i(location, value);
}

void GLProgram::setVec2(int location, float x, float y) const {
    if (location >= 0) glUniform2f(location, x, y);
}

}  // namespace platform::display
