#pragma once
// A battle server played by the test on a loopback socket: it accepts one
// client, greets, checks the reply and exchanges raw frames, so each test
// decides exactly which bytes arrive when.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "battle/protocol/Handshake.h"
#include "battle/protocol/NetPacket.h"

namespace linktest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Frame(std::uint16_t id, const Bytes& body = {}) {
    std::size_t len = body.size() + 4;
    Bytes f(len, 0);
    f[0] = static_cast<std::uint8_t>(len);
    f[1] = static_cast<std::uint8_t>(len >> 8);
    f[2] = static_cast<std::uint8_t>(id);
    f[3] = static_cast<std::uint8_t>(id >> 8);
    std::copy(body.begin(), body.end(), f.begin() + 4);
    return f;
}

template <class T>
Bytes FrameOf(std::uint16_t id, const T& msg) {
    return NetPacket::Build(id, msg)->Bytes().ToVector();
}

// Calls step until done() or the real-time deadline passes.
inline bool PumpUntil(const std::function<void()>& step, const std::function<bool()>& done, int timeoutMs = 3000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class LoopbackServer {
public:
    LoopbackServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        int one = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 4) != 0) return;
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~LoopbackServer() {
        CloseClient();
        if (listener_ >= 0) ::close(listener_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port_; }

    bool Accept(int timeoutMs = 3000) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
        client_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        return client_ >= 0;
    }

    bool SendAll(const Bytes& b) {
        std::size_t sent = 0;
        while (sent < b.size()) {
            ssize_t n = ::send(client_, b.data() + sent, b.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Exactly n bytes, or false at the deadline or the peer's close.
    bool ReadExact(Bytes& out, std::size_t n, int timeoutMs = 3000) {
        out.assign(n, 0);
        std::size_t got = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (got < n) {
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now())
                                            .count());
            if (left <= 0) return false;
            pollfd p{client_, POLLIN, 0};
            if (::poll(&p, 1, left) <= 0) continue;
            ssize_t r = ::recv(client_, out.data() + got, n - got, 0);
            if (r <= 0) return false;
            got += static_cast<std::size_t>(r);
        }
        return true;
    }

    // One whole frame from the client: its id and body.
    bool ReadFrame(std::uint16_t& id, Bytes& body, int timeoutMs = 3000) {
        Bytes head;
        if (!ReadExact(head, 4, timeoutMs)) return false;
        std::size_t len = head[0] | (head[1] << 8);
        id = static_cast<std::uint16_t>(head[2] | (head[3] << 8));
        if (len < 4) return false;
        return ReadExact(body, len - 4, timeoutMs);
    }

    // True when the client closed its end (a read returns 0 or fails).
    bool PeerClosed(int timeoutMs = 3000) {
        pollfd p{client_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
        std::uint8_t b;
        return ::recv(client_, &b, 1, MSG_DONTWAIT) <= 0;
    }

    // Nothing readable within the time.
    bool Quiet(int ms) {
        pollfd p{client_, POLLIN, 0};
        return ::poll(&p, 1, ms) == 0;
    }

    static Bytes Greeting(const handshake::Key& key) {
        Bytes g = {'K', 'H', 'B', 'S', 0x01, 0x00};
        g.insert(g.end(), key.begin(), key.end());
        return g;
    }

    // Accept, greet with key, read and check the 18-byte reply.
    bool Handshake(const handshake::Key& key = {0x11, 0x22, 0x33, 0x44}, const std::string& tag = "KH") {
        if (!Accept()) return false;
        if (!SendAll(Greeting(key))) return false;
        Bytes reply;
        if (!ReadExact(reply, handshake::KReplyLen)) return false;
        lastReply = reply;
        return ReplyValid(reply, key, tag);
    }

    static bool ReplyValid(const Bytes& reply, const handshake::Key& key, const std::string& tag) {
        if (reply.size() != handshake::KReplyLen) return false;
        if (reply[0] != static_cast<std::uint8_t>(tag[0]) || reply[1] != static_cast<std::uint8_t>(tag[1])) return false;
        handshake::Nonce r;
        std::copy(reply.begin() + 2, reply.begin() + 10, r.begin());
        handshake::Nonce d = handshake::Derive(r, key);
        return std::equal(d.begin(), d.end(), reply.begin() + 10);
    }

    void CloseClient() {
        if (client_ >= 0) ::close(client_);
        client_ = -1;
    }
    void CloseListener() {
        if (listener_ >= 0) ::close(listener_);
        listener_ = -1;
    }

    Bytes lastReply;

private:
    int listener_ = -1;
    int client_ = -1;
    int port_ = 0;
};

// A port with nothing listening: bound then closed.
inline int ClosedPort() {
    LoopbackServer s;
    int p = s.Port();
    return p;
}

}  // namespace linktest
