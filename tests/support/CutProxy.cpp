/*
 * Relays TCP bytes between clients and a loopback upstream, and can spoil one answer on demand.
 * The constructor listens, and each Poll call accepts waiting clients, pairs each with a new
 * upstream socket and moves at most one buffer per direction. Nothing moves between Poll calls, so
 * the test must keep calling it.
 */
#include "tests/support/CutProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace testing_support {

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Everything of `data` written to a blocking loopback socket; false when it is gone.
bool SendAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
        // would end the process. A send may take only part of the data, hence the loop.
        const ssize_t w = send(fd, data, n, MSG_NOSIGNAL);
        if (w <= 0) return false;
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

}  // namespace

CutProxy::CutProxy(int upstreamPort) : upstream_(upstreamPort) {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    if (listen_ < 0) return;
    const int on = 1;
    setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a = Loopback(0);
    socklen_t len = sizeof a;
    // Binding port 0 lets the system pick a free port; getsockname then reads the chosen one back
    // into a.
    if (bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listen_, 16) != 0 ||
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        close(listen_);
        listen_ = -1;
        return;
    }
    port_ = ntohs(a.sin_port);
    // Poll accepts until accept fails, so a blocking listener would stall the test there.
    fcntl(listen_, F_SETFL, O_NONBLOCK);
}

CutProxy::~CutProxy() {
    for (auto& l : links_) Close(l, false);
    if (listen_ >= 0) close(listen_);
}

void CutProxy::Arm(Cut how, std::function<bool()> reached) {
    how_ = how;
    reached_ = std::move(reached);
}

void CutProxy::Close(Link& l, bool reset) {
    if (l.client >= 0) {
        if (reset) {
            // A reset, not an orderly close: the client sees the connection die.
            linger off{1, 0};
            // Lingering for zero seconds makes close send a reset.
            setsockopt(l.client, SOL_SOCKET, SO_LINGER, &off, sizeof off);
        }
        close(l.client);
    }
    if (l.server >= 0) close(l.server);
    // Poll takes a negative client as the mark of a closed link, to stop serving it and to erase
    // it.
    l.client = l.server = -1;
}

void CutProxy::Poll() {
    if (listen_ < 0) return;
    for (;;) {
        const int c = accept(listen_, nullptr, nullptr);
        if (c < 0) break;
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = Loopback(upstream_);
        if (s < 0 || connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(c);
            if (s >= 0) close(s);
            continue;
        }
        ++connections;
        links_.push_back({c, s, false});
    }
    // Link i owns entries 2i and 2i + 1, so link 3 has its client at 6 and its server at 7. Links
    // must therefore not be erased before the loop ends.
    std::vector<pollfd> fds;
    for (const auto& l : links_) {
        fds.push_back({l.client, POLLIN, 0});
        fds.push_back({l.server, POLLIN, 0});
    }
    if (fds.empty() || ::poll(fds.data(), fds.size(), 0) <= 0) return;
    char buf[16384];
    for (size_t i = 0; i < links_.size(); ++i) {
        Link& l = links_[i];
        for (int side = 0; side < 2 && l.client >= 0; ++side) {
            if (!(fds[2 * i + side].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const int from = side == 0 ? l.client : l.server;
            const ssize_t n = recv(from, buf, sizeof buf, MSG_DONTWAIT);
            // Zero means the peer finished, negative an error; either ends both sides.
            if (n <= 0) {
                Close(l, false);
                break;
            }
            if (l.hung) continue;  // read and dropped: nothing passes any more
            // An answer coming back once the request reached the sandbox: cut it.
            if (side == 1 && reached_ && reached_()) {
                // Disarms first, so one Arm cuts one answer and later connections pass untouched.
                reached_ = nullptr;
                ++cuts;
                if (how_ == Cut::Reset) {
                    Close(l, true);
                    break;
                }
                l.hung = true;
                continue;
            }
            if (!SendAll(side == 0 ? l.server : l.client, buf, static_cast<size_t>(n))) {
                Close(l, false);
                break;
            }
        }
    }
    links_.erase(std::remove_if(links_.begin(), links_.end(), [](const Link& l) { return l.client < 0; }),
                 links_.end());
}

}  // namespace testing_support
