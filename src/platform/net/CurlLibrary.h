#pragma once
// libcurl, loaded when the first web request starts instead of with the
// program: the library and what it pulls in (TLS, Kerberos, LDAP, SSH) took
// tens of milliseconds to load and set up at every start of the game, before
// its first line ran, for requests that a player makes rarely or never.
#include <curl/curl.h>

#include <string>

namespace platform::net {

class CurlLibrary {
public:
    // The library's functions, loaded on the first call (any thread); null
    // when the library cannot be loaded, and loadError() says why.
    static const CurlLibrary* get();
    static const std::string& loadError();

    CURLcode (*globalInit)(long flags) = nullptr;
    void (*globalCleanup)() = nullptr;
    CURLM* (*multiInit)() = nullptr;
    CURLMcode (*multiCleanup)(CURLM* multi) = nullptr;
    CURLMcode (*multiWakeup)(CURLM* multi) = nullptr;
    CURLMcode (*multiAddHandle)(CURLM* multi, CURL* easy) = nullptr;
    CURLMcode (*multiRemoveHandle)(CURLM* multi, CURL* easy) = nullptr;
    CURLMcode (*multiPerform)(CURLM* multi, int* running) = nullptr;
    CURLMsg* (*multiInfoRead)(CURLM* multi, int* left) = nullptr;
    CURLMcode (*multiPoll)(CURLM* multi, curl_waitfd* fds, unsigned count, int timeoutMs, int* ready) = nullptr;
    CURL* (*easyInit)() = nullptr;
    void (*easyCleanup)(CURL* easy) = nullptr;
    CURLcode (*easySetopt)(CURL* easy, CURLoption option, ...) = nullptr;
    CURLcode (*easyGetinfo)(CURL* easy, CURLINFO info, ...) = nullptr;
    const char* (*easyStrerror)(CURLcode code) = nullptr;
    curl_slist* (*slistAppend)(curl_slist* list, const char* text) = nullptr;
    void (*slistFreeAll)(curl_slist* list) = nullptr;
};

}  // namespace platform::net
