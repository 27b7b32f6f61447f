/*
 * Runs web requests on one background thread and delivers their answers on the main thread.
 * start() stores the completion in the waiting() table under a new id and queues a Job; the thread
 * turns it into a Transfer, drives it with libcurl's multi interface and posts the answer back
 * with the id. finishOnMainThread then looks the id up, so removing the table entry is what
 * silences a cancelled request. Only the two queues and the stop flag are shared under the mutex;
 * the table and the id counter belong to the main thread.
 */
#include "platform/net/HttpTransfers.h"

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/MainThread.h"
#include "platform/net/CurlLibrary.h"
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
    // libcurl holds pointers to this object and to its `error` buffer, so it must keep its address
    // while `easy` exists; the network thread therefore holds it by unique_ptr.
    std::uint64_t id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // Only made once the library is loaded.
        const CurlLibrary& curl = *CurlLibrary::get();
        // The handle goes first, because it still refers to the header list.
        if (easy) curl.easyCleanup(easy);
        if (headers) curl.slistFreeAll(headers);
    }
};

std::size_t keepAnswer(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    // Checked before appending, so `body` never exceeds the limit of 67108864 bytes. Returning
    // fewer bytes than offered makes libcurl fail the transfer with a write error; `tooLarge` lets
    // finish() report the real cause.
    if (t->body.size() + n > HttpTransfers::MAX_ANSWER_BYTES) {
        t->tooLarge = true;
        return 0;  // stops the transfer
    }
    t->body.append(data, n);
    return n;
}

void finishOnMainThread(std::uint64_t id, HttpAnswer& answer);

// The network thread and what the main thread hands it. It starts with the
// first request (which loads libcurl) and stops when the process ends:
// pending transfers are dropped, nothing more is queued for the main thread.
// Without libcurl there is no thread, and every request fails saying why.
class NetworkThread {
public:
    NetworkThread() : curl_(CurlLibrary::get()) {
        // The main-thread queue must outlive this thread, which posts to it.
        MainThread::pendingCount();
        if (!curl_) return;
        curl_->globalInit(CURL_GLOBAL_DEFAULT);
        multi_ = curl_->multiInit();
        thread_ = std::thread([this] { run(); });
    }
    // The order matters: the wakeup ends a poll that could last another second, the join waits
    // until run() has detached and freed its handles, and only then may the multi handle and the
    // library's global state go.
    ~NetworkThread() {
        if (!curl_) return;
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        curl_->multiWakeup(multi_);
        thread_.join();
        curl_->multiCleanup(multi_);
        curl_->globalCleanup();
    }

    void submit(Job job) {
        if (!curl_) {
            HttpAnswer answer;
            answer.error = "no web requests: " + CurlLibrary::loadError();
            MainThread::post([id = job.id, answer]() mutable { finishOnMainThread(id, answer); });
            return;
        }
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(job));
        }
        // Wakes a poll in progress or, if the thread is not polling just now, makes its next poll
        // return at once, so a job queued between the swap and the poll does not wait.
        curl_->multiWakeup(multi_);
    }
    void cancel(std::uint64_t id) {
        if (!curl_) return;  // its failure, already queued, finds no completion
        {
            std::lock_guard lock(mutex_);
            cancels_.push_back(id);
        }
        curl_->multiWakeup(multi_);
    }

private:
    void run() {
        std::map<std::uint64_t, std::unique_ptr<Transfer>> active;
        for (;;) {
            std::vector<Job> jobs;
            std::vector<std::uint64_t> cancels;
            {
                // Held only for the swaps, so submit() and cancel() do not wait while transfers
                // are being worked on.
                std::lock_guard lock(mutex_);
                if (stop_) break;
                jobs.swap(incoming_);
                cancels.swap(cancels_);
            }
            for (Job& job : jobs) {
                std::string why;
                auto t = begin(*curl_, job, why);
                if (!t) {
                    HttpAnswer answer;
                    answer.error = why;
                    MainThread::post([id = job.id, answer]() mutable { finishOnMainThread(id, answer); });
                    continue;
                }
                curl_->multiAddHandle(multi_, t->easy);
                active[job.id] = std::move(t);
            }
            // Handled after the new jobs, so a request started and cancelled within one round is
            // found in `active` and removed. Ids that have already finished or failed to start are
            // skipped.
            for (std::uint64_t id : cancels) {
                auto it = active.find(id);
                if (it == active.end()) continue;
                curl_->multiRemoveHandle(multi_, it->second->easy);
                active.erase(it);
            }
            int stillRunning = 0;
            curl_->multiPerform(multi_, &stillRunning);
            int left = 0;
            while (CURLMsg* message = curl_->multiInfoRead(multi_, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                // Gives back the Transfer pointer that begin() stored with CURLOPT_PRIVATE.
                curl_->easyGetinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
                HttpAnswer answer = finish(*curl_, *t, message->data.result);
                // Copied because erasing the entry destroys `t`. The result was read from
                // `message` before this too, as removing the handle invalidates the message.
                std::uint64_t id = t->id;
                curl_->multiRemoveHandle(multi_, t->easy);
                active.erase(id);
                MainThread::post([id, answer = std::move(answer)]() mutable { finishOnMainThread(id, answer); });
            }
            // Sleeps until there is socket activity, a wakeup or one second has passed; the loop
            // then looks at the queues again.
            curl_->multiPoll(multi_, nullptr, 0, 1000, nullptr);
        }
        // Detaches the handles before `active` is destroyed, which cleans each of them up.
        for (auto& [id, t] : active) curl_->multiRemoveHandle(multi_, t->easy);
    }

    // Null when the transfer cannot start, and `error` says why.
    static std::unique_ptr<Transfer> begin(const CurlLibrary& curl, const Job& job, std::string& error) {
        // On an early return the Transfer's destructor frees whatever was already made.
        auto t = std::make_unique<Transfer>();
        t->id = job.id;
        t->easy = curl.easyInit();
        if (!t->easy) {
            error = "libcurl could not start a transfer";
            return nullptr;
        }
        CURL* e = t->easy;
        curl.easySetopt(e, CURLOPT_PRIVATE, t.get());
        curl.easySetopt(e, CURLOPT_URL, job.request.url.c_str());
        // Keeps libcurl from using signals, which are unsuited to a program with several threads.
        curl.easySetopt(e, CURLOPT_NOSIGNAL, 1L);
        if (!HttpTransfers::limitToWebProtocols(curl, e)) {
            error = "libcurl cannot limit the transfer to http and https";
            return nullptr;
        }
        curl.easySetopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl.easySetopt(e, CURLOPT_MAXREDIRS, 10L);
        curl.easySetopt(e, CURLOPT_CONNECTTIMEOUT, 30L);
        curl.easySetopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl.easySetopt(e, CURLOPT_WRITEFUNCTION, keepAnswer);
        curl.easySetopt(e, CURLOPT_WRITEDATA, t.get());
        curl.easySetopt(e, CURLOPT_ERRORBUFFER, t->error);
        if (job.request.method == "POST") {
            curl.easySetopt(e, CURLOPT_POST, 1L);
            // Must precede COPYPOSTFIELDS, which copies this many bytes; without a size it would
            // stop at the first zero byte. The copy is needed because the Job is gone after this
            // round.
            curl.easySetopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(job.request.data.size()));
            curl.easySetopt(e, CURLOPT_COPYPOSTFIELDS, job.request.data.c_str());
            // The body goes at once, without waiting for a "100 Continue".
            t->headers = curl.slistAppend(t->headers, "Expect:");
            curl.easySetopt(e, CURLOPT_HTTPHEADER, t->headers);
        }
        return t;
    }

    // The checks run from the most specific cause to the least: an oversized answer also has a
    // failing `result`, whose own text would hide the reason. A 404 is a completed transfer for
    // libcurl, so the status decides last. The body is handed over on failure as well, so an error
    // page or a partial answer reaches the completion.
    static HttpAnswer finish(const CurlLibrary& curl, Transfer& t, CURLcode result) {
        HttpAnswer answer;
        curl.easyGetinfo(t.easy, CURLINFO_RESPONSE_CODE, &answer.status);
        if (t.tooLarge) {
            answer.error = "the answer is larger than " + std::to_string(HttpTransfers::MAX_ANSWER_BYTES) + " bytes";
        } else if (result != CURLE_OK) {
            answer.error = t.error[0] ? t.error : curl.easyStrerror(result);
        } else if (answer.status >= 400) {
            answer.error = "the server answered with status " + std::to_string(answer.status);
        } else {
            answer.ok = true;
        }
        answer.body = std::move(t.body);
        return answer;
    }

    // Guards incoming_, cancels_ and stop_. curl_ and multi_ are set before the thread starts and
    // do not change afterwards; while it runs, the main thread uses multi_ only for the wakeup,
    // which libcurl allows from another thread.
    std::mutex mutex_;
    std::vector<Job> incoming_;
    std::vector<std::uint64_t> cancels_;
    bool stop_ = false;
    const CurlLibrary* curl_;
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
    // Taken out of the table before the call, because the completion may start or cancel transfers
    // and so change the table, leaving `it` invalid.
    HttpTransfers::Done done = std::move(it->second);
    waiting().erase(it);
    if (done) done(answer);
}

}  // namespace

bool HttpTransfers::limitToWebProtocols(const CurlLibrary& curl, void* easy) {
    // The named lists came with libcurl 7.85; an older library answers that
    // it does not know them and takes the bit masks, deprecated since.
    if (curl.easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl.easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK)
        return true;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // A long, because easySetopt is variadic and libcurl reads this argument as one.
    const long web = CURLPROTO_HTTP | CURLPROTO_HTTPS;
    return curl.easySetopt(easy, CURLOPT_PROTOCOLS, web) == CURLE_OK &&
           curl.easySetopt(easy, CURLOPT_REDIR_PROTOCOLS, web) == CURLE_OK;
#pragma GCC diagnostic pop
}

std::uint64_t HttpTransfers::start(const URLRequest& request, Done done) {
    if (!URLOpener::isWebAddress(request.url))
        throw URLError("\"" + request.url + "\" is not an http or https web address");
    if (request.method != "GET" && request.method != "POST")
        throw URLError("the method \"" + request.method + "\" is not GET or POST");
    std::uint64_t id = ++nextId;
    // Stored before the job is handed over, since an answer whose id is not in the table is
    // dropped. A refused address or method has thrown by now and leaves no entry.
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
    // The erased entry already keeps the completion from running; this ends the network work.
    network().cancel(id);
}

void HttpTransfers::cancelAll() {
    std::unordered_map<std::uint64_t, Done> all;
    // Empties the table first, so captures that cancel other transfers as `all` is destroyed find
    // nothing there and do not disturb the loop.
    all.swap(waiting());
    for (const auto& entry : all) network().cancel(entry.first);
}

std::size_t HttpTransfers::running() { return waiting().size(); }

}  // namespace platform::net
