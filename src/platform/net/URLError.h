#pragma once
// A web request that cannot be made as asked: an address that is not http or
// https, or variables that are not name=value pairs. Raised when the request
// is built or started, never later: a request that fails on the way reports
// it through its loader's error notice.
#include <stdexcept>
#include <string>

namespace platform::net {

class URLError : public std::runtime_error {
public:
    explicit URLError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace platform::net
