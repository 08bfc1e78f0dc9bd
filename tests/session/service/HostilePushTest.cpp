// The push socket against push servers played by the test on loopback: the
// Engine.IO open and the namespace as a server speaks them, then each script
// misbehaves on the wire (a payload nested past any record, pings without
// pause to a client it no longer reads from, pings faster than a frame).
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <nlohmann/json.hpp>

#include "session/ChatSocket.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "session/SocketIoClient.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using json = nlohmann::json;

// An unmasked text frame, as a server writes it.
std::string TextFrame(const std::string& payload) {
    std::string f(1, static_cast<char>(0x81));
    const size_t n = payload.size();
    if (n < 126) {
        f += static_cast<char>(n);
    } else if (n < 65536) {
        f += static_cast<char>(126);
        for (int s = 8; s >= 0; s -= 8) f += static_cast<char>((n >> s) & 0xff);
    } else {
        f += static_cast<char>(127);
        for (int s = 56; s >= 0; s -= 8) f += static_cast<char>((n >> s) & 0xff);
    }
    return f + payload;
}

// One accepted client, after the WebSocket upgrade.
class Conn {
public:
    Conn(websocket::stream<tcp::socket>& ws, const std::atomic<bool>& stop) : ws_(ws), stop_(stop) {}

    // The Engine.IO open (a heartbeat far beyond the test) and the default namespace.
    bool Open() {
        try {
            ws_.text(true);
            ws_.write(asio::buffer(std::string(
                R"(0{"sid":"hostile","upgrades":[],"pingInterval":60000,"pingTimeout":60000,"maxPayload":1000000})")));
            beast::flat_buffer b;
            ws_.read(b);
            if (beast::buffers_to_string(b.data()) != "40") return false;
            ws_.write(asio::buffer(std::string(R"(40{"sid":"nsp"})")));
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    int Fd() { return ws_.next_layer().native_handle(); }
    // Raw bytes; false once the client has gone (or the test stops).
    bool Write(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            if (stop_) return false;
            pollfd p{Fd(), POLLOUT, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = ::send(Fd(), bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    // Keeps the connection, reading nothing, until the client closes it or the test stops.
    void HoldUnread() {
        while (!stop_) {
            pollfd p{Fd(), POLLRDHUP, 0};
            if (::poll(&p, 1, 50) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR))) return;
        }
    }
    // Keeps it, draining whatever the client writes, until it goes or the test stops.
    void HoldReading() {
        char buf[65536];
        while (!stop_) {
            pollfd p{Fd(), POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            if (::recv(Fd(), buf, sizeof buf, 0) <= 0) return;
        }
    }
    const std::atomic<bool>& stop() const { return stop_; }

private:
    websocket::stream<tcp::socket>& ws_;
    const std::atomic<bool>& stop_;
};

// Accepts one client at a time on 127.0.0.1 and runs the script of that
// connection (its index from 0) on the server's thread.
class HostilePush {
public:
    using Script = std::function<void(int index, Conn&)>;

    explicit HostilePush(Script script, int receiveBuffer = 0) : acceptor_(ioc_), script_(std::move(script)) {
        acceptor_.open(tcp::v4());
        acceptor_.set_option(asio::socket_base::reuse_address(true));
        // Accepted sockets inherit it: a small window fills at once when the server stops reading.
        if (receiveBuffer > 0) acceptor_.set_option(asio::socket_base::receive_buffer_size(receiveBuffer));
        acceptor_.bind(tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        acceptor_.listen();
        thread_ = std::thread([this] { Run(); });
    }
    ~HostilePush() {
        stop_ = true;
        thread_.join();
    }
    std::string Url() const {
        return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + "/socket.io/";
    }
    int Accepted() const { return accepted_; }

private:
    void Run() {
        for (int index = 0; !stop_; ++index) {
            pollfd p{acceptor_.native_handle(), POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) {
                --index;
                continue;
            }
            beast::error_code ec;
            tcp::socket s(ioc_);
            acceptor_.accept(s, ec);
            if (ec) return;
            ++accepted_;
            websocket::stream<tcp::socket> ws(std::move(s));
            ws.accept(ec);
            if (ec) continue;
            Conn c(ws, stop_);
            if (c.Open()) script_(index, c);
            beast::error_code ignored;
            ws.next_layer().close(ignored);
        }
    }

    asio::io_context ioc_;
    tcp::acceptor acceptor_;
    Script script_;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::thread thread_;
};

bool PollUntil(const std::function<void()>& step, const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(HostilePush, PayloadsNestedOrListedPastAnyRecordAreRefusedAndTheSocketGoesOn) {
    const size_t deep = 100000;  // 200 KB, well under the frame cap
    std::string wide = "[";
    for (int i = 0; i <= 20000; ++i) wide += i ? ",0" : "0";
    wide += "]";
    HostilePush server([&](int, Conn& c) {
        if (!c.Write(TextFrame("42[\"DEEP\"," + Nested(deep) + "]"))) return;
        if (!c.Write(TextFrame("42[\"WIDE\"," + wide + "]"))) return;
        if (!c.Write(TextFrame("42[\"NEW_TEAM\"," + Nested(40) + "]"))) return;  // deep, but within a record's depth
        if (!c.Write(TextFrame(R"(42["ONLINE",7])"))) return;
        c.HoldReading();
    });
    ChatSocket::ResetForTests();
    auto pd = std::make_shared<Player>();
    pd->id = "p1";
    PlayerSession::player = pd;
    std::vector<std::string> got;
    ChatSocket::AddNewMsgListenner("AddNewMsg", [&](const BatAction& a) { got.push_back(a.currentOrder); });
    ChatSocket::Init(server.Url());
    ASSERT_TRUE(PollUntil([] { ChatSocket::Update(); }, [&] { return !got.empty() && got.back() == "ONLINE"; }, 20));
    EXPECT_EQ(got, (std::vector<std::string>{"NEW_TEAM", "ONLINE"}));
    EXPECT_TRUE(ChatSocket::IsOpen());  // the same connection
    EXPECT_EQ(server.Accepted(), 1);
    ChatSocket::Logout();
    PlayerSession::player = nullptr;
    ChatSocket::ResetForTests();
}

TEST(HostilePush, AServerThatPingsAndNeverReadsIsDroppedAndConnectedAgain) {
    HostilePush server(
        [&](int index, Conn& c) {
            if (index > 0) return c.HoldReading();  // the second connection is a quiet one
            // Pings without pause, never reading the pongs. Bounded, so that a
            // client that never drops still ends the test (holding its queue).
            std::string block;
            for (int i = 0; i < 20000; ++i) block += TextFrame("2");
            for (size_t sent = 0; sent < (size_t{12} << 20); sent += block.size())
                if (!c.Write(block)) break;
            c.HoldUnread();
        },
        4096);
    SocketIoOptions o;
    o.reconnectDelayMs = 100;
    o.reconnectDelayMaxMs = 200;
    auto client = SocketIoClient::Create(server.Url(), o);
    ASSERT_TRUE(client);
    int connects = 0;
    std::vector<std::string> errors;
    client->Connect({[&] { ++connects; }, [&](const std::string& why) { errors.push_back(why); }, nullptr});
    EXPECT_TRUE(PollUntil([&] { client->Poll(); }, [&] { return connects >= 2; }, 30));
    EXPECT_EQ(connects, 2);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("send queue"), std::string::npos) << errors.front();
    EXPECT_EQ(server.Accepted(), 2);
    client->Disconnect();
}

TEST(HostilePush, OnePollEndsWhileTheServerStillPings) {
    std::atomic<bool> flooding{false}, over{false};
    HostilePush server([&](int, Conn& c) {
        // Reads the pongs too (on its own thread), so the link never backs up.
        std::thread reader([&] { c.HoldReading(); });
        std::string block;
        for (int i = 0; i < 20000; ++i) block += TextFrame("2");
        flooding = true;
        for (size_t sent = 0; sent < (size_t{64} << 20) && !c.stop(); sent += block.size())
            if (!c.Write(block)) break;
        over = true;
        reader.join();
    });
    auto client = SocketIoClient::Create(server.Url());
    ASSERT_TRUE(client);
    bool open = false;
    client->Connect({[&] { open = true; }, nullptr, nullptr});
    ASSERT_TRUE(PollUntil([&] { client->Poll(); }, [&] { return open && flooding; }, 20));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // pings waiting to be read
    client->Poll();
    // The frame goes on while the server is still at it: the pings wait for the next poll.
    EXPECT_FALSE(over);
    EXPECT_TRUE(client->IsOpen());
    client->Disconnect();
}

}  // namespace
