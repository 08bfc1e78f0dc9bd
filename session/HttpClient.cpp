#include "session/HttpClient.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <set>
#include <vector>

#include "core/GameConfig.h"
#include "core/Outlog.h"
#include "engine/Log.h"

namespace {

// The address without its query (which may carry the player's values).
std::string Where(const std::string& url) { return url.substr(0, url.find('?')); }

bool TlsFault(CURLcode code) {
    switch (code) {
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS: return true;
        default: return false;
    }
}

std::unique_ptr<HttpClient>& SharedSlot() {
    static std::unique_ptr<HttpClient> client;
    return client;
}

class CurlHttpClient : public HttpClient {
public:
    CurlHttpClient() {
        static const bool once = [] {
            curl_global_init(CURL_GLOBAL_DEFAULT);
            return true;
        }();
        (void)once;
        multi_ = curl_multi_init();
    }
    ~CurlHttpClient() override {
        // Each exchange still in flight cleans up its own handle when it goes.
        for (auto& [id, x] : live_) curl_multi_remove_handle(multi_, x->easy);
        live_.clear();
        curl_multi_cleanup(multi_);
    }

    uint64_t Start(HttpRequestSpec spec, Done done) override {
        auto x = std::make_unique<Exchange>();
        x->spec = std::move(spec);
        x->done = std::move(done);
        if (StaleKept()) dropKept_ = true;
        if (dropKept_ && live_.empty()) {
            // Nothing runs on them: the kept connections go with the old handle.
            curl_multi_cleanup(multi_);
            multi_ = curl_multi_init();
            dropKept_ = false;
        }
        CURL* e = curl_easy_init();
        x->easy = e;
        // Until they can go, every exchange takes a connection of its own.
        if (dropKept_) curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
        const uint64_t id = ++next_;
        curl_easy_setopt(e, CURLOPT_URL, x->spec.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!GameConfig::TLS_CA_FILE.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, GameConfig::TLS_CA_FILE.c_str());
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, x->spec.connectTimeoutMs);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, x->spec.totalTimeoutMs);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlHttpClient::OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, x.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, x->errorText);
        curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &CurlHttpClient::OnOpen);
        curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, this);
        curl_easy_setopt(e, CURLOPT_CLOSESOCKETFUNCTION, &CurlHttpClient::OnClose);
        curl_easy_setopt(e, CURLOPT_CLOSESOCKETDATA, this);
        curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &CurlHttpClient::OnTlsContext);
        curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, this);
        // A POST goes out once per exchange. libcurl sends a request again by
        // itself, on a fresh connection, when a reused connection dies before
        // any reply byte; but the server may already have acted on it (a
        // purchase paid twice), and that copy lacks the "retry" mark of the
        // lobby's own re-send. Connections stay reused (a fresh TLS
        // connection per request costs round trips on a phone); the second
        // start of one exchange is refused instead, so it ends as a lost
        // reply and the caller's own road (the retry dialog) decides. A GET
        // (version document, files) may be sent again: it changes nothing.
        if (x->spec.method == "POST") {
            curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &CurlHttpClient::OnSend);
            curl_easy_setopt(e, CURLOPT_PREREQDATA, x.get());
            // No "Expect: 100-continue" on a long body: a refusal of it would
            // be answered by sending the request again.
            x->headers = curl_slist_append(x->headers, "Expect:");
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, x->spec.body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(x->spec.body.size()));
        } else {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        }
        if (x->spec.noCache) {
            x->headers = curl_slist_append(x->headers, "Cache-Control: no-cache");
            x->headers = curl_slist_append(x->headers, "Pragma: no-cache");
        }
        if (x->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, x->headers);
        curl_multi_add_handle(multi_, e);
        live_[id] = std::move(x);
        return id;
    }

    void Cancel(uint64_t id) override {
        auto it = live_.find(id);
        if (it == live_.end()) return;
        curl_multi_remove_handle(multi_, it->second->easy);
        live_.erase(it);
    }

    void Poll() override {
        if (live_.empty()) return;
        int running = 0;
        curl_multi_perform(multi_, &running);
        std::vector<std::pair<Done, HttpResult>> finished;
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            auto it = live_.begin();
            for (; it != live_.end(); ++it)
                if (it->second->easy == m->easy_handle) break;
            if (it == live_.end()) continue;
            Exchange& x = *it->second;
            HttpResult r;
            const CURLcode code = m->data.result;
            if (code == CURLE_OK) {
                r.outcome = HttpResult::Outcome::Response;
                curl_easy_getinfo(x.easy, CURLINFO_RESPONSE_CODE, &r.status);
                r.body = std::move(x.body);
            } else if (code == CURLE_OPERATION_TIMEDOUT) {
                curl_off_t connected = 0;
                curl_easy_getinfo(x.easy, CURLINFO_CONNECT_TIME_T, &connected);
                r.outcome = connected == 0 ? HttpResult::Outcome::ConnectTimeout : HttpResult::Outcome::Timeout;
            } else {
                r.outcome = HttpResult::Outcome::Failed;
                curl_easy_getinfo(x.easy, CURLINFO_RESPONSE_CODE, &r.status);
            }
            r.error = x.errorText[0] ? std::string(x.errorText) : std::string(curl_easy_strerror(code));
            // The dialogs only say the server was not reached; the log says why,
            // whatever the build's own logging is set to.
            if (r.outcome == HttpResult::Outcome::Failed) {
                if (TlsFault(code))
                    engine::LogError("TLS with " + Where(x.spec.url) + " refused: " + r.error);
                else
                    engine::LogWarning("request to " + Where(x.spec.url) + " failed: " + r.error);
            }
            curl_multi_remove_handle(multi_, x.easy);
            finished.emplace_back(std::move(x.done), std::move(r));
            live_.erase(it);
        }
        // Completions may start new exchanges: they run once the bookkeeping is done.
        for (auto& [done, r] : finished)
            if (done) done(std::move(r));
    }

    size_t Active() const override { return live_.size(); }

    void DropConnections() override { dropKept_ = true; }

private:
    struct Exchange {
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        HttpRequestSpec spec;
        Done done;
        std::string body;
        int sends = 0;  // starts of the request on a connection (see OnSend)
        char errorText[CURL_ERROR_SIZE] = {0};
        ~Exchange() {
            if (easy) curl_easy_cleanup(easy);
            if (headers) curl_slist_free_all(headers);
        }
    };

    // A kept connection that no exchange runs on has nothing to say: bytes on
    // it (an answer delivered twice, say) or its end would be read as the
    // next request's reply. One that can be read from is not trusted again.
    bool StaleKept() const {
        std::set<curl_socket_t> busy;
        for (const auto& [id, x] : live_) {
            curl_socket_t s = CURL_SOCKET_BAD;
            if (curl_easy_getinfo(x->easy, CURLINFO_ACTIVESOCKET, &s) == CURLE_OK && s != CURL_SOCKET_BAD) busy.insert(s);
        }
        bool stale = false;
        // Bytes that came with the end of a reply: libcurl reads no further than
        // the reply's length, and the rest waits in the TLS layer.
        for (SSL* tls : tls_)
            if (!busy.count(SSL_get_fd(tls)) && SSL_has_pending(tls)) stale = true;
        for (curl_socket_t s : sockets_) {
            if (stale || busy.count(s)) continue;
            pollfd p{s, POLLIN, 0};
            stale = ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP));
        }
        // A server ends idle connections too: no warning for what is mostly routine.
        if (stale) Outlog::Fine("http: a kept connection was closed or holds bytes no request asked for; none is reused");
        return stale;
    }

    // Each TLS connection libcurl makes is known until it is freed, so that
    // what it holds unread can be seen between exchanges.
    static int ClientIndex() {
        static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
        return index;
    }
    static int TlsIndex() {
        static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, &OnTlsFree);
        return index;
    }
    static CURLcode OnTlsContext(CURL*, void* ctx, void* user) {
        auto* c = static_cast<SSL_CTX*>(ctx);
        SSL_CTX_set_ex_data(c, ClientIndex(), user);
        SSL_CTX_set_info_callback(c, &OnTlsInfo);
        return CURLE_OK;
    }
    static void OnTlsInfo(const SSL* ssl, int where, int) {
        if (!(where & SSL_CB_HANDSHAKE_START)) return;
        auto* tls = const_cast<SSL*>(ssl);
        auto* self = static_cast<CurlHttpClient*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(tls), ClientIndex()));
        if (!self || SSL_get_ex_data(tls, TlsIndex())) return;
        SSL_set_ex_data(tls, TlsIndex(), self);
        self->tls_.insert(tls);
    }
    static void OnTlsFree(void* parent, void* ptr, CRYPTO_EX_DATA*, int, long, void*) {
        if (ptr) static_cast<CurlHttpClient*>(ptr)->tls_.erase(static_cast<SSL*>(parent));
    }

    static curl_socket_t OnOpen(void* user, curlsocktype, curl_sockaddr* a) {
        const curl_socket_t s = ::socket(a->family, a->socktype, a->protocol);
        if (s != CURL_SOCKET_BAD) static_cast<CurlHttpClient*>(user)->sockets_.insert(s);
        return s;
    }
    static int OnClose(void* user, curl_socket_t s) {
        static_cast<CurlHttpClient*>(user)->sockets_.erase(s);
        return ::close(s);
    }

    // Runs each time libcurl is about to send the request: once per exchange.
    static int OnSend(void* user, char*, char*, int, int) {
        auto* x = static_cast<Exchange*>(user);
        if (x->sends++ == 0) return CURL_PREREQFUNC_OK;
        Outlog::Warn("http: the connection died before the reply; the request is not sent again by itself");
        return CURL_PREREQFUNC_ABORT;
    }

    static size_t OnBody(char* data, size_t size, size_t n, void* user) {
        auto* x = static_cast<Exchange*>(user);
        const size_t len = size * n;
        if (x->body.size() + len > HttpClient::MAX_BODY) return 0;  // fails the exchange
        x->body.append(data, len);
        return len;
    }

    CURLM* multi_ = nullptr;
    bool dropKept_ = false;  // the kept connections are dropped at the next start with none live
    std::set<curl_socket_t> sockets_;  // every socket libcurl has open for this client
    std::set<SSL*> tls_;               // every TLS connection libcurl has made for it and not freed
    uint64_t next_ = 0;
    std::map<uint64_t, std::unique_ptr<Exchange>> live_;
};

}  // namespace

std::unique_ptr<HttpClient> MakeCurlHttpClient() { return std::make_unique<CurlHttpClient>(); }

HttpClient& HttpClient::Shared() {
    auto& slot = SharedSlot();
    if (!slot) slot = MakeCurlHttpClient();
    return *slot;
}

void HttpClient::SetShared(std::unique_ptr<HttpClient> client) { SharedSlot() = std::move(client); }
