#include "platform/net/HttpTransfers.h"

#include <curl/curl.h>

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/MainThread.h"
#include "platform/net/URLError.h"
#include "platform/net/URLOpener.h"

namespace platform::net {

namespace {

struct Job {
    std::uint64_t id;
    URLRequest request;
};

// One transfer on the network thread.
struct Transfer {
    std::uint64_t id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

std::size_t keepAnswer(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    if (t->body.size() + n > HttpTransfers::MAX_ANSWER_BYTES) {
        t->tooLarge = true;
        return 0;  // stops the transfer
    }
    t->body.append(data, n);
    return n;
}

void finishOnMainThread(std::uint64_t id, HttpAnswer& answer);

// The network thread and what the main thread hands it. It starts with the
// first request and stops when the process ends: pending transfers are
// dropped, nothing more is queued for the main thread.
class NetworkThread {
public:
    NetworkThread() {
        // The main-thread queue must outlive this thread, which posts to it.
        MainThread::pendingCount();
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        thread_ = std::thread([this] { run(); });
    }
    ~NetworkThread() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        curl_multi_wakeup(multi_);
        thread_.join();
        curl_multi_cleanup(multi_);
        curl_global_cleanup();
    }

    void submit(Job job) {
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(job));
        }
        curl_multi_wakeup(multi_);
    }
    void cancel(std::uint64_t id) {
        {
            std::lock_guard lock(mutex_);
            cancels_.push_back(id);
        }
        curl_multi_wakeup(multi_);
    }

private:
    void run() {
        std::map<std::uint64_t, std::unique_ptr<Transfer>> active;
        for (;;) {
            std::vector<Job> jobs;
            std::vector<std::uint64_t> cancels;
            {
                std::lock_guard lock(mutex_);
                if (stop_) break;
                jobs.swap(incoming_);
                cancels.swap(cancels_);
            }
            for (Job& job : jobs) {
                auto t = begin(job);
                if (!t) {
                    HttpAnswer answer;
                    answer.error = "libcurl could not start a transfer";
                    MainThread::post([id = job.id, answer]() mutable { finishOnMainThread(id, answer); });
                    continue;
                }
                curl_multi_add_handle(multi_, t->easy);
                active[job.id] = std::move(t);
            }
            for (std::uint64_t id : cancels) {
                auto it = active.find(id);
                if (it == active.end()) continue;
                curl_multi_remove_handle(multi_, it->second->easy);
                active.erase(it);
            }
            int stillRunning = 0;
            curl_multi_perform(multi_, &stillRunning);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
                HttpAnswer answer = finish(*t, message->data.result);
                std::uint64_t id = t->id;
                curl_multi_remove_handle(multi_, t->easy);
                active.erase(id);
                MainThread::post([id, answer = std::move(answer)]() mutable { finishOnMainThread(id, answer); });
            }
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        for (auto& [id, t] : active) curl_multi_remove_handle(multi_, t->easy);
    }

    static std::unique_ptr<Transfer> begin(const Job& job) {
        auto t = std::make_unique<Transfer>();
        t->id = job.id;
        t->easy = curl_easy_init();
        if (!t->easy) return nullptr;
        CURL* e = t->easy;
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        curl_easy_setopt(e, CURLOPT_URL, job.request.url.c_str());
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // Web addresses only, redirects included.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 30L);
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, keepAnswer);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
        if (job.request.method == "POST") {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(job.request.data.size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, job.request.data.c_str());
            // The body goes at once, without waiting for a "100 Continue".
            t->headers = curl_slist_append(t->headers, "Expect:");
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        }
        return t;
    }

    static HttpAnswer finish(Transfer& t, CURLcode result) {
        HttpAnswer answer;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &answer.status);
        if (t.tooLarge) {
            answer.error = "the answer is larger than " + std::to_string(HttpTransfers::MAX_ANSWER_BYTES) + " bytes";
        } else if (result != CURLE_OK) {
            answer.error = t.error[0] ? t.error : curl_easy_strerror(result);
        } else if (answer.status >= 400) {
            answer.error = "the server answered with status " + std::to_string(answer.status);
        } else {
            answer.ok = true;
        }
        answer.body = std::move(t.body);
        return answer;
    }

    std::mutex mutex_;
    std::vector<Job> incoming_;
    std::vector<std::uint64_t> cancels_;
    bool stop_ = false;
    CURLM* multi_ = nullptr;
    std::thread thread_;
};

NetworkThread& network() {
    static NetworkThread thread;
    return thread;
}

// Main thread only: the completions of the transfers still running.
std::unordered_map<std::uint64_t, HttpTransfers::Done>& waiting() {
    static std::unordered_map<std::uint64_t, HttpTransfers::Done> table;
    return table;
}

std::uint64_t nextId = 0;

void finishOnMainThread(std::uint64_t id, HttpAnswer& answer) {
    auto it = waiting().find(id);
    if (it == waiting().end()) return;  // cancelled meanwhile
    HttpTransfers::Done done = std::move(it->second);
    waiting().erase(it);
    if (done) done(answer);
}

}  // namespace

std::uint64_t HttpTransfers::start(const URLRequest& request, Done done) {
    if (!URLOpener::isWebAddress(request.url))
        throw URLError("\"" + request.url + "\" is not an http or https web address");
    if (request.method != "GET" && request.method != "POST")
        throw URLError("the method \"" + request.method + "\" is not GET or POST");
    std::uint64_t id = ++nextId;
    waiting()[id] = std::move(done);
    network().submit(Job{id, request});
    return id;
}

void HttpTransfers::cancel(std::uint64_t id) {
    auto it = waiting().find(id);
    if (it == waiting().end()) return;
    // Out of the table before it goes: its captures may cancel others.
    Done done = std::move(it->second);
    waiting().erase(it);
    network().cancel(id);
}

void HttpTransfers::cancelAll() {
    std::unordered_map<std::uint64_t, Done> all;
    all.swap(waiting());
    for (const auto& entry : all) network().cancel(entry.first);
}

std::size_t HttpTransfers::running() { return waiting().size(); }

}  // namespace platform::net
