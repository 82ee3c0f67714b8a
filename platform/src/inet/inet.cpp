// Internet sessions on libcurl: see platform/inet.h.
#include "platform/inet.h"

#include "platform/ctime.h"
#include "platform/diaglog.h"
#include "platform/lazylibrary.h"
#include "platform/worker.h"

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Gives MFC-style internet classes a libcurl engine that is loaded at run time. An FTP connection
// owns one FtpLink, whose single easy handle runs logins, commands, listings and file transfers in
// turn; an HTTP request gets a fresh handle and keeps its whole response in memory. The blocking
// libcurl calls run on a worker while the calling thread beats its wait hook, and a hook that
// returns false ends the wait by shutting the sockets down. Trace output becomes status
// notifications, queued on the worker and delivered on the caller's thread. Listings come back as
// text that the line parsers turn into WIN32_FIND_DATA entries.
std::string g_caFile;
// Used for connecting, for waiting on replies and, multiplied, for whole HTTP requests. A handle
// takes the value when it is set up, so a change reaches the next operation.
long g_timeoutSeconds = 30;
// Per thread, because the hook is called on the thread that waits; a worker does not see the hook
// of the thread it serves.
thread_local plat::inet::WaitHook t_waitHook;
thread_local bool t_performer = false;  // this thread runs libcurl's calls for another (performBeating)

// libcurl's functions, the library opened at the first session or
// connection.
struct CurlApi {
    // Each member takes its type from the curl header, so calls through the table are checked like
    // direct ones.
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_reset) easy_reset;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_easy_pause) easy_pause;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
};

// Fills the table symbol by symbol. The chain stops at the first name that is missing and reports
// false, so a library that lacks one function does not count as loaded.
const CurlApi* curlApi() {
    using plat::lazy::symbol;
    return plat::lazy::load<CurlApi>("libcurl.so.4", [](void* l, CurlApi& a) {
        return symbol(l, "curl_global_init", a.global_init) && symbol(l, "curl_easy_init", a.easy_init) &&
               symbol(l, "curl_easy_cleanup", a.easy_cleanup) && symbol(l, "curl_easy_reset", a.easy_reset) &&
               symbol(l, "curl_easy_setopt", a.easy_setopt) && symbol(l, "curl_easy_getinfo", a.easy_getinfo) &&
               symbol(l, "curl_easy_perform", a.easy_perform) && symbol(l, "curl_easy_strerror", a.easy_strerror) &&
               symbol(l, "curl_easy_pause", a.easy_pause) && symbol(l, "curl_multi_init", a.multi_init) &&
               symbol(l, "curl_multi_cleanup", a.multi_cleanup) &&
               symbol(l, "curl_multi_add_handle", a.multi_add_handle) &&
               symbol(l, "curl_multi_remove_handle", a.multi_remove_handle) &&
               symbol(l, "curl_multi_perform", a.multi_perform) &&
               symbol(l, "curl_multi_info_read", a.multi_info_read) && symbol(l, "curl_multi_poll", a.multi_poll) &&
               symbol(l, "curl_slist_append", a.slist_append) && symbol(l, "curl_slist_free_all", a.slist_free_all);
    });
}

// Only after globalInit() found the library.
const CurlApi& curl() { return *curlApi(); }

// Every connection starts here: an exception when the library cannot be
// loaded.
void globalInit() {
    // Must come before the first curl() call, which dereferences the table without a test.
    if (!curlApi())
        throw CInternetException(ERROR_INTERNET_EXTENDED_ERROR,
                                 "The transfer library (libcurl.so.4) cannot be loaded.");
    static std::once_flag once;
    // curl_global_init must run once before other libcurl calls; call_once holds that even when
    // two threads open their first connections together.
    std::call_once(once, [] { curl().global_init(CURL_GLOBAL_DEFAULT); });
}

// Strips any run of CR and LF at the end, so "226 Done\r\n" becomes "226 Done"; line ends inside
// the text stay.
std::string trimLineEnd(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s;
}

// Percent-escapes a host path for a URL; "/" stays, a leading "/" becomes
// "%2F" so the server sees the absolute path.
std::string escapePath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < path.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        // The index test singles out the leading slash: a plain one would be taken as the
        // separator after the host and the path would become relative to the login folder.
        if (c == '/' && i > 0) {
            out += '/';
        } else if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Status notifications and the server's last reply, from libcurl's trace.
// The notifications of a perform on the link's own thread wait for the
// caller's thread (`deliver`), which owns the session and its windows.
struct Tracer {
    CInternetSession* session = nullptr;
    std::string lastReply;
    bool resolving = false;
    bool began = false;  // the host answered a transfer with 1xx: its file is open
    std::vector<DWORD> pending;

    // On a performer the status is queued; on the caller's own thread it goes straight to the
    // session. Without a session nothing is reported.
    void notify(DWORD status) {
        if (!session) return;
        if (t_performer)
            pending.push_back(status);
        else
            session->notifyStatus(status);
    }
    // Called after the worker has finished. The queue is swapped out first, so a callback that
    // causes further notifications adds to a fresh list and not to the one being walked.
    void deliver() {
        std::vector<DWORD> now;
        now.swap(pending);
        if (session)
            for (DWORD status : now) session->notifyStatus(status);
    }
};

int traceCallback(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    auto* t = static_cast<Tracer*>(user);
    // The trace data has no terminating zero, so its length is taken from size.
    std::string text(data, size);
    switch (type) {
        case CURLINFO_TEXT:
            if (text.find("Trying") != std::string::npos) {
                // One trace line stands for three notifications, sent together in the order a
                // caller expects them.
                t->notify(INTERNET_STATUS_RESOLVING_NAME);
                t->notify(INTERNET_STATUS_NAME_RESOLVED);
                t->notify(INTERNET_STATUS_CONNECTING_TO_SERVER);
            } else if (text.rfind("Connected to", 0) == 0) {
                t->notify(INTERNET_STATUS_CONNECTED_TO_SERVER);
            }
            break;
        case CURLINFO_HEADER_OUT:
            // What is sent is never kept: it may carry a password.
            t->notify(INTERNET_STATUS_SENDING_REQUEST);
            t->notify(INTERNET_STATUS_REQUEST_SENT);
            break;
        case CURLINFO_HEADER_IN:
            t->notify(INTERNET_STATUS_RECEIVING_RESPONSE);
            t->notify(INTERNET_STATUS_RESPONSE_RECEIVED);
            // HTTP header lines start with a letter and give an empty reply here, so lastReply and
            // began are set by FTP replies such as "150 Opening data connection".
            if (std::string reply = plat::inet::replyLine(text); !reply.empty()) {
                // Stays set when the closing reply arrives, so a transfer that broke off later can
                // still be told from one that was refused.
                if (reply[0] == '1') t->began = true;
                t->lastReply = std::move(reply);
            }
            break;
        default:
            break;
    }
    return 0;
}

// The sockets libcurl opened for a link or a request and has not closed:
// shutting them down ends any wait of libcurl's on them at once. A connect
// still under way is not ended by that: libcurl's progress call (about once
// a second) then aborts it.
struct Sockets {
    std::mutex mutex;
    std::set<curl_socket_t> open;
    // Atomic because the waiting thread sets it in shutDown while libcurl reads it through
    // progress on the worker.
    std::atomic<bool> givenUp{false};

    // Has to follow every easy_reset, which drops these options. It clears givenUp, so a link
    // whose last wait was given up can be used again.
    void setOn(CURL* easy) {
        givenUp = false;
        curl().easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Sockets::openSocket);
        curl().easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
        curl().easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &Sockets::closeSocket);
        curl().easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
        // The progress callback is not called unless NOPROGRESS is turned off.
        curl().easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl().easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Sockets::progress);
        curl().easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    }
    void shutDown() {
        // Set before the lock is taken, so a connect without an established socket is stopped by
        // the progress callback as well.
        givenUp = true;
        std::lock_guard<std::mutex> lock(mutex);
        // Shuts down without closing: the descriptors still belong to libcurl, which closes them
        // through closeSocket. The lock keeps a descriptor from being closed while this loop uses
        // it.
        for (curl_socket_t s : open) ::shutdown(s, SHUT_RDWR);
    }
    static int progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        // Any value but 0 makes libcurl abort the transfer with CURLE_ABORTED_BY_CALLBACK.
        return static_cast<Sockets*>(self)->givenUp ? 1 : 0;
    }
    static curl_socket_t openSocket(void* self, curlsocktype, curl_sockaddr* address) {
        auto* sockets = static_cast<Sockets*>(self);
        const curl_socket_t s = ::socket(address->family, address->socktype, address->protocol);
        if (s != CURL_SOCKET_BAD) {
            std::lock_guard<std::mutex> lock(sockets->mutex);
            sockets->open.insert(s);
        }
        return s;
    }
    static int closeSocket(void* self, curl_socket_t s) {
        auto* sockets = static_cast<Sockets*>(self);
        {
            std::lock_guard<std::mutex> lock(sockets->mutex);
            // Removed from the set before the close. Once closed, the number can be given to an
            // unrelated file or socket, and shutDown must not hit that one.
            sockets->open.erase(s);
        }
        return ::close(s);
    }
};

// Runs `work` (libcurl's calls, which wait inside at times, blocking: for
// the host's last answer after a transfer's last byte, up to the response
// timeout) on `worker` while this thread beats its wait hook about ten times
// a second, so its windows answer and a wait given up ends at once: the
// sockets are shut down, which ends libcurl's wait. False when the hook gave
// the wait up. Where no thread can be made, `work` runs here, the hook not
// beating until it ends. The trace's notifications wait for this thread.
bool performBeating(plat::Worker& worker, Sockets& sockets, const std::function<void()>& work) {
    // Capturing work by reference is sound because no path leaves this function before the worker
    // has finished with it.
    const bool started = worker.start([&work] {
        t_performer = true;
        work();
        t_performer = false;
    });
    // Without a thread t_performer stays false, so notifications go to the session directly during
    // the work.
    if (!started) {
        work();
        return true;
    }
    // Waits in steps of 100 ms and beats the hook after each step that ends with the work
    // unfinished. Without a hook it simply goes on waiting.
    while (!worker.waitFor(100)) {
        if (t_waitHook && !t_waitHook()) {
            sockets.shutDown();
            // Waits for the worker even after giving up, since libcurl may still be using the
            // handle and the caller's buffers.
            worker.wait();
            return false;
        }
    }
    return true;
}

// Maps libcurl's result to the WinInet code a caller tests for. Anything not listed, a refused
// command or file included, becomes ERROR_INTERNET_EXTENDED_ERROR, and the exception's text then
// carries the detail.
DWORD errorOf(CURLcode rc) {
    switch (rc) {
        case CURLE_LOGIN_DENIED:
            return ERROR_INTERNET_INCORRECT_PASSWORD;
        case CURLE_COULDNT_RESOLVE_HOST:
            return ERROR_INTERNET_NAME_NOT_RESOLVED;
        case CURLE_COULDNT_CONNECT:
            return ERROR_INTERNET_CANNOT_CONNECT;
        case CURLE_OPERATION_TIMEDOUT:
            return ERROR_INTERNET_TIMEOUT;
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
            return ERROR_INTERNET_CONNECTION_ABORTED;
        default:
            return ERROR_INTERNET_EXTENDED_ERROR;
    }
}

}  // namespace

namespace plat::inet {

// Accepts text that starts with a digit and is longer than a bare three-digit code, and returns
// its first line. For other text, such as an indented continuation line, it returns an empty
// string, so the previous reply is kept.
std::string replyLine(const std::string& received) {
    if (received.size() <= 3 || !std::isdigit(static_cast<unsigned char>(received[0]))) return std::string();
    return trimLineEnd(received.substr(0, received.find('\n')));
}

// An FTP reply of the 400 or 500 class, such as "550 No such file". "226 Done" is no refusal, and
// neither is a bare code without text.
bool isRefusal(const std::string& reply) { return reply.size() > 3 && (reply[0] == '4' || reply[0] == '5'); }

void setExtraCaFile(const std::string& pemPath) { g_caFile = pemPath; }
// Zero or a negative number brings the default of 30 back.
void setTimeoutSeconds(long seconds) { g_timeoutSeconds = seconds > 0 ? seconds : 30; }
// Returns the hook it replaces, so a caller can put the old one back when its own wait is over. It
// affects the calling thread alone.
WaitHook setWaitHook(WaitHook hook) {
    WaitHook previous = std::move(t_waitHook);
    t_waitHook = std::move(hook);
    return previous;
}

// One FTP host: a multi handle whose cache keeps the control connection,
// and the one easy handle every operation runs on.
struct FtpLink {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    std::string base;  // "ftp://host:port"
    std::string user, password;
    bool passive = false;
    Tracer tracer;
    char errbuf[CURL_ERROR_SIZE] = {};
    bool busy = false;                                          // a file is open on the connection
    // Remembered for the life of the link, so a host without MLSD is asked once and not before
    // every listing.
    enum class Mlsd { Unknown, Yes, No } mlsd = Mlsd::Unknown;  // the host's machine listing

    // A transfer in progress (file read or written chunk by chunk).
    std::string data;  // received and not yet read, or handed over and not yet sent
    // Set to 0 by prepare(); a file opened for reading sets it before the transfer starts, and
    // each read raises or lowers it to its own count.
    size_t want = 0;   // receive: pause once this much is waiting
    bool paused = false;
    bool started = false;  // upload: the host asked for data, so its file exists
    bool eof = false;      // upload: no more data follows
    bool done = false;
    bool cancelled = false;  // the wait hook gave the transfer up
    // Means something once done is set; until then it is the CURLE_OK that prepare() left.
    CURLcode result = CURLE_OK;

    // Every perform runs on the performer; the caller's thread meanwhile
    // beats the wait hook and takes no other operation on this link.
    plat::Worker performer;
    // True while the performer is inside libcurl. The caller's thread sets and clears it, and
    // reads it when a hook comes back into the link.
    bool performing = false;
    Sockets sockets;  // opened by libcurl for this link, not yet closed

    // Closing says goodbye (QUIT) on a live connection and libcurl waits for
    // the answer, blocking: on the performer, about a second at most while
    // the wait hook beats (false ends it at once); then the sockets are shut
    // down. The answer is not needed.
    // Where no thread can be made for it, the goodbye is not awaited.
    ~FtpLink() {
        // The link can be destroyed from the wait hook of its own perform. The worker still uses
        // the handle then, so it is stopped first.
        if (performing) {
            sockets.shutDown();
            performer.wait();
        }
        auto cleanUp = [this] {
            t_performer = true;
            // Both pointers are null when the connection's constructor failed before libcurl was
            // loaded; the tests keep curl() from being called then.
            if (easy) {
                // libcurl wants the easy handle out of the multi before either is freed. The
                // cached control connection belongs to the multi, so the goodbye happens in
                // multi_cleanup.
                if (multi) curl().multi_remove_handle(multi, easy);
                curl().easy_cleanup(easy);
            }
            if (multi) curl().multi_cleanup(multi);
            t_performer = false;
        };
        if (!performer.start(cleanUp)) {
            // Runs the clean-up on this thread, so the sockets are shut down first and the goodbye
            // has nothing to wait for.
            sockets.shutDown();
            cleanUp();
        }
        constexpr int kGoodbyeBeats = 10;
        for (int beats = 0; !performer.waitFor(100);) {
            // Ten waits of 100 ms make the second allowed for the goodbye. Shutting the sockets
            // down lets the clean-up finish, and the wait after it keeps this object alive until
            // then.
            if (++beats >= kGoodbyeBeats || (t_waitHook && !t_waitHook())) {
                sockets.shutDown();
                performer.wait();
                break;
            }
        }
        tracer.deliver();
    }

    // Starts every operation from the same state. easy_reset clears the options of the previous
    // operation but leaves the connection cache alone, so the login is reused. Options for one
    // operation are set after this call, or the reset would drop them.
    void prepare(const std::string& url) {
        curl().easy_reset(easy);
        errbuf[0] = '\0';
        curl().easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl().easy_setopt(easy, CURLOPT_USERNAME, user.c_str());
        curl().easy_setopt(easy, CURLOPT_PASSWORD, password.c_str());
        // CURLUSESSL_TRY asks for TLS and lets the session go on without it where the host does
        // not offer it.
        curl().easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
        if (!g_caFile.empty()) curl().easy_setopt(easy, CURLOPT_CAINFO, g_caFile.c_str());
        // "-" selects active mode with the local address of the control connection; libcurl uses
        // passive mode when the option is not set.
        if (!passive) curl().easy_setopt(easy, CURLOPT_FTPPORT, "-");
        // With NOCWD libcurl sends whole paths and does not change folders step by step, which
        // fits the absolute paths urlOf builds.
        curl().easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
        curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, errbuf);
        // The debug function is called in verbose mode only, and the notifications and lastReply
        // depend on it.
        curl().easy_setopt(easy, CURLOPT_VERBOSE, 1L);
        curl().easy_setopt(easy, CURLOPT_DEBUGFUNCTION, traceCallback);
        curl().easy_setopt(easy, CURLOPT_DEBUGDATA, &tracer);
        curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, g_timeoutSeconds);
        curl().easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, g_timeoutSeconds);
        // This option is in milliseconds: 30 seconds become 30000. No limit is set on the whole
        // transfer, so a long file is not cut off.
        curl().easy_setopt(easy, CURLOPT_ACCEPTTIMEOUT_MS, g_timeoutSeconds * 1000);
        // Keeps libcurl from using signals for its timeouts, which would be wrong off the main
        // thread.
        curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        sockets.setOn(easy);
        data.clear();
        want = 0;
        paused = started = eof = done = cancelled = false;
        result = CURLE_OK;
        tracer.lastReply.clear();
        tracer.began = false;
    }

    // Runs the prepared handle until `stop` says so or the transfer ends.
    void drive(const std::function<bool()>& stop) {
        checkNotWaiting();
        // With the transfer already done nothing runs, so calling this after the end is harmless.
        while (!done && !stop()) {
            if (!perform()) return giveUp();
            int left = 0;
            // The queue is emptied to the last message, because a completion left in it would
            // otherwise be seen by the next operation.
            while (CURLMsg* msg = curl().multi_info_read(multi, &left)) {
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
                    done = true;
                    result = msg->data.result;
                }
            }
            // Tested again before the poll, so data that has just arrived is not held back for 100
            // ms.
            if (done || stop()) break;
            curl().multi_poll(multi, nullptr, 0, 100, nullptr);
            if (t_waitHook && !t_waitHook()) return giveUp();
        }
        if (done) curl().multi_remove_handle(multi, easy);
    }

    // One curl_multi_perform on the performer (performBeating). False when
    // the hook gave the wait up.
    bool perform() {
        performing = true;
        const bool goesOn = performBeating(performer, sockets, [this] {
            int running = 0;
            curl().multi_perform(multi, &running);
        });
        performing = false;
        // The worker has finished here, so its queued notifications can be read and sent on this
        // thread.
        tracer.deliver();
        return goesOn;
    }

    // Given up: the connection goes, the next operation logs in again.
    void giveUp() {
        // abandon() has to come first: it tests done and sets it, and the two lines below then
        // mark the end as a cancellation, which fail() reports before anything else.
        abandon();
        cancelled = true;
        result = CURLE_ABORTED_BY_CALLBACK;
    }

    // An operation on the link from inside one of its own waits (from the
    // wait hook) is refused: libcurl is busy with it on the performer.
    void checkNotWaiting() const {
        if (performing)
            throw CInternetException(ERROR_FTP_TRANSFER_IN_PROGRESS, "The connection is waiting for the host.");
    }

    // Puts the prepared handle under the multi; nothing is sent until drive() performs.
    void start() { curl().multi_add_handle(multi, easy); }

    // For operations without data kept open between calls. stop never holds, so it returns at the
    // end of the transfer or when the hook gives up, and the caller tests the result.
    CURLcode runToEnd() {
        start();
        drive([] { return false; });
        return result;
    }

    // Abandons a transfer in progress; libcurl drops its connection and the
    // next operation logs in again.
    void abandon() {
        // A finished transfer was already taken out by drive() and its connection stays usable, so
        // reading a file to its end costs no new login.
        if (!done) {
            curl().multi_remove_handle(multi, easy);
            done = true;
        }
    }

    // Picks the most useful text: a cancellation first, then the host's own 4xx or 5xx reply, then
    // the sentence from broken(), and last libcurl's error buffer or its general message. A
    // missing file thus reports "550 No such file" and not libcurl's wording.
    [[noreturn]] void fail(CURLcode rc) const {
        if (cancelled) throw CInternetException(ERROR_INTERNET_OPERATION_CANCELLED, "The transfer was cancelled.");
        std::string text = broken(rc);
        if (plat::inet::isRefusal(tracer.lastReply))
            text = tracer.lastReply;
        else if (text.empty())
            text = errbuf[0] ? errbuf : curl().easy_strerror(rc);
        throw CInternetException(errorOf(rc), text);
    }

    // What ended a transfer under way. libcurl's error buffer keeps the first
    // complaint of the whole transfer, which can be about something else (the
    // address of a data connection once accepted), so it is not used here.
    std::string broken(CURLcode rc) const {
        switch (rc) {
            case CURLE_PARTIAL_FILE: {
                // The size stays -1 when the host did not announce one. With 500 of 2000 bytes
                // received the text is "after 500 of 2000 bytes."; with the size unknown it is
                // "after 500 bytes."
                curl_off_t got = 0, size = -1;
                curl().easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &got);
                curl().easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
                return "The host ended the transfer after " + std::to_string(got) +
                       (size >= 0 ? " of " + std::to_string(size) : std::string()) + " bytes.";
            }
            case CURLE_RECV_ERROR:
            case CURLE_SEND_ERROR:
            case CURLE_GOT_NOTHING:
                return "The connection to the host was lost during the transfer.";
            case CURLE_OPERATION_TIMEDOUT:
                return "The host did not answer for " + std::to_string(g_timeoutSeconds) + " seconds.";
            default:
                return std::string();
        }
    }

    // Guards everything that calls prepare(), which would wipe the buffer and options of a file
    // still open.
    void checkIdle() const {
        checkNotWaiting();
        if (busy) throw CInternetException(ERROR_FTP_TRANSFER_IN_PROGRESS, "A file transfer is in progress.");
    }

    std::string urlOf(const std::string& absPath) const { return base + "/" + escapePath(absPath); }

    // One command to the host; FALSE (reply kept) when the host refuses.
    bool command(const std::string& cmd) {
        checkIdle();
        prepare(base + "/");
        curl_slist* list = curl().slist_append(nullptr, cmd.c_str());
        // QUOTE sends the command on the control connection before any transfer, and NOBODY then
        // leaves the transfer out.
        curl().easy_setopt(easy, CURLOPT_QUOTE, list);
        curl().easy_setopt(easy, CURLOPT_NOBODY, 1L);
        CURLcode rc = runToEnd();
        // libcurl keeps the list's pointer and does not copy it, so the option is cleared before
        // the list is freed.
        curl().easy_setopt(easy, CURLOPT_QUOTE, nullptr);
        curl().slist_free_all(list);
        // A refusal is an ordinary answer: the caller returns FALSE and the reply can be fetched
        // with GetLastResponse. Any other failure means the connection is in trouble and throws.
        if (rc == CURLE_QUOTE_ERROR) return false;
        if (rc != CURLE_OK) fail(rc);
        return true;
    }

    // A folder's listing: MLSD while the host takes it, else LIST.
    // `machine` tells which came.
    std::string listing(const std::string& absDir, bool* machine) {
        checkIdle();
        std::string dir = absDir;
        // The slash at the end is what makes libcurl treat the URL as a folder to list and not as
        // a file to fetch.
        if (dir.empty() || dir.back() != '/') dir += '/';
        std::string out;
        auto fetch = [&](const char* verb) {
            prepare(urlOf(dir));
            // Cleared for each try, so lines from a failed MLSD do not mix with those of LIST.
            out.clear();
            // The plus turns the lambda into a plain function pointer, which is what a variadic C
            // function needs.
            curl().easy_setopt(
                easy, CURLOPT_WRITEFUNCTION, +[](char* p, size_t s, size_t n, void* u) -> size_t {
                    static_cast<std::string*>(u)->append(p, s * n);
                    return s * n;
                });
            curl().easy_setopt(easy, CURLOPT_WRITEDATA, &out);
            // A custom request replaces the LIST verb that libcurl would send; null leaves LIST in
            // place.
            if (verb) curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, verb);
            return runToEnd();
        };
        if (mlsd != Mlsd::No) {
            const CURLcode rc = fetch("MLSD");
            if (rc == CURLE_OK) {
                mlsd = Mlsd::Yes;
                *machine = true;
                return out;
            }
            // 500, 502, 504: the host has no MLSD; any other answer stands.
            const std::string& r = tracer.lastReply;
            // "502 Command not implemented" falls through to LIST. "550 Permission denied" has a 5
            // as its second digit and fails at once, since LIST would meet the same folder. Once
            // MLSD has worked, any failure of it is a real one.
            if (mlsd == Mlsd::Yes || r.size() < 3 || r[0] != '5' || r[1] != '0' ||
                (r[2] != '0' && r[2] != '2' && r[2] != '4'))
                fail(rc);
            // Kept on the link, so the next listing starts with LIST.
            mlsd = Mlsd::No;
        }
        const CURLcode rc = fetch(nullptr);
        if (rc != CURLE_OK) fail(rc);
        *machine = false;
        return out;
    }
};

}  // namespace plat::inet

using plat::inet::FtpLink;

// ---- URL parsing ----

BOOL AfxParseURL(LPCSTR url, DWORD& serviceType, CString& server, CString& object, INTERNET_PORT& port) {
    serviceType = AFX_INET_SERVICE_UNK;
    server.Empty();
    object.Empty();
    port = INTERNET_INVALID_PORT_NUMBER;
    if (!url) return FALSE;
    std::string u(url);
    size_t colon = u.find("://");
    // An empty scheme, as in "://host", is refused like a missing one.
    if (colon == std::string::npos || colon == 0) return FALSE;
    std::string scheme = u.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    INTERNET_PORT defaultPort = 0;
    if (scheme == "ftp") {
        serviceType = AFX_INET_SERVICE_FTP;
        defaultPort = INTERNET_DEFAULT_FTP_PORT;
    } else if (scheme == "http") {
        serviceType = AFX_INET_SERVICE_HTTP;
        defaultPort = INTERNET_DEFAULT_HTTP_PORT;
    } else if (scheme == "https") {
        serviceType = AFX_INET_SERVICE_HTTPS;
        defaultPort = INTERNET_DEFAULT_HTTPS_PORT;
    } else if (scheme == "file") {
        serviceType = AFX_INET_SERVICE_FILE;
    }
    std::string rest = u.substr(colon + 3);
    size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    // The object keeps its leading slash and includes any query; a URL with no path asks for "/".
    object = slash == std::string::npos ? std::string("/") : rest.substr(slash);
    // The last "@" ends the login part, so an "@" inside a password does not end up in the host
    // name. The login itself is dropped.
    size_t at = authority.rfind('@');
    if (at != std::string::npos) authority = authority.substr(at + 1);
    std::string host = authority;
    port = defaultPort;
    size_t portColon = authority.rfind(':');
    // A bracketed IPv6 address has colons of its own, so an authority with "]" is not split at the
    // last one.
    if (portColon != std::string::npos && authority.find(']') == std::string::npos) {
        host = authority.substr(0, portColon);
        std::string digits = authority.substr(portColon + 1);
        // At most five digits, which keeps std::stoul within range; the test below then rejects
        // 65536 to 99999.
        if (digits.empty() || digits.size() > 5 ||
            !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
            return FALSE;
        unsigned long value = std::stoul(digits);
        if (value > 65535) return FALSE;
        port = static_cast<INTERNET_PORT>(value);
    }
    server = host;
    // A scheme not listed above is still split, so its server and object are filled in, but the
    // result is FALSE.
    return !host.empty() && serviceType != AFX_INET_SERVICE_UNK;
}

// ---- session ----

// The transfer library is opened by the first connection.
CInternetSession::CInternetSession(LPCSTR agent, DWORD_PTR context, DWORD, LPCSTR, LPCSTR, DWORD)
    : m_agent(agent ? agent : ""), m_context(context) {}

CInternetSession::~CInternetSession() = default;

// Switches the notifications on or off for everything that uses this session; they are dropped,
// not saved, while off.
BOOL CInternetSession::EnableStatusCallback(BOOL enable) {
    m_callbacks = enable != FALSE;
    return TRUE;
}

// Does nothing by default; a derived session overrides it to show progress.
void CInternetSession::OnStatusCallback(DWORD_PTR, DWORD, LPVOID, DWORD) {}

// The single way to the virtual callback. Tracer calls it on the waiting thread, so an override
// may touch that thread's windows.
void CInternetSession::notifyStatus(DWORD status) {
    if (m_callbacks) OnStatusCallback(m_context, status, nullptr, 0);
}

// Logs in before it returns and throws when that fails, so the result is not null. The caller
// deletes it, and the session must outlive it because it is told of the closing.
CFtpConnection* CInternetSession::GetFtpConnection(LPCSTR server, LPCSTR user, LPCSTR password, INTERNET_PORT port,
                                                   BOOL passive) {
    return new CFtpConnection(this, server, user, password, m_context, port, passive);
}

CHttpConnection* CInternetSession::GetHttpConnection(LPCSTR server, INTERNET_PORT port, LPCSTR user, LPCSTR password) {
    return new CHttpConnection(this, server, port, user, password);
}

// ---- FTP connection ----

CFtpConnection::CFtpConnection(CInternetSession* session, LPCSTR server, LPCSTR user, LPCSTR password, DWORD_PTR,
                               INTERNET_PORT port, BOOL passive)
    : CInternetConnection(session, server, port ? port : INTERNET_DEFAULT_FTP_PORT),
      m_link(std::make_unique<FtpLink>()) {
    // Ahead of any other libcurl call. When this or the login below throws, m_link is a complete
    // member and cleans up its handles itself.
    globalInit();
    FtpLink& l = *m_link;
    l.multi = curl().multi_init();
    l.easy = curl().easy_init();
    if (!l.multi || !l.easy) throw CInternetException(ERROR_NOT_ENOUGH_MEMORY, "Out of memory.");
    std::string host = m_strServerName.str();
    if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
    l.base = "ftp://" + host + ":" + std::to_string(m_nPort);
    // A null or empty user name logs in as "anonymous".
    l.user = user && *user ? user : "anonymous";
    l.password = password ? password : "";
    l.passive = passive != FALSE;
    l.tracer.session = session;
    // Logging in: the connection stays in the link's cache from here on.
    l.prepare(l.base + "/");
    curl().easy_setopt(l.easy, CURLOPT_NOBODY, 1L);
    // NOBODY transfers nothing, but libcurl still connects and logs in, so a wrong password shows
    // up here and not at the first command.
    CURLcode rc = l.runToEnd();
    if (rc != CURLE_OK) l.fail(rc);
    const char* entry = nullptr;
    // The folder the host reported after the login. The text belongs to the handle, so it is
    // copied at once; an answer that is no absolute path makes "/" the start.
    curl().easy_getinfo(l.easy, CURLINFO_FTP_ENTRY_PATH, &entry);
    m_cwd = entry && *entry == '/' ? entry : "/";
}

CFtpConnection::~CFtpConnection() { Close(); }

// Can be called again: without a link it returns. A CFtpFile holds a reference to the link, so
// close the files first. Destroying the link takes up to about a second while the host is told
// goodbye, and the two notifications enclose that.
void CFtpConnection::Close() {
    if (!m_link) return;
    if (m_pSession) m_pSession->notifyStatus(INTERNET_STATUS_CLOSING_CONNECTION);
    m_link.reset();
    if (m_pSession) m_pSession->notifyStatus(INTERNET_STATUS_CONNECTION_CLOSED);
}

// Turns use after Close() into an exception; the methods below call it before they dereference the
// link.
static void requireLink(const std::unique_ptr<FtpLink>& link) {
    if (!link) throw CInternetException(ERROR_INTERNET_INVALID_OPERATION, "The connection is closed.");
}

// Resolves a path against m_cwd without asking the host. With "/pub/x" as the folder, "../a//b/"
// becomes "/pub/a/b/", and an empty or null path gives the folder itself. The result starts with
// "/" in every case.
std::string CFtpConnection::absolute(LPCSTR path) const {
    std::string p = path ? path : "";
    std::string joined = !p.empty() && p[0] == '/' ? p : (m_cwd == "/" ? "/" : m_cwd + "/") + p;
    // Normalise "." and ".." and doubled separators.
    std::vector<std::string> parts;
    size_t i = 0;
    // The bound is inclusive, so the last part is handled like the others; after a closing slash
    // it is empty and ignored.
    while (i <= joined.size()) {
        size_t j = joined.find('/', i);
        if (j == std::string::npos) j = joined.size();
        std::string part = joined.substr(i, j - i);
        if (part == "..") {
            // ".." at the root is dropped, as a file system does.
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".")
            parts.push_back(part);
        i = j + 1;
    }
    std::string out;
    for (const auto& part : parts) out += "/" + part;
    if (out.empty()) out = "/";
    // A closing slash is kept because FindFile reads it as a request for the folder's contents.
    if (p.size() > 1 && p.back() == '/' && out != "/") out += '/';
    return out;
}

BOOL CFtpConnection::SetCurrentDirectory(LPCSTR directory) {
    requireLink(m_link);
    std::string target = absolute(directory);
    // "CWD /pub/" and "CWD /pub" name the same folder; m_cwd is kept without the slash, as
    // absolute() adds one when joining.
    if (target.size() > 1 && target.back() == '/') target.pop_back();
    if (!m_link->command("CWD " + target)) {
        SetLastError(ERROR_INTERNET_EXTENDED_ERROR);
        return FALSE;
    }
    // Changed only after the host has accepted the folder, so a refused change leaves relative
    // names resolving as before.
    m_cwd = target;
    return TRUE;
}

BOOL CFtpConnection::GetCurrentDirectory(CString& directory) const {
    // Answers from the stored folder without asking the host, and reports a closed connection by
    // FALSE where the commands throw.
    if (!m_link) return FALSE;
    directory = m_cwd;
    return TRUE;
}

BOOL CFtpConnection::CreateDirectory(LPCSTR directory) {
    requireLink(m_link);
    // FALSE means the host refused, for instance because the folder exists; a lost connection or a
    // time-out throws from command().
    if (!m_link->command("MKD " + absolute(directory))) {
        SetLastError(ERROR_INTERNET_EXTENDED_ERROR);
        return FALSE;
    }
    return TRUE;
}

BOOL CFtpConnection::RemoveDirectory(LPCSTR directory) {
    requireLink(m_link);
    if (!m_link->command("RMD " + absolute(directory))) {
        SetLastError(ERROR_INTERNET_EXTENDED_ERROR);
        return FALSE;
    }
    return TRUE;
}

BOOL CFtpConnection::Remove(LPCSTR file) {
    requireLink(m_link);
    if (!m_link->command("DELE " + absolute(file))) {
        SetLastError(ERROR_INTERNET_EXTENDED_ERROR);
        return FALSE;
    }
    return TRUE;
}

BOOL CFtpConnection::Rename(LPCSTR oldName, LPCSTR newName) {
    requireLink(m_link);
    FtpLink& l = *m_link;
    l.checkIdle();
    l.prepare(l.base + "/");
    // RNTO must directly follow RNFR on the same connection, so both go into one QUOTE list, which
    // libcurl sends in order. When RNFR is refused the list stops there and RNTO is not sent.
    // command() takes a single command, hence the steps repeated here.
    curl_slist* list = curl().slist_append(nullptr, ("RNFR " + absolute(oldName)).c_str());
    list = curl().slist_append(list, ("RNTO " + absolute(newName)).c_str());
    curl().easy_setopt(l.easy, CURLOPT_QUOTE, list);
    curl().easy_setopt(l.easy, CURLOPT_NOBODY, 1L);
    CURLcode rc = l.runToEnd();
    curl().easy_setopt(l.easy, CURLOPT_QUOTE, nullptr);
    curl().slist_free_all(list);
    if (rc == CURLE_QUOTE_ERROR) {
        SetLastError(ERROR_INTERNET_EXTENDED_ERROR);
        return FALSE;
    }
    if (rc != CURLE_OK) l.fail(rc);
    return TRUE;
}

// The last complete reply line since the latest operation began; prepare() clears it, so read it
// before starting another.
CString CFtpConnection::GetLastResponse() const { return m_link ? CString(m_link->tracer.lastReply) : CString(); }

// ---- files ----

namespace {

// A file transferred through the link's shared handle in pieces: the callbacks pause libcurl when
// the buffer is full enough or has run empty, and each read or write resumes it. The link must
// outlive an open file.
class CFtpFile : public CInternetFile {
public:
    CFtpFile(FtpLink& link, const std::string& absPath, bool write, DWORD type) : m_link(link), m_write(write) {
        m_strFileName = absPath;
        // Before prepare(), which would otherwise wipe a transfer another file has open.
        link.checkIdle();
        link.prepare(link.urlOf(absPath));
        curl().easy_setopt(link.easy, CURLOPT_TRANSFERTEXT, type == FTP_TRANSFER_TYPE_ASCII ? 1L : 0L);
        if (write) {
            curl().easy_setopt(link.easy, CURLOPT_UPLOAD, 1L);
            curl().easy_setopt(link.easy, CURLOPT_READFUNCTION, &CFtpFile::onSend);
            curl().easy_setopt(link.easy, CURLOPT_READDATA, &link);
        } else {
            curl().easy_setopt(link.easy, CURLOPT_WRITEFUNCTION, &CFtpFile::onReceive);
            curl().easy_setopt(link.easy, CURLOPT_WRITEDATA, &link);
            // After prepare(), which sets it to 0. With 1, the first block is accepted and the
            // next one pauses, so opening does not read ahead through the file.
            link.want = 1;
        }
        link.start();
        // Open means the host has answered: for a write, it asked for the
        // first data (its file exists now); for a read, data came or it ended.
        if (write)
            link.drive([&link] { return link.started; });
        else
            link.drive([&link] { return !link.data.empty(); });
        // Data that came before a failure is read first; the failure follows
        // it. A transfer the host began (1xx) and broke off is open: it fails
        // at the read or write, as broken, never as a file not found.
        if (link.done && link.result != CURLE_OK && (write || link.data.empty()) &&
            (link.cancelled || !link.tracer.began))
            link.fail(link.result);
        // Set last: when the constructor throws, the destructor does not run, and the link must
        // not be left marked as busy.
        link.busy = true;
    }
    ~CFtpFile() override {
        if (!m_closed) {
            // An exception leaving a destructor would end the program, so errors are dropped here.
            // A writer that needs to know whether the host stored the file calls Close() itself.
            // The call must be made in this class, as closeRaw no longer reaches it from the base
            // destructor.
            try {
                Close();
            } catch (const CInternetException&) {
            }
        }
    }

protected:
    static size_t onReceive(char* p, size_t s, size_t n, void* u) {
        auto* l = static_cast<FtpLink*>(u);
        // libcurl hands a refused block over again after the resume, so nothing is lost by
        // pausing. The buffer can exceed want by part of one block, because a block is taken
        // whole.
        if (l->data.size() >= l->want) {
            l->paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        l->data.append(p, s * n);
        return s * n;
    }
    static size_t onSend(char* p, size_t s, size_t n, void* u) {
        auto* l = static_cast<FtpLink*>(u);
        l->started = true;
        // Buffered data goes first and eof is looked at afterwards, so setting eof does not cut
        // off bytes still waiting. Returning 0 ends the upload, while a pause keeps it open for
        // the next write.
        if (l->data.empty()) {
            if (l->eof) return 0;
            l->paused = true;
            return CURL_READFUNC_PAUSE;
        }
        // libcurl's buffer may be smaller than what is waiting; the rest goes out in further
        // calls.
        size_t count = std::min(s * n, l->data.size());
        std::memcpy(p, l->data.data(), count);
        l->data.erase(0, count);
        return count;
    }
    void resume() {
        if (m_link.paused && !m_link.done) {
            // Cleared before the call, because easy_pause can run the callback at once, and that
            // may set paused again.
            m_link.paused = false;
            curl().easy_pause(m_link.easy, CURLPAUSE_CONT);
        }
    }
    // Waits until count bytes are buffered or the transfer has ended, so a short result means the
    // end is near and 0 is the end itself.
    UINT readRaw(void* buffer, UINT count) override {
        m_link.checkNotWaiting();
        if (m_write || m_closed)
            throw CInternetException(ERROR_INTERNET_INVALID_OPERATION, "The file is not open for reading.");
        if (m_link.data.size() < count && !m_link.done) {
            // Raising want lets the receive callback take blocks until this request can be met.
            m_link.want = count;
            resume();
            m_link.drive([this, count] { return m_link.data.size() >= count; });
            if (m_link.cancelled) m_link.fail(m_link.result);
        }
        // Bytes received before a failure are handed out first. When the connection is lost after
        // 1000 of 4096 bytes, this call returns 1000 and the next one throws.
        if (m_link.done && m_link.result != CURLE_OK && m_link.data.empty()) m_link.fail(m_link.result);
        UINT n = static_cast<UINT>(std::min<size_t>(count, m_link.data.size()));
        std::memcpy(buffer, m_link.data.data(), n);
        m_link.data.erase(0, n);
        return n;
    }
    void writeRaw(const void* buffer, UINT count) override {
        m_link.checkNotWaiting();
        if (!m_write || m_closed)
            throw CInternetException(ERROR_INTERNET_INVALID_OPERATION, "The file is not open for writing.");
        // The host can end an upload early. Even when libcurl calls that a success the write must
        // fail, because these bytes have nowhere to go.
        if (m_link.done) {
            if (m_link.result != CURLE_OK) m_link.fail(m_link.result);
            throw CInternetException(ERROR_INTERNET_CONNECTION_ABORTED, "The host ended the transfer.");
        }
        m_link.data.append(static_cast<const char*>(buffer), count);
        resume();
        // Both conditions are needed: an empty buffer shows that libcurl took the bytes, and the
        // pause shows that it came back for more and found none. The caller's buffer is free after
        // the append, and at most one write is held in memory.
        m_link.drive([this] { return m_link.data.empty() && m_link.paused; });
        if (m_link.done && m_link.result != CURLE_OK) m_link.fail(m_link.result);
    }
    void closeRaw() override {
        m_link.checkNotWaiting();
        // Cleared before the work below, so the link is free for other operations even when the
        // close throws.
        m_link.busy = false;
        if (m_write) {
            // The resumed callback finds no data and eof set, returns 0, and libcurl finishes the
            // upload and waits for the host's final reply. A full disk at the host may be reported
            // only here.
            m_link.eof = true;
            resume();
            m_link.drive([] { return false; });
            if (m_link.result != CURLE_OK) m_link.fail(m_link.result);
        } else {
            // A file read to its end leaves the connection usable; one closed early drops it,
            // since the rest of the data would still be on its way.
            m_link.abandon();
        }
    }

private:
    FtpLink& m_link;
    bool m_write;
};

}  // namespace

CInternetFile* CFtpConnection::OpenFile(LPCSTR file, DWORD access, DWORD flags, DWORD_PTR) {
    requireLink(m_link);
    bool write = (access & GENERIC_WRITE) != 0;
    // The low two bits carry the transfer type; other flags are ignored.
    DWORD type = flags & 3u;
    // The caller deletes the file. The constructor returns once the host has answered, so a
    // refused file throws here.
    return new CFtpFile(*m_link, absolute(file), write, type);
}

CInternetFile::~CInternetFile() = default;

UINT CInternetFile::Read(void* buffer, UINT count) {
    // What ReadString read ahead is handed out first and not topped up: with 10 bytes left over,
    // Read(100) returns 10 and the following call goes on with readRaw.
    if (!m_lineBuffer.empty()) {
        UINT n = static_cast<UINT>(std::min<size_t>(count, m_lineBuffer.size()));
        std::memcpy(buffer, m_lineBuffer.data(), n);
        m_lineBuffer.erase(0, n);
        return n;
    }
    return readRaw(buffer, count);
}

void CInternetFile::Write(const void* buffer, UINT count) { writeRaw(buffer, count); }

// The default for files that cannot be written; the FTP and HTTP files replace it.
void CInternetFile::writeRaw(const void*, UINT) {
    throw CInternetException(ERROR_INTERNET_INVALID_OPERATION, "The file is not open for writing.");
}

void CInternetFile::WriteString(LPCSTR text) {
    // Sends the text as it is, without its terminating zero and without adding a line end.
    if (text) Write(text, static_cast<UINT>(std::strlen(text)));
}

// Returns one line with its "\n", or a piece of it when the buffer is too small: "abcdef\n" with
// max 4 comes as "abc", "def" and "\n". The end of the data gives null, after a last line without
// a line end has been returned.
LPSTR CInternetFile::ReadString(LPSTR buffer, UINT max) {
    if (!buffer || max == 0) return nullptr;
    size_t limit = max - 1;
    for (;;) {
        size_t nl = m_lineBuffer.find('\n');
        // Reads on until a line end is found, enough is buffered to fill the caller's buffer, or
        // the end is reached.
        if (nl != std::string::npos || m_lineBuffer.size() >= limit || m_atEnd) {
            if (m_lineBuffer.empty()) return nullptr;
            size_t n = std::min(limit, nl == std::string::npos ? m_lineBuffer.size() : nl + 1);
            std::memcpy(buffer, m_lineBuffer.data(), n);
            buffer[n] = '\0';
            m_lineBuffer.erase(0, n);
            return buffer;
        }
        char chunk[4096];
        UINT got = readRaw(chunk, sizeof chunk);
        // Remembered, so a file at its end is not read again by later calls.
        if (got == 0) m_atEnd = true;
        m_lineBuffer.append(chunk, got);
    }
}

// Joins the pieces of a long line, so its length is not limited by buf. The line end is removed,
// so an empty line gives TRUE with an empty string, while FALSE means nothing was left.
BOOL CInternetFile::ReadString(CString& line) {
    std::string out;
    char buf[1024];
    for (;;) {
        if (!ReadString(buf, sizeof buf)) {
            line = out;
            return out.empty() ? FALSE : TRUE;
        }
        out += buf;
        if (!out.empty() && out.back() == '\n') break;
    }
    line = trimLineEnd(out);
    return TRUE;
}

// Accepted without effect.
BOOL CInternetFile::SetReadBufferSize(UINT) { return TRUE; }

void CInternetFile::Close() {
    if (m_closed) return;
    // Set before the work, so a close that throws is not tried again by the destructor.
    m_closed = true;
    closeRaw();
}

// ---- FTP finder ----

namespace {

// Compares without regard to case; "?" takes exactly one character. For "*.*" against "readme",
// the star takes the whole name, ".*" meets the empty rest, and the rule below makes that a match.
bool wildMatch(const char* pattern, const char* text) {
    if (!*pattern) return !*text;
    // As on Windows, "*.*" matches every name and "x.*" also "x".
    if (!*text && std::strcmp(pattern, ".*") == 0) return true;
    // The star first tries to stand for nothing, then takes one character and tries again.
    if (*pattern == '*') return wildMatch(pattern + 1, text) || (*text && wildMatch(pattern, text + 1));
    if (!*text) return false;
    if (*pattern == '?' ||
        std::tolower(static_cast<unsigned char>(*pattern)) == std::tolower(static_cast<unsigned char>(*text)))
        return wildMatch(pattern + 1, text + 1);
    return false;
}

}  // namespace

namespace {

// A field of digits only, at most `most` of them, as a number.
bool digitsOf(const std::string& text, size_t most, ULONGLONG* value) {
    if (text.empty() || text.size() > most) return false;
    ULONGLONG v = 0;
    for (unsigned char c : text) {
        if (!std::isdigit(c)) return false;
        const ULONGLONG digit = c - '0';
        // Tested before multiplying, so the number cannot wrap: 18446744073709551615 passes and
        // 18446744073709551616 is refused, although both have 20 digits.
        if (v > (~0ull - digit) / 10) return false;
        v = v * 10 + digit;
    }
    *value = v;
    return true;
}

// Treats the fields as UTC and converts seconds to milliseconds. The structure comes by value
// because timegm normalises it; a 30 February becomes a day in March.
FILETIME fileTimeOf(struct tm t) { return plat::files::fileTimeFromMillis(static_cast<int64_t>(timegm(&t)) * 1000); }

// The modification time of a Unix listing line ("Jan 01 12:00" in the
// current year, or "Jan 01 2024"); false when the fields are no date.
bool listingTime(const std::string& month, const std::string& day, const std::string& timeOrYear, FILETIME* out) {
    static const char* months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const char* m = month.size() == 3 ? std::strstr(months, month.c_str()) : nullptr;
    ULONGLONG mday = 0, a = 0, b = 0;
    // The remainder test rejects a hit across two names: "anF" is found at offset 1. "Mar" is
    // found at 6, which gives month 2, counted from zero.
    if (!m || (m - months) % 3 != 0 || !digitsOf(day, 2, &mday) || mday < 1 || mday > 31) return false;
    // Zeroed, so a line that gives a year and no time means midnight.
    struct tm t {};
    t.tm_mon = static_cast<int>((m - months) / 3);
    t.tm_mday = static_cast<int>(mday);
    const size_t colon = timeOrYear.find(':');
    if (colon != std::string::npos) {
        if (!digitsOf(timeOrYear.substr(0, colon), 2, &a) || !digitsOf(timeOrYear.substr(colon + 1), 2, &b) || a > 23 ||
            b > 59)
            return false;
        // A line with a time leaves the year out, so it comes from the current UTC date.
        const time_t now = static_cast<time_t>(CTime::GetCurrentTime().GetTime());
        struct tm nowTm {};
        gmtime_r(&now, &nowTm);
        t.tm_year = nowTm.tm_year;
        t.tm_hour = static_cast<int>(a);
        t.tm_min = static_cast<int>(b);
    } else {
        // FILETIME counts from 1601, so earlier years have no value in it.
        if (!digitsOf(timeOrYear, 4, &a) || a < 1601) return false;
        t.tm_year = static_cast<int>(a) - 1900;
    }
    *out = fileTimeOf(t);
    return true;
}

// The name a line gave, whole: one name of its folder, never a path and
// never cut to fit. Fills the record's name, kind and size.
plat::inet::ListLine entryOf(const std::string& name, bool folder, ULONGLONG bytes, WIN32_FIND_DATA& out) {
    // A name from the host goes into local records and paths, so a separator or an embedded zero
    // refuses the line. The length must leave room in cFileName for the terminator, which the
    // memset below supplies.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos ||
        name.size() >= MAX_PATH)
        return plat::inet::ListLine::Refused;
    std::memset(&out, 0, sizeof out);
    out.dwFileAttributes = folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    // The 64-bit size is split over two fields: 5368709120 bytes become high 1 and low 1073741824,
    // which GetLength joins again.
    out.nFileSizeLow = static_cast<DWORD>(bytes & 0xFFFFFFFFu);
    out.nFileSizeHigh = static_cast<DWORD>(bytes >> 32);
    std::memcpy(out.cFileName, name.data(), name.size());
    return plat::inet::ListLine::Entry;
}

void setTimes(WIN32_FIND_DATA& out, const FILETIME& when) {
    // A listing gives one time, the last change, so the three fields share it.
    out.ftCreationTime = out.ftLastAccessTime = out.ftLastWriteTime = when;
}

// Splits off the next field of blanks-separated text.
std::string nextField(const std::string& l, size_t& pos) {
    while (pos < l.size() && l[pos] == ' ') ++pos;
    const size_t start = pos;
    while (pos < l.size() && l[pos] != ' ') ++pos;
    return l.substr(start, pos - start);
}

// "drwxr-xr-x 2 owner group 4096 Jan 01 12:00 name", a link's " -> target" dropped.
plat::inet::ListLine unixLine(const std::string& l, WIN32_FIND_DATA& out) {
    if (l.size() < 10) return plat::inet::ListLine::Refused;
    size_t pos = 0;
    const std::string perms = nextField(l, pos);
    nextField(l, pos);  // links
    nextField(l, pos);  // owner
    nextField(l, pos);  // group
    const std::string size = nextField(l, pos);
    const std::string month = nextField(l, pos), day = nextField(l, pos), timeOrYear = nextField(l, pos);
    while (pos < l.size() && l[pos] == ' ') ++pos;
    std::string name = l.substr(pos);
    ULONGLONG bytes = 0;
    // Also catches lines of another layout: without a group column the month lands here, and "Jan"
    // is no number.
    if (!digitsOf(size, 20, &bytes)) return plat::inet::ListLine::Refused;
    // A link is reported as a file under its own name, whatever its target is.
    if (perms[0] == 'l') {
        const size_t arrow = name.find(" -> ");
        if (arrow != std::string::npos) name = name.substr(0, arrow);
    }
    const plat::inet::ListLine read = entryOf(name, perms[0] == 'd', bytes, out);
    FILETIME when{};
    // An unreadable date does not cost the entry; its times stay zero.
    if (read == plat::inet::ListLine::Entry && listingTime(month, day, timeOrYear, &when)) setTimes(out, when);
    return read;
}

// A size with or without thousands separators ("1,048,576", "1.048.576").
bool groupedDigits(const std::string& text, ULONGLONG* value) {
    const size_t sep = text.find_first_of(",.");
    if (sep == std::string::npos) return digitsOf(text, 20, value);
    const char mark = text[sep];
    std::string digits;
    size_t start = 0;
    for (bool first = true;; first = false) {
        const size_t end = std::min(text.find(mark, start), text.size());
        const size_t group = end - start;
        if (first ? (group < 1 || group > 3) : group != 3) return false;
        digits += text.substr(start, group);
        if (end == text.size()) break;
        start = end + 1;
    }
    return digitsOf(digits, 20, value);
}

// "12-16-26  04:32PM  <DIR>  incoming", "12-16-2026  16:32  1,024 readme.txt":
// month, day and a two- or four-digit year; a 12- or 24-hour time.
plat::inet::ListLine dosLine(const std::string& l, WIN32_FIND_DATA& out) {
    using plat::inet::ListLine;
    size_t pos = 0;
    const std::string date = nextField(l, pos);
    std::string time = nextField(l, pos);
    std::string sizeOrDir = nextField(l, pos);
    auto upper = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    // "04:32 PM" puts the half of the day in a field of its own; it is joined to the time, and the
    // size or <DIR> is read from the field after it.
    if (upper(sizeOrDir) == "AM" || upper(sizeOrDir) == "PM") {
        time += sizeOrDir;
        sizeOrDir = nextField(l, pos);
    }
    if (pos < l.size()) ++pos;  // the one blank before the name
    while (pos < l.size() && l[pos] == ' ') ++pos;
    const std::string name = l.substr(pos);

    // The date: month, day, year, one separator throughout.
    const size_t first = date.find_first_of("-/.");
    // Looks for the same separator again, so "12-16/26" has no second one and is refused.
    const size_t second = first == std::string::npos ? first : date.find(date[first], first + 1);
    ULONGLONG month = 0, day = 0, year = 0;
    if (second == std::string::npos || !digitsOf(date.substr(0, first), 2, &month) ||
        !digitsOf(date.substr(first + 1, second - first - 1), 2, &day))
        return ListLine::Refused;
    const std::string yearText = date.substr(second + 1);
    if (yearText.size() != 2 && yearText.size() != 4) return ListLine::Refused;
    if (!digitsOf(yearText, 4, &year)) return ListLine::Refused;
    // Two-digit years turn at 70: 69 becomes 2069 and 70 becomes 1970.
    if (yearText.size() == 2) year += year < 70 ? 2000 : 1900;
    // "16-12-26" cannot be month-first and is swapped. "05-04-26" fits both orders and is read as
    // 4 May. Unlike unixLine, a date or time that fails here refuses the line, since the date is
    // what marks this layout.
    if (month > 12 && day <= 12) std::swap(month, day);  // a day-first host
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1601) return ListLine::Refused;

    // The time: "04:32PM", "04:32 PM" or "16:32".
    std::string clock = upper(time);
    int half = -1;  // -1: 24-hour; 0: AM; 12: PM
    if (clock.size() > 2 &&
        (clock.compare(clock.size() - 2, 2, "AM") == 0 || clock.compare(clock.size() - 2, 2, "PM") == 0)) {
        half = clock[clock.size() - 2] == 'P' ? 12 : 0;
        clock.resize(clock.size() - 2);
    }
    const size_t colon = clock.find(':');
    ULONGLONG hour = 0, minute = 0;
    if (colon == std::string::npos || !digitsOf(clock.substr(0, colon), 2, &hour) ||
        !digitsOf(clock.substr(colon + 1), 2, &minute) || minute > 59)
        return ListLine::Refused;
    if (half >= 0) {
        if (hour < 1 || hour > 12) return ListLine::Refused;
        // 12 counts as 0 within its half of the day: 12 AM gives 0, 12 PM gives 12 and 04 PM gives
        // 16.
        hour = hour % 12 + static_cast<ULONGLONG>(half);
    } else if (hour > 23) {
        return ListLine::Refused;
    }

    const bool folder = upper(sizeOrDir) == "<DIR>";
    ULONGLONG bytes = 0;
    // A folder has <DIR> in place of a size and is stored with 0 bytes.
    if (!folder && !groupedDigits(sizeOrDir, &bytes)) return ListLine::Refused;
    const ListLine read = entryOf(name, folder, bytes, out);
    if (read == ListLine::Entry) {
        struct tm t {};
        t.tm_year = static_cast<int>(year) - 1900;
        t.tm_mon = static_cast<int>(month) - 1;
        t.tm_mday = static_cast<int>(day);
        t.tm_hour = static_cast<int>(hour);
        t.tm_min = static_cast<int>(minute);
        setTimes(out, fileTimeOf(t));
    }
    return read;
}

}  // namespace

namespace plat::inet {

// Entry fills out; None is a line that names nothing, such as "total 42"; Refused is one the
// caller logs and skips. out may be left unset unless Entry is returned.
ListLine parseListLine(const std::string& line, WIN32_FIND_DATA& out) {
    const std::string l = trimLineEnd(line);
    if (l.empty() || l.rfind("total", 0) == 0) return ListLine::None;
    // A Windows host's line starts with its date; a Unix host's with the kind.
    return std::isdigit(static_cast<unsigned char>(l[0])) ? dosLine(l, out) : unixLine(l, out);
}

// Reads "type=file;size=1024; my file.txt": facts in any order up to the first blank, and the
// rest, blanks included, as the name. Keys are compared without case, and unknown facts are passed
// over.
ListLine parseMlsdLine(const std::string& line, WIN32_FIND_DATA& out) {
    const std::string l = trimLineEnd(line);
    if (l.empty()) return ListLine::None;
    // "fact=value;fact=value; name": the name follows the first blank.
    const size_t blank = l.find(' ');
    if (blank == std::string::npos) return ListLine::Refused;
    std::string type, size, modify;
    for (size_t start = 0; start < blank;) {
        size_t end = l.find(';', start);
        // Stops at the blank, so a ";" inside the name is not taken for the end of a fact.
        if (end == std::string::npos || end > blank) end = blank;
        const std::string fact = l.substr(start, end - start);
        start = end + 1;
        const size_t eq = fact.find('=');
        if (eq == std::string::npos) continue;
        std::string key = fact.substr(0, eq);
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string value = fact.substr(eq + 1);
        if (key == "type") {
            for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            type = value;
        } else if (key == "size" || key == "sizd") {
            size = value;
        } else if (key == "modify") {
            modify = value;
        }
    }
    // The folder itself and its parent are no entries of it.
    if (type == "cdir" || type == "pdir") return ListLine::None;
    ULONGLONG bytes = 0;
    if (!size.empty() && !digitsOf(size, 20, &bytes)) return ListLine::Refused;
    // Any other type, or none at all, counts as a file. A folder's size is dropped.
    const bool folder = type == "dir";
    const ListLine read = entryOf(l.substr(blank + 1), folder, folder ? 0 : bytes, out);
    // "modify=YYYYMMDDHHMMSS[.sss]", in UTC.
    ULONGLONG year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // A missing or malformed time leaves the entry in place with zero times. Characters after the
    // fourteenth, a fraction of a second, are ignored; 60 seconds is allowed for a leap second.
    if (read == ListLine::Entry && modify.size() >= 14 && digitsOf(modify.substr(0, 4), 4, &year) &&
        digitsOf(modify.substr(4, 2), 2, &month) && digitsOf(modify.substr(6, 2), 2, &day) &&
        digitsOf(modify.substr(8, 2), 2, &hour) && digitsOf(modify.substr(10, 2), 2, &minute) &&
        digitsOf(modify.substr(12, 2), 2, &second) && year >= 1601 && month >= 1 && month <= 12 && day >= 1 &&
        day <= 31 && hour < 24 && minute < 60 && second < 61) {
        struct tm t {};
        t.tm_year = static_cast<int>(year) - 1900;
        t.tm_mon = static_cast<int>(month) - 1;
        t.tm_mday = static_cast<int>(day);
        t.tm_hour = static_cast<int>(hour);
        t.tm_min = static_cast<int>(minute);
        t.tm_sec = static_cast<int>(second);
        setTimes(out, fileTimeOf(t));
    }
    return read;
}

}  // namespace plat::inet

CFtpFileFind::CFtpFileFind(CFtpConnection* connection, DWORD_PTR) : m_pConnection(connection) {}

CFtpFileFind::~CFtpFileFind() = default;

BOOL CFtpFileFind::FindFile(LPCSTR name, DWORD) {
    Close();
    if (!m_pConnection) return FALSE;
    std::string given = name ? name : "";
    std::string path = m_pConnection->absolute(given.c_str());
    std::string dir, pattern;
    // An empty name or a closing slash asks for everything in that folder; a folder named without
    // the slash is looked up as an entry of its parent.
    if (given.empty() || path.back() == '/') {
        dir = path;
        pattern = "*";
    } else {
        size_t slash = path.rfind('/');
        dir = path.substr(0, slash + 1);
        pattern = path.substr(slash + 1);
    }
    // Kept without the closing slash, except for the root itself; GetFilePath adds one when it is
    // missing.
    m_root = dir.size() > 1 ? dir.substr(0, dir.size() - 1) : dir;
    bool wild = pattern.find_first_of("*?") != std::string::npos;
    bool machine = false;
    std::string text = m_pConnection->link().listing(dir, &machine);
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        WIN32_FIND_DATA entry;
        const std::string line = text.substr(start, nl - start);
        const plat::inet::ListLine read =
            machine ? plat::inet::parseMlsdLine(line, entry) : plat::inet::parseListLine(line, entry);
        if (read == plat::inet::ListLine::Entry) {
            // A name without wildcards must match exactly, case included, as names on many FTP
            // hosts differ by case; wildMatch ignores case.
            bool match = wild ? wildMatch(pattern.c_str(), entry.cFileName) : pattern == entry.cFileName;
            if (match) m_entries.push_back(entry);
        } else if (read == plat::inet::ListLine::Refused) {
            plat::diag::log("FTP listing of %s: line skipped, it names no entry of the folder: %s", dir.c_str(),
                            plat::diag::printable(trimLineEnd(line)).c_str());
        }
        start = nl + 1;
    }
    if (m_entries.empty()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

// Makes the next entry current and tells whether another follows. For a single match the first
// call returns FALSE although that entry is now current, so a loop must use the entry before it
// ends on FALSE.
BOOL CFtpFileFind::FindNextFile() {
    if (m_next >= m_entries.size()) return FALSE;
    m_current = m_entries[m_next++];
    m_hasCurrent = true;
    return m_next < m_entries.size() ? TRUE : FALSE;
}

void CFtpFileFind::Close() {
    m_entries.clear();
    m_next = 0;
    m_hasCurrent = false;
    m_root.clear();
}

const WIN32_FIND_DATA* CFtpFileFind::lastFetched() const {
    if (m_entries.empty()) return nullptr;
    // FindFile fetched the first entry; each FindNextFile fetched the one after
    // the entry it made current.
    size_t index = m_next < m_entries.size() ? m_next : m_entries.size() - 1;
    return &m_entries[index];
}

// Like the other getters, empty until FindNextFile has made an entry current.
CString CFtpFileFind::GetFileName() const { return m_hasCurrent ? CString(m_current.cFileName) : CString(); }

CString CFtpFileFind::GetFilePath() const {
    if (!m_hasCurrent) return CString();
    std::string root = m_root;
    if (root.empty() || root.back() != '/') root += '/';
    return CString(root + m_current.cFileName);
}

ULONGLONG CFtpFileFind::GetLength() const {
    if (!m_hasCurrent) return 0;
    // Widened before the shift, which would otherwise be done in 32 bits.
    return (static_cast<ULONGLONG>(m_current.nFileSizeHigh) << 32) | m_current.nFileSizeLow;
}

BOOL CFtpFileFind::IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }

BOOL CFtpFileFind::IsDots() const {
    if (!m_hasCurrent) return FALSE;
    return std::strcmp(m_current.cFileName, ".") == 0 || std::strcmp(m_current.cFileName, "..") == 0;
}

BOOL CFtpFileFind::MatchesMask(DWORD mask) const {
    // True when the entry has at least one of the mask's bits, not necessarily all of them.
    return m_hasCurrent && (m_current.dwFileAttributes & mask) != 0 ? TRUE : FALSE;
}

// ---- HTTP ----

namespace plat::inet {

// What a CHttpFile collects before sending and what came back. The response is held whole, and
// readPos marks how much of it has been read.
struct HttpRequest {
    CHttpConnection* connection = nullptr;
    int verb = CHttpConnection::HTTP_VERB_GET;
    std::string object, version;
    DWORD flags = 0;
    std::vector<std::string> headers;
    std::string body;
    bool bodyStarted = false;
    long status = 0;
    bool sent = false;
    std::string response;
    size_t readPos = 0;
    Tracer tracer;
};

}  // namespace plat::inet

CHttpConnection::CHttpConnection(CInternetSession* session, LPCSTR server, INTERNET_PORT port, LPCSTR user,
                                 LPCSTR password, bool secure)
    : CInternetConnection(session, server,
                          port ? port : (secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT)),
      m_user(user ? user : ""),
      m_password(password ? password : ""),
      m_secure(secure) {
    // Only loads libcurl; no socket is opened until a request is sent.
    globalInit();
}

CHttpConnection::~CHttpConnection() = default;

// Builds the request and sends nothing. The caller deletes the file; the connection must outlive
// it, since its server and port are read at sending. A non-null object should start with "/",
// because it is put directly after the port in the URL.
CHttpFile* CHttpConnection::OpenRequest(int verb, LPCSTR object, LPCSTR, DWORD_PTR, LPCSTR*, LPCSTR version,
                                        DWORD flags) {
    return new CHttpFile(this, verb, object ? object : "/", version ? version : "", flags);
}

CHttpFile::CHttpFile(CHttpConnection* connection, int verb, std::string object, std::string version, DWORD flags)
    : m_request(std::make_unique<plat::inet::HttpRequest>()) {
    m_request->connection = connection;
    m_request->verb = verb;
    m_request->object = std::move(object);
    m_request->version = std::move(version);
    m_request->flags = flags;
    m_request->tracer.session = connection->GetSession();
    m_strFileName = m_request->object;
}

CHttpFile::~CHttpFile() = default;

BOOL CHttpFile::AddRequestHeaders(LPCSTR headers, DWORD flags, int length) {
    if (!headers) return FALSE;
    // A negative length means the text ends at its zero; otherwise exactly that many characters
    // are taken.
    std::string text = length < 0 ? std::string(headers) : std::string(headers, static_cast<size_t>(length));
    size_t start = 0;
    bool any = false;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = trimLineEnd(text.substr(start, end - start));
        // Moved on before the tests, so each continue below goes to the next line.
        start = end + 1;
        size_t colon = line.find(':');
        if (line.empty() || colon == std::string::npos || colon == 0) continue;
        // The colon is part of the compared name, so "Accept:" does not match a stored
        // "Accept-Language: en".
        std::string name = line.substr(0, colon + 1);
        auto same = [&name](const std::string& h) {
            return h.size() >= name.size() && std::equal(name.begin(), name.end(), h.begin(), [](char a, char b) {
                       return std::tolower(static_cast<unsigned char>(a)) ==
                              std::tolower(static_cast<unsigned char>(b));
                   });
        };
        auto it = std::find_if(m_request->headers.begin(), m_request->headers.end(), same);
        if (it != m_request->headers.end()) {
            // For a header already present: REPLACE overwrites the first match, ADD_IF_NEW keeps
            // the old one, and with neither flag a second line is added. A header not present is
            // added whatever the flags say.
            if (flags & HTTP_ADDREQ_FLAG_REPLACE)
                *it = line;
            else if (flags & HTTP_ADDREQ_FLAG_ADD_IF_NEW)
                continue;
            else
                m_request->headers.push_back(line);
        } else {
            m_request->headers.push_back(line);
        }
        any = true;
    }
    // FALSE when no line was stored, which includes the case where ADD_IF_NEW found them all
    // present.
    return any ? TRUE : FALSE;
}

static size_t appendTo(char* p, size_t s, size_t n, void* u) {
    static_cast<std::string*>(u)->append(p, s * n);
    return s * n;
}

// Sends the request on a handle of its own and returns when the whole response is in r.response. A
// status such as 404 is still a completed request and returns TRUE; only a failed or cancelled
// transfer throws.
static BOOL performHttp(plat::inet::HttpRequest& r, const std::string& extraHeaders, const std::string& body) {
    CHttpConnection* c = r.connection;
    std::string host = c->GetServerName().str();
    if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
    CURL* easy = curl().easy_init();
    if (!easy) throw CInternetException(ERROR_NOT_ENOUGH_MEMORY, "Out of memory.");
    char errbuf[CURL_ERROR_SIZE] = {};
    std::string url = std::string("http://") + host + ":" + std::to_string(c->port()) + r.object;
    curl().easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, errbuf);
    curl().easy_setopt(easy, CURLOPT_VERBOSE, 1L);
    curl().easy_setopt(easy, CURLOPT_DEBUGFUNCTION, traceCallback);
    curl().easy_setopt(easy, CURLOPT_DEBUGDATA, &r.tracer);
    curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, g_timeoutSeconds);
    // A limit on the whole request, four times the connect limit: 120 seconds with the default of
    // 30.
    curl().easy_setopt(easy, CURLOPT_TIMEOUT, g_timeoutSeconds * 4);
    curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, (r.flags & INTERNET_FLAG_NO_AUTO_REDIRECT) ? 0L : 1L);
    if (r.version == "1.0" || r.version == "HTTP/1.0")
        curl().easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    std::string agent = c->GetSession() ? c->GetSession()->GetAgent().str() : std::string();
    if (!agent.empty()) curl().easy_setopt(easy, CURLOPT_USERAGENT, agent.c_str());
    switch (r.verb) {
        case CHttpConnection::HTTP_VERB_POST:
            curl().easy_setopt(easy, CURLOPT_POST, 1L);
            // The size is given because the body may contain zero bytes. libcurl does not copy
            // POSTFIELDS, so body has to live until the perform has ended.
            curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
            curl().easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
            break;
        case CHttpConnection::HTTP_VERB_HEAD:
            curl().easy_setopt(easy, CURLOPT_NOBODY, 1L);
            break;
        case CHttpConnection::HTTP_VERB_GET:
            curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            break;
        default: {
            static const char* names[] = {"POST", "GET", "HEAD", "PUT", "LINK", "DELETE", "UNLINK"};
            // The verb's number is the index, and a number outside the table is sent as GET. A
            // body with such a verb travels as POSTFIELDS under the custom name.
            curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, names[r.verb >= 0 && r.verb <= 6 ? r.verb : 1]);
            if (!body.empty()) {
                curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
                curl().easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
            }
        }
    }
    curl_slist* list = nullptr;
    for (const auto& h : r.headers) list = curl().slist_append(list, h.c_str());
    if (!extraHeaders.empty()) list = curl().slist_append(list, trimLineEnd(extraHeaders).c_str());
    if (list) curl().easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    // Emptied first, so sending the same request again does not add to the old response.
    r.response.clear();
    r.readPos = 0;
    curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendTo);
    curl().easy_setopt(easy, CURLOPT_WRITEDATA, &r.response);
    // The request runs on a worker while the wait hook beats, as an FTP
    // host's wait does: a silent server holds no window.
    Sockets sockets;
    sockets.setOn(easy);
    plat::Worker worker;
    CURLcode rc = CURLE_OK;
    // Capturing by reference works because performBeating returns after the worker has finished,
    // even when the wait is given up.
    const bool goesOn = performBeating(worker, sockets, [&] { rc = curl().easy_perform(easy); });
    r.tracer.deliver();
    curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
    std::string text = errbuf[0] ? errbuf : curl().easy_strerror(rc);
    // List and handle are freed before either throw below. The handle must also go while sockets
    // still exists, because closing its connection calls back into that object.
    curl().slist_free_all(list);
    curl().easy_cleanup(easy);
    if (!goesOn) throw CInternetException(ERROR_INTERNET_OPERATION_CANCELLED, "The transfer was cancelled.");
    if (rc != CURLE_OK) throw CInternetException(errorOf(rc), text);
    // Set after success, which is what lets QueryInfoStatusCode answer.
    r.sent = true;
    return TRUE;
}

BOOL CHttpFile::SendRequest(LPCSTR headers, DWORD headersLength, LPVOID optional, DWORD optionalLength) {
    // A headersLength of 0 means the text ends at its zero.
    std::string extra = headers ? (headersLength ? std::string(headers, headersLength) : std::string(headers)) : "";
    std::string body = optional ? std::string(static_cast<const char*>(optional), optionalLength) : "";
    return performHttp(*m_request, extra, body);
}

// Begins a body that is supplied by Write calls; nothing goes to the server before EndRequest.
BOOL CHttpFile::SendRequestEx(DWORD, DWORD, DWORD_PTR) {
    m_request->body.clear();
    m_request->bodyStarted = true;
    return TRUE;
}

BOOL CHttpFile::EndRequest(DWORD, void*, DWORD_PTR) {
    if (!m_request->bodyStarted) return FALSE;
    // Cleared before sending, so later writes are refused even when the transfer throws.
    m_request->bodyStarted = false;
    return performHttp(*m_request, "", m_request->body);
}

void CHttpFile::writeRaw(const void* buffer, UINT count) {
    if (!m_request->bodyStarted)
        throw CInternetException(ERROR_INTERNET_INVALID_OPERATION, "The request was not started for a body.");
    // Collected in memory, because the body's size is given to libcurl before the request starts.
    m_request->body.append(static_cast<const char*>(buffer), count);
}

UINT CHttpFile::readRaw(void* buffer, UINT count) {
    auto& r = *m_request;
    // Copies from the response already received and does not wait. The result is 0 at the end, and
    // also before the request has been sent.
    size_t n = std::min<size_t>(count, r.response.size() - r.readPos);
    std::memcpy(buffer, r.response.data() + r.readPos, n);
    r.readPos += n;
    return static_cast<UINT>(n);
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& status) const {
    if (!m_request->sent) return FALSE;
    status = static_cast<DWORD>(m_request->status);
    return TRUE;
}

CString CHttpFile::GetVerb() const {
    static const char* names[] = {"POST", "GET", "HEAD", "PUT", "LINK", "DELETE", "UNLINK"};
    int v = m_request->verb;
    // The same table and the same fallback to GET as in performHttp; keep the two alike, so the
    // name reported is the one sent.
    return CString(names[v >= 0 && v <= 6 ? v : 1]);
}

CString CHttpFile::GetObject() const { return CString(m_request->object); }
