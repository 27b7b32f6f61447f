#pragma once
#include <stdexcept>
#include <string>

namespace tools {

// A fault in a content source: the message names the source file and the
// JSON pointer of the offending value inside it ("content/x.json: /a/0/b: ...").
class SourceError : public std::runtime_error {
public:
    SourceError(const std::string& file, const std::string& path, const std::string& what)
        : std::runtime_error(file + ": " + (path.empty() ? std::string("/") : path) + ": " + what),
          file_(file), path_(path.empty() ? "/" : path) {}
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }

private:
    std::string file_;
    std::string path_;
};

} // namespace tools
