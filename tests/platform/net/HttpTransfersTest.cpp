// Web requests keep to http and https, redirects included, whatever version
// of libcurl the machine has: the named protocol lists came with 7.85, an
// older library knows only the bit masks and must be given those.
#include <gtest/gtest.h>

#include <cstdarg>
#include <map>
#include <string>

#include "platform/net/CurlLibrary.h"
#include "platform/net/HttpTransfers.h"

namespace platform::net {
namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// What a library of some version knows, and the protocol options it was given.
struct FakeCurl {
    bool knowsNamedLists = true;
    bool knowsBitMasks = true;
    std::map<CURLoption, std::string> given;
};
FakeCurl* fake = nullptr;

CURLcode fakeSetopt(CURL*, CURLoption option, ...) {
    va_list args;
    va_start(args, option);
    CURLcode result = CURLE_UNKNOWN_OPTION;
    if ((option == CURLOPT_PROTOCOLS_STR || option == CURLOPT_REDIR_PROTOCOLS_STR) && fake->knowsNamedLists) {
        fake->given[option] = va_arg(args, const char*);
        result = CURLE_OK;
    } else if ((option == CURLOPT_PROTOCOLS || option == CURLOPT_REDIR_PROTOCOLS) && fake->knowsBitMasks) {
        fake->given[option] = std::to_string(va_arg(args, long));
        result = CURLE_OK;
    }
    va_end(args);
    return result;
}

TEST(HttpTransfersTest, EveryLibraryVersionIsLimitedToWebProtocols) {
    const std::string web = std::to_string(CURLPROTO_HTTP | CURLPROTO_HTTPS);
    struct Row {
        const char* library;
        bool namedLists, bitMasks;
        bool limited;
        std::map<CURLoption, std::string> given;
    };
    const Row rows[] = {
        {"7.85 and later", true, true, true,
         {{CURLOPT_PROTOCOLS_STR, "http,https"}, {CURLOPT_REDIR_PROTOCOLS_STR, "http,https"}}},
        {"before 7.85", false, true, true, {{CURLOPT_PROTOCOLS, web}, {CURLOPT_REDIR_PROTOCOLS, web}}},
        // Without any limit a transfer could follow a redirect anywhere: it must not start.
        {"neither", false, false, false, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.library);
        FakeCurl library{r.namedLists, r.bitMasks, {}};
        fake = &library;
        CurlLibrary curl;
        curl.easySetopt = fakeSetopt;
        EXPECT_EQ(HttpTransfers::limitToWebProtocols(curl, nullptr), r.limited);
        EXPECT_EQ(library.given, r.given);
        fake = nullptr;
    }
}

#pragma GCC diagnostic pop

TEST(HttpTransfersTest, TheMachinesLibraryTakesTheLimits) {
    const CurlLibrary* curl = CurlLibrary::get();
    ASSERT_NE(curl, nullptr) << CurlLibrary::loadError();
    CURL* easy = curl->easyInit();
    ASSERT_NE(easy, nullptr);
    EXPECT_TRUE(HttpTransfers::limitToWebProtocols(*curl, easy));
    curl->easyCleanup(easy);
}

}  // namespace
}  // namespace platform::net
