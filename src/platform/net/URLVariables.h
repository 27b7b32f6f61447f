#pragma once
// Variables of a web request, in the order given: name=value pairs joined by
// ampersands, both sides percent-encoded.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::net {

class URLVariables {
public:
    // Reads "name=value&name2=value2" (percent escapes decoded; an empty
    // piece between two ampersands is skipped). Throws URLError for a piece
    // without an equals sign.
    static URLVariables decode(std::string_view text);

    void add(std::string name, std::string value) { pairs_.emplace_back(std::move(name), std::move(value)); }
    const std::vector<std::pair<std::string, std::string>>& pairs() const { return pairs_; }
    // The URL-encoded form, as a POST body carries it.
    std::string toString() const;

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
};

}  // namespace platform::net
