/*
 * Keeps one Socket.IO session going over a WebSocket, with the network steps run from Poll on the
 * caller's thread. Client holds the session: its state, a heartbeat timer, a retry timer and the
 * current Link, which resolves, connects, secures and upgrades one connection and then reads and
 * writes on it. Received text goes from Link::Read through onText to OnText, OnPacket and the
 * caller's handlers; Emit goes the other way through the Link's queue. Failures and time-outs meet
 * in Lost, which drops the Link and arms the retry. A generation number, raised at each drop,
 * keeps callbacks of an old connection from acting on a new one.
 */
#include "session/SocketIoClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <optional>
#include <random>

#include "core/GameConfig.h"
#include "session/OutsiderIOReplies.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ssl = boost::asio::ssl;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;

namespace socketio_packet {

// A null pointer and a pointer to a JSON null differ: the first gives 42["jump"], the second
// 42["jump",null].
std::string Event(const std::string& event, const nlohmann::json* arg) {
    nlohmann::json a = nlohmann::json::array();
    a.push_back(event);
    if (arg) a.push_back(*arg);
    // With the replace handler, text that is not valid UTF-8 goes out with replacement characters;
    // the default handler would throw here.
    return "42" + a.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// For 2/,17["chat",{"a":1}] the namespace part moves i from 1 to 3, the ack id moves it to 5, and
// the array parsed from there gives the name "chat" and the argument {"a":1}. The ack id is
// skipped, not reported. On false, name and arg are left as they were.
bool ParseEvent(std::string_view p, std::string& name, nlohmann::json& arg) {
    // "2" [namespace ","] [ack id] JSON array
    if (p.empty() || p[0] != '2') return false;
    size_t i = 1;
    if (i < p.size() && p[i] == '/') {
        size_t comma = p.find(',', i);
        if (comma == std::string::npos) return false;
        if (p.substr(i, comma - i) != "/") return false;  // another namespace
        i = comma + 1;
    }
    while (i < p.size() && p[i] >= '0' && p[i] <= '9') ++i;  // ack id
    // The parse and the release of a tree walk it without recursion; a copy
    // or a write recurses once per level, so the shape is checked first.
    auto j = nlohmann::json::parse(p.begin() + static_cast<std::ptrdiff_t>(i), p.end(), nullptr, false);
    if (j.is_discarded() || !j.is_array() || j.empty() || !j[0].is_string()) return false;
    if (!outsider_replies::ShapeOk(j, "push event ", std::string_view(j[0].get_ref<const std::string&>()).substr(0, 40)))
        return false;
    // Both values are moved out of the tree, so a large argument is not copied.
    name = std::move(j[0].get_ref<std::string&>());
    arg = j.size() > 1 ? std::move(j[1]) : nlohmann::json();
    return true;
}

}  // namespace socketio_packet

namespace {

// The host is kept without the brackets of an IPv6 literal, as the resolver takes it; Upgrade puts
// them back for the Host header.
struct Address {
    bool tls = false;
    std::string host;
    std::string port;
    std::string path;  // ends in "/"
};

std::optional<Address> ParseUrl(const std::string& url) {
    Address a;
    std::string rest;
    // A search backwards from position 0 can match only at the start, so this is a prefix test.
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    if (starts("https://")) {
        a.tls = true;
        rest = url.substr(8);
    } else if (starts("wss://")) {
        a.tls = true;
        rest = url.substr(6);
    } else if (starts("http://")) {
        rest = url.substr(7);
    } else if (starts("ws://")) {
        rest = url.substr(5);
    } else {
        return std::nullopt;
    }
    size_t slash = rest.find('/');
    std::string hostport = rest.substr(0, slash);
    a.path = slash == std::string::npos ? "/socket.io/" : rest.substr(slash);
    if (a.path.find_first_of("?#") != std::string::npos) a.path = a.path.substr(0, a.path.find_first_of("?#"));
    if (a.path.empty() || a.path.back() != '/') a.path += '/';
    // An IPv6 literal has colons of its own, so the port is looked for only after the closing
    // bracket: "[::1]:3000" gives host "::1" and port "3000".
    if (!hostport.empty() && hostport[0] == '[') {  // [v6]:port
        size_t close = hostport.find(']');
        if (close == std::string::npos) return std::nullopt;
        a.host = hostport.substr(1, close - 1);
        if (close + 1 < hostport.size() && hostport[close + 1] == ':') a.port = hostport.substr(close + 2);
    } else {
        size_t colon = hostport.rfind(':');
        a.host = hostport.substr(0, colon);
        if (colon != std::string::npos) a.port = hostport.substr(colon + 1);
    }
    if (a.host.empty()) return std::nullopt;
    if (a.port.empty()) a.port = a.tls ? "443" : "80";
    for (char c : a.port)
        if (c < '0' || c > '9') return std::nullopt;
    return a;
}

// One WebSocket connection; a reconnection makes a new one.
class Link : public std::enable_shared_from_this<Link> {
public:
    using Plain = websocket::stream<beast::tcp_stream>;
    using Secure = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

    // What one queued message costs beside its text (the string and its slot).
    static constexpr size_t kQueuedMessageCost = 64;
    // The kernel's send buffer of the socket, as the battle link's.
    static constexpr int kSocketSendBuffer = 61440;
    // A close handshake with a peer that no longer answers ends here.
    static constexpr std::chrono::seconds kCloseTimeout{2};

    // Exactly one of secure_ and plain_ is filled here and it stays so for the life of the link;
    // With depends on it.
    Link(asio::io_context& ioc, ssl::context& ctx, const Address& addr, int eio, size_t maxFrame, size_t maxSend)
        : ioc_(ioc), resolver_(ioc), closeTimer_(ioc), addr_(addr), eio_(eio), maxSend_(maxSend) {
        if (addr.tls)
            secure_.emplace(ioc, ctx);
        else
            plain_.emplace(ioc);
        // A longer message makes the read fail, and the link with it, instead of growing buf_
        // without limit.
        With([&](auto& s) { s.read_message_max(maxFrame); });
    }

    // Both are set by the owner before Start and cleared by Close, so a closed link notifies
    // nobody even while its last operations finish.
    std::function<void(std::string_view)> onText;
    std::function<void(const std::string&)> onFail;

    // The steps run as a chain: resolve, connect, Secured, Upgrade, then Read. Each completion
    // handler holds a shared_ptr to the link, so the link outlives its owner's reference until the
    // pending operations have ended. It must therefore be owned by a shared_ptr before this call.
    void Start(std::chrono::milliseconds timeout) {
        auto self = shared_from_this();
        // This deadline covers the stream's own operations up to the end of the WebSocket
        // handshake. The name resolution is not one of them; the timer that Client::Open starts
        // bounds that too.
        With([&](auto& s) { beast::get_lowest_layer(s).expires_after(timeout); });
        resolver_.async_resolve(addr_.host, addr_.port, [self](beast::error_code ec, tcp::resolver::results_type r) {
            if (ec) return self->Fail("resolve: " + ec.message());
            self->With([&](auto& s) {
                beast::get_lowest_layer(s).async_connect(
                    r, [self](beast::error_code ec2, const tcp::endpoint&) {
                        if (ec2) return self->Fail("connect: " + ec2.message());
                        // The client sends a few small events: a small kernel buffer, so that
                        // what a server leaves unread soon waits in the capped queue.
                        self->With([](auto& s2) {
                            beast::error_code ignored;
                            beast::get_lowest_layer(s2).socket().set_option(
                                asio::socket_base::send_buffer_size(kSocketSendBuffer), ignored);
                        });
                        self->Secured();
                    });
            });
        });
    }

    // Messages may be queued before the link is open; Upgrade starts the writing then. After an
    // overflow or a close the text is silently discarded.
    void Send(std::string text) {
        if (closed_ || overflowed_) return;
        // The fixed cost keeps tiny messages from slipping under the cap: a one-byte pong costs
        // 65, so a limit of 1048576 holds 16131 of them and the next one overflows.
        const size_t cost = text.size() + kQueuedMessageCost;
        if (queued_ + cost > maxSend_) {
            // Dropped as lost, after this step: the caller is in the middle of one.
            overflowed_ = true;
            // Calling Fail directly would run the owner's Lost, which releases the link, in the
            // middle of the owner's own call to Send.
            asio::post(ioc_, [self = shared_from_this(), n = out_.size()] {
                self->Fail("send queue full: " + std::to_string(n) + " messages wait, the server reads nothing");
            });
            return;
        }
        queued_ += cost;
        out_.push_back(std::move(text));
        if (!writing_ && open_) WriteNext();
    }

    // A graceful close: the close handshake, bounded in time.
    void Close() { Close(true); }

private:
    void Close(bool graceful) {
        if (closed_) return;
        // Set before anything is cancelled: the operations that now end with an error reach Fail,
        // which ignores them on a closed link.
        closed_ = true;
        onText = nullptr;
        onFail = nullptr;
        resolver_.cancel();
        auto self = shared_from_this();
        if (open_ && graceful) {
            // The stream's own deadline cannot be set while a read and a
            // write are pending: a timer of its own cuts the socket.
            closeTimer_.expires_after(kCloseTimeout);
            closeTimer_.async_wait([self](beast::error_code ec) {
                if (!ec) self->Cut();
            });
            With([&](auto& s) {
                s.async_close(websocket::close_code::normal, [self](beast::error_code) {
                    // Cancelling gives the timer's handler an error code, so only one of the two
                    // paths cuts the socket.
                    self->closeTimer_.cancel();
                    self->Cut();
                });
            });
        } else {
            Cut();
        }
    }

    // Closing the socket makes the operations still pending on it complete with an error, which
    // releases the references their handlers hold to the link. An error from the close itself is
    // ignored.
    void Cut() {
        With([](auto& s) {
            beast::error_code ec;
            beast::get_lowest_layer(s).socket().close(ec);
        });
    }

    // Calls f with whichever stream is in use. The two have different types, so f must be a
    // generic lambda that compiles for both.
    template <class F>
    void With(F&& f) {
        if (secure_)
            f(*secure_);
        else
            f(*plain_);
    }

    void Secured() {
        auto self = shared_from_this();
        if (!secure_) return Upgrade();
        auto& tls = secure_->next_layer();
        // The name the certificate must carry: SNI and the host check.
        SSL_set_tlsext_host_name(tls.native_handle(), addr_.host.c_str());
        tls.set_verify_mode(ssl::verify_peer);
        tls.set_verify_callback(ssl::host_name_verification(addr_.host));
        tls.async_handshake(ssl::stream_base::client, [self](beast::error_code ec) {
            if (ec) return self->Fail("tls: " + ec.message());
            self->Upgrade();
        });
    }

    void Upgrade() {
        auto self = shared_from_this();
        // An IPv6 host needs its brackets again, or its colons could not be told from the one
        // before the port.
        std::string host = addr_.host.find(':') != std::string::npos ? "[" + addr_.host + "]" : addr_.host;
        host += ":" + addr_.port;
        // With the default path and revision 4 this is "/socket.io/?EIO=4&transport=websocket".
        std::string target = addr_.path + "?EIO=" + std::to_string(eio_) + "&transport=websocket";
        With([&](auto& s) {
            s.async_handshake(host, target, [self](beast::error_code ec) {
                if (ec) return self->Fail("websocket: " + ec.message());
                self->open_ = true;
                // Heartbeats watch the link from here on; the stream has no deadline of its own.
                self->With([](auto& s2) {
                    // Without this, the deadline set in Start would still run and end a healthy
                    // connection.
                    beast::get_lowest_layer(s2).expires_never();
                    s2.text(true);
                });
                self->Read();
                if (!self->out_.empty() && !self->writing_) self->WriteNext();
            });
        });
    }

    // One read is pending at a time; the handler starts the next when the message has been dealt
    // with.
    void Read() {
        auto self = shared_from_this();
        With([&](auto& s) {
            s.async_read(buf_, [self](beast::error_code ec, size_t) {
                if (ec) return self->Fail("read: " + ec.message());
                // The frame is read where it lies; the buffer is emptied after.
                const auto d = self->buf_.cdata();
                // The view points into buf_ and is valid only during this call; a receiver that
                // wants to keep the text must copy it.
                if (self->onText) self->onText(std::string_view(static_cast<const char*>(d.data()), d.size()));
                self->buf_.consume(self->buf_.size());
                // The receiver may have closed the link during onText.
                if (!self->closed_) self->Read();
            });
        });
    }

    // Sends the queue one message at a time, since a WebSocket stream allows a single pending
    // write. The handler calls back here until the queue is empty, and writing_ tells Send that
    // such a chain is running.
    void WriteNext() {
        if (out_.empty() || closed_) {
            writing_ = false;
            return;
        }
        writing_ = true;
        auto self = shared_from_this();
        With([&](auto& s) {
            // The buffer refers to the string inside the deque. It must stay at the front until
            // the write has ended; adding at the back does not move it.
            s.async_write(asio::buffer(out_.front()), [self](beast::error_code ec, size_t) {
                if (ec) return self->Fail("write: " + ec.message());
                // Space is given back only once the message is written, so the one in flight still
                // counts towards the cap.
                self->queued_ -= self->out_.front().size() + kQueuedMessageCost;
                self->out_.pop_front();
                self->WriteNext();
            });
        });
    }

    // A failed link is cut at once: no close handshake with a peer that
    // errs, or that reads nothing.
    void Fail(const std::string& why) {
        if (closed_) return;
        // Close clears onFail, so the callback is copied first. It runs last, when the link is
        // already closed.
        auto cb = onFail;
        Close(false);
        if (cb) cb(why);
    }

    asio::io_context& ioc_;
    tcp::resolver resolver_;
    asio::steady_timer closeTimer_;
    Address addr_;
    int eio_;
    std::optional<Plain> plain_;
    std::optional<Secure> secure_;
    beast::flat_buffer buf_;
    std::deque<std::string> out_;
    size_t maxSend_;
    size_t queued_ = 0;
    bool overflowed_ = false;
    bool writing_ = false;
    bool open_ = false;
    bool closed_ = false;
};

// The session across reconnections. The callbacks capture a bare this and rely on the generation
// check and on the destructor's clean-up.
class Client : public SocketIoClient {
public:
    Client(Address addr, SocketIoOptions opt)
        : addr_(std::move(addr)), opt_(opt), ctx_(ssl::context::tls_client), retry_(ioc_), beat_(ioc_),
          rng_(std::random_device{}()) {
        ctx_.set_verify_mode(ssl::verify_peer);
        // A configured CA file takes the place of the system's certificate paths; it is not added
        // to them.
        if (!GameConfig::TLS_CA_FILE.empty()) {
            boost::system::error_code ec;
            ctx_.load_verify_file(GameConfig::TLS_CA_FILE, ec);
        } else {
            ctx_.set_default_verify_paths();
        }
    }
    ~Client() override {
        // Cleared first, so that the clean-up below cannot call into an owner that is being
        // destroyed.
        handlers_ = {};
        Drop();
        retry_.cancel();
        beat_.cancel();
        // Let cancelled operations finish so nothing outlives the context.
        ioc_.restart();
        ioc_.poll();
    }

    // Also usable on a running session: Open drops the old link, and a retry still waiting finds
    // its generation outdated.
    void Connect(Handlers h) override {
        handlers_ = std::move(h);
        stopped_ = false;
        Open();
    }

    // True means the event was handed to the link, not that the server received it.
    bool Emit(const std::string& event, const nlohmann::json* arg) override {
        if (state_ != State::Open || !link_) return false;
        link_->Send(socketio_packet::Event(event, arg));
        return true;
    }

    bool IsOpen() const override { return state_ == State::Open; }
    State GetState() const override { return state_; }
    int Connections() const override { return connections_; }

    void Disconnect() override {
        stopped_ = true;
        // "4" is an Engine.IO message and "1" a Socket.IO disconnect. It must precede Drop,
        // because a closed link ignores Send.
        if (link_ && state_ == State::Open) link_->Send("41");
        Drop();
        retry_.cancel();
        beat_.cancel();
        state_ = State::Closed;
    }

    void Poll() override {
        // The context stops when it runs out of work, and a stopped one runs nothing until it is
        // restarted.
        if (ioc_.stopped()) ioc_.restart();
        for (int i = 0; i < kStepsPerPoll && ioc_.poll_one() > 0; ++i) {
        }
    }

private:
    // Starts a fresh attempt, for the first connection and for each retry alike. sawOpen_ is reset
    // because the new server greeting has yet to come.
    void Open() {
        Drop();
        state_ = State::Connecting;
        sawOpen_ = false;
        const uint64_t gen = ++gen_;
        link_ = std::make_shared<Link>(ioc_, ctx_, addr_, opt_.eio, opt_.maxFrame, opt_.maxSendBytes);
        link_->onText = [this, gen](std::string_view t) {
            if (gen == gen_) OnText(t);
        };
        link_->onFail = [this, gen](const std::string& why) {
            if (gen == gen_) Lost(why);
        };
        link_->Start(std::chrono::milliseconds(opt_.timeoutMs));
        // The whole way to the namespace is bounded, not only the connect.
        Watch(opt_.timeoutMs, gen, "timeout");
    }

    void Drop() {
        if (link_) {
            link_->Close();
            link_.reset();
        }
        // Outdates the callbacks of the link and the timers. Cancelling alone is not enough: a
        // timer that has already expired may have its handler queued without an error.
        ++gen_;
    }

    // Arms the one deadline on beat_. Setting a new expiry cancels the earlier wait, so each call
    // replaces the last deadline. The pointer why is kept until the timer fires, so it must
    // outlive the wait, as a string literal does.
    void Watch(int64_t ms, uint64_t gen, const char* why) {
        beat_.expires_after(std::chrono::milliseconds(ms));
        beat_.async_wait([this, gen, why](beast::error_code ec) {
            if (ec || gen != gen_) return;
            Lost(why);
        });
    }

    void Lost(const std::string& why) {
        const bool wasOpen = state_ == State::Open;
        Drop();
        beat_.cancel();
        state_ = State::Waiting;
        (void)wasOpen;
        // The state is already Waiting and the link gone when the handler runs, so an Emit from it
        // returns false. The handler may call Disconnect; stopped_ is read after it for that
        // reason.
        if (handlers_.onError) handlers_.onError(why);
        if (stopped_ || !opt_.reconnection) {
            state_ = State::Closed;
            return;
        }
        const int64_t delay = NextDelay();
        ++attempts_;
        // Taken after Drop has raised the number; an earlier value would make the retry ignore
        // itself.
        const uint64_t gen = gen_;
        retry_.expires_after(std::chrono::milliseconds(delay));
        retry_.async_wait([this, gen](beast::error_code ec) {
            if (ec || gen != gen_ || stopped_) return;
            Open();
        });
    }

    // With a base of 1000 ms, a factor of 0.5 and attempts_ at 2, the delay is 4000 ms before the
    // spread. A first draw of 0.5 gives a deviation of 1000, so the result is 3000 or 5000. The
    // upper limit is applied after the spread: at 8000 less 1000 the default limit still gives
    // 5000.
    int64_t NextDelay() {
        // The exponent stops at 30, so a long outage cannot push the power out of range.
        double ms = static_cast<double>(opt_.reconnectDelayMs) * std::pow(2.0, std::min(attempts_, 30));
        if (opt_.randomizationFactor > 0) {
            std::uniform_real_distribution<double> u(0.0, 1.0);
            const double dev = std::floor(u(rng_) * opt_.randomizationFactor * ms);
            // The parity of a second draw from 0 to 9 decides whether the deviation is taken off
            // or added.
            ms = (static_cast<int>(std::floor(u(rng_) * 10)) & 1) == 0 ? ms - dev : ms + dev;
        }
        return static_cast<int64_t>(std::min(ms, static_cast<double>(opt_.reconnectDelayMaxMs)));
    }

    // The first character is the Engine.IO packet type. An empty frame and unknown types are
    // ignored.
    void OnText(std::string_view t) {
        if (t.empty()) return;
        const uint64_t gen = gen_;
        switch (t[0]) {
        case '0': {  // open
            auto j = nlohmann::json::parse(t.begin() + 1, t.end(), nullptr, false);
            // Missing or non-integer values leave the current intervals in place; integers are
            // held between 100 and 600000 ms, so an announced 50 becomes 100.
            if (j.is_object()) {
                if (auto it = j.find("pingInterval"); it != j.end() && it->is_number_integer())
                    pingInterval_ = std::clamp<int64_t>(it->get<int64_t>(), 100, 600000);
                if (auto it = j.find("pingTimeout"); it != j.end() && it->is_number_integer())
                    pingTimeout_ = std::clamp<int64_t>(it->get<int64_t>(), 100, 600000);
            }
            // The session is not open yet: that takes the namespace's connect packet, handled in
            // OnPacket.
            sawOpen_ = true;
            // Revision 4 asks for the default namespace; revision 3 servers join it by themselves.
            if (opt_.eio >= 4) link_->Send("40");
            return;
        }
        case '1': Lost("closed by the server"); return;
        case '2':  // ping
            if (opt_.eio >= 4) {
                link_->Send("3");
                // Each ping moves the deadline on, 45 seconds ahead with the default values.
                // Before the namespace is joined it does not, so pings cannot stretch the
                // connection's time limit.
                if (state_ == State::Open) Watch(pingInterval_ + pingTimeout_, gen, "ping timeout");
            }
            return;
        case '3':  // pong (revision 3: the answer to our ping)
            if (opt_.eio < 4 && state_ == State::Open) HeartbeatV3(gen);
            return;
        case '4': OnPacket(std::string_view(t).substr(1)); return;
        default: return;  // upgrade, noop
        }
    }

    // In revision 3 the client sends the pings. beat_ serves both halves in turn: first the wait
    // before the ping, then, through Watch, the wait for the pong, which leads back here.
    void HeartbeatV3(uint64_t gen) {
        // Ping after the interval; the pong must come within the time-out.
        beat_.expires_after(std::chrono::milliseconds(pingInterval_));
        beat_.async_wait([this, gen](beast::error_code ec) {
            if (ec || gen != gen_ || !link_) return;
            link_->Send("2");
            Watch(pingTimeout_, gen, "ping timeout");
        });
    }

    void OnPacket(std::string_view p) {
        if (p.empty()) return;
        // True for 0, 0{"sid":"x"} and 0/,{"sid":"x"}; false for 0/chat, because another namespace
        // is named.
        const bool defaultNsp = p.size() < 2 || p[1] != '/' || p.substr(1, 2) == "/,";
        switch (p[0]) {
        case '0':  // connect
            if (!defaultNsp || !sawOpen_) return;
            // A repeated connect packet changes nothing, so onConnect runs once per connection.
            if (state_ != State::Open) {
                state_ = State::Open;
                // The next loss starts again from the shortest delay.
                attempts_ = 0;
                ++connections_;
                // Either branch re-arms beat_ and so ends the connection's own deadline.
                if (opt_.eio >= 4)
                    Watch(pingInterval_ + pingTimeout_, gen_, "ping timeout");
                else
                    HeartbeatV3(gen_);
                // Called last, with the state already Open, so the handler can Emit at once.
                if (handlers_.onConnect) handlers_.onConnect();
            }
            return;
        case '1':  // the server left the namespace
            if (defaultNsp) Lost("namespace disconnect");
            return;
        case '4':  // connect error
            // At most 200 bytes of the server's text go into the reason.
            if (defaultNsp) Lost("connect error: " + std::string(p.substr(1, 200)));
            return;
        case '2': {
            std::string name;
            nlohmann::json arg;
            if (state_ != State::Open) return;
            if (!socketio_packet::ParseEvent(p, name, arg)) return;
            if (handlers_.onEvent) handlers_.onEvent(name, arg, p);
            return;
        }
        default: return;  // acks, binary events: not used by the push server
        }
    }

    Address addr_;
    SocketIoOptions opt_;
    // Declared before the timers and link_, which are built on it, so it is destroyed after them.
    asio::io_context ioc_;
    ssl::context ctx_;
    asio::steady_timer retry_;
    asio::steady_timer beat_;
    std::mt19937 rng_;
    std::shared_ptr<Link> link_;
    Handlers handlers_;
    State state_ = State::Closed;
    uint64_t gen_ = 0;
    int attempts_ = 0;
    int connections_ = 0;
    bool stopped_ = false;
    bool sawOpen_ = false;
    int64_t pingInterval_ = 25000;
    int64_t pingTimeout_ = 20000;
};

}  // namespace

std::unique_ptr<SocketIoClient> SocketIoClient::Create(const std::string& url, SocketIoOptions options) {
    auto addr = ParseUrl(url);
    if (!addr) return nullptr;
    // Any revision but 3 is treated as 4, so the rest of the code has only two cases to tell
    // apart.
    if (options.eio != 3) options.eio = 4;
    return std::make_unique<Client>(std::move(*addr), options);
}
