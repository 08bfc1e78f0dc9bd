#pragma once
// A TCP proxy on 127.0.0.1 in front of the sandbox lobby, moved on by Poll
// from the test's frames (no thread). It passes the bytes of every
// connection both ways, TLS and all, until it is armed: then the first
// answer bytes that come back after `reached()` holds (the sandbox saw the
// request, so the server has acted on it) are not passed on; that
// connection is reset under the client, or left hanging with nothing more
// passed either way.
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class CutProxy {
public:
    enum class Cut { Reset, Hang };

    explicit CutProxy(int upstreamPort);
    ~CutProxy();
    CutProxy(const CutProxy&) = delete;
    CutProxy& operator=(const CutProxy&) = delete;

    bool Ok() const { return listen_ >= 0; }
    int Port() const { return port_; }
    // The next answer that comes back once `reached` holds is cut.
    void Arm(Cut how, std::function<bool()> reached);
    bool Armed() const { return static_cast<bool>(reached_); }
    int cuts = 0;         // answers cut so far
    int connections = 0;  // connections accepted so far

    void Poll();

private:
    struct Link {
        int client = -1;
        int server = -1;
        bool hung = false;
    };
    void Close(Link& l, bool reset);

    int listen_ = -1;
    int port_ = 0;
    int upstream_ = 0;
    Cut how_ = Cut::Reset;
    std::function<bool()> reached_;
    std::vector<Link> links_;
};

}  // namespace testing_support
