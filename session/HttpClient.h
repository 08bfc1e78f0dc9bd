#pragma once
// The HTTP client under the lobby transport and the version check: libcurl's
// multi interface, driven by Poll once per rendered frame on the main thread;
// completions run inside Poll, never on another thread.
//
// Every TLS connection verifies the server's chain and host name. The trusted
// authorities are the system's, or the PEM file of GameConfig::TLS_CA_FILE
// when that setting is given (the sandbox's test authority).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct HttpRequestSpec {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    std::string body;            // POST: sent as it is
    long connectTimeoutMs = 15000;
    long totalTimeoutMs = 15000;
    bool noCache = false;        // asks caches on the way not to answer from a copy
};

struct HttpResult {
    enum class Outcome {
        Response,        // a status line arrived and the body was read to its end
        ConnectTimeout,  // no connection within the connect time-out
        Timeout,         // connected, but the whole exchange took too long
        Failed,          // refused, reset, TLS or name failure, body too long
    };
    Outcome outcome = Outcome::Failed;
    long status = 0;
    std::string body;
    std::string error;
};

class HttpClient {
public:
    using Done = std::function<void(HttpResult)>;
    virtual ~HttpClient() = default;

    // Starts one exchange; `done` runs once, from Poll, unless Cancel comes first.
    virtual uint64_t Start(HttpRequestSpec spec, Done done) = 0;
    // Drops an exchange without calling its `done`.
    virtual void Cancel(uint64_t id) = 0;
    // Moves every exchange on without blocking and runs the completions.
    virtual void Poll() = 0;
    virtual size_t Active() const = 0;
    // A reply was not what its status line and length promised: the
    // connections kept for reuse are not trusted again (bytes past a reply's
    // length would be read as the start of the next one).
    virtual void DropConnections() {}

    // The process-wide client (libcurl unless a test set another).
    static HttpClient& Shared();
    static void SetShared(std::unique_ptr<HttpClient> client);

    // Longest body accepted; a longer one fails the exchange.
    static constexpr size_t MAX_BODY = 16 * 1024 * 1024;
};

std::unique_ptr<HttpClient> MakeCurlHttpClient();
