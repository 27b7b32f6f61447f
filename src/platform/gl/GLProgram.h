#pragma once
// A GL program built from vertex and fragment texts that never throws: a
// text that does not compile, or a program that does not link, leaves the
// program unlinked and says why (the GL's log, the validate status and the
// GL error), for the caller to report. Needs a current GL context
// (GLLimits::contextCurrent) when it is made.
#include <string>
#include <vector>

#include <memory>

namespace platform::display {

// One compiled shader object, deleted with its handle (while a context is current).
class GLShader {
public:
    explicit GLShader(unsigned id) : id_(id) {}
    ~GLShader();
    GLShader(const GLShader&) = delete;
    GLShader& operator=(const GLShader&) = delete;
    unsigned id() const { return id_; }

private:
    unsigned id_;
};

class GLProgram {
public:
    struct Source {
        std::string text;
        bool fragment = false;
    };

    // Compiles the sources in order and links them; stops at the first text
    // that does not compile.
    explicit GLProgram(const std::vector<Source>& sources);
    // Compiles one text as a fragment or a vertex shader; null when it does
    // not compile, with the GL's info log in *log.
    static std::unique_ptr<GLShader> compileShader(const std::string& text, bool fragment, std::string* log);
    ~GLProgram();
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    bool linked() const { return linked_; }
    // The index of the source that did not compile; -1 when all compiled.
    int failedSource() const { return failedSource_; }
    // The GL's info log of the failed compile or link; empty when linked.
    const std::string& log() const { return log_; }
    // After a failed link: GL_VALIDATE_STATUS and the pending GL error.
    int validateStatus() const { return validateStatus_; }
    unsigned error() const { return error_; }

    // Locations; -1 when the program has none of that name (or is not linked).
    int attribute(const std::string& name) const;
    int uniform(const std::string& name) const;
    // The number of elements of the uniform array `name` (1 for a plain
    // uniform, 0 when there is none).
    int uniformSize(const std::string& name) const;

    // Makes the program current (does nothing when not linked).
    void bind() const;
    // On the bound program; a location of -1 is ignored, as GL does.
    void setFloat(int location, float value) const;
    void setFloats(int location, const float* values, int count) const;
    void setInt(int location, int value) const;
    void setVec2(int location, float x, float y) const;

    unsigned id() const { return program_; }

private:
    unsigned program_ = 0;
    bool linked_ = false;
    int failedSource_ = -1;
    std::string log_;
    int validateStatus_ = 0;
    unsigned error_ = 0;
};

}  // namespace platform::display
