#pragma once
// What a web request asks: the address, the method and, for a POST, the body
// (URL-encoded variables, sent as application/x-www-form-urlencoded).
#include <string>
#include <utility>

namespace platform::net {

struct URLRequest {
    explicit URLRequest(std::string url_ = "", std::string method_ = "GET", std::string data_ = "")
        : url(std::move(url_)), method(std::move(method_)), data(std::move(data_)) {}

    std::string url;
    std::string method;  // "GET" or "POST"
    std::string data;    // the body of a POST
};

}  // namespace platform::net
