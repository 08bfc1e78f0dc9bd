// Push events through the client on loopback: the push socket (Socket.IO
// over Beast WebSocket, the event parse, the shared queue and a listener)
// beside bare Beast WebSocket reads plus the bare JSON parse of the same
// frames, from the same in-process push server on 127.0.0.1, burst by burst in
// turns.
// The server answers a "BURST" event with that many event frames.
#include <benchmark/benchmark.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/BenchRatio.h"
#include "core/GameCoreSeam.h"
#include "session/ChatSocket.h"
#include "session/Player.h"
#include "session/PlayerSession.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

constexpr int kBurst = 1000;
constexpr auto kWait = std::chrono::seconds(5);  // every wait below ends

// The events the lobby pushes, as the server frames them.
const std::vector<std::string>& Frames() {
    static const std::vector<std::string> f = {
        R"(42["NEW_DONATE",{"id":"p-bench","from":"p7","name":"Ann","shipId":3,"moduleIdx":2,"parts":7,"realCount":2,"ts":1700000000}])",
        R"(42["ONLINE",12])",
        R"(42["NEW_MSG"])",
        R"(42["CLAN_JOB","2"])",
        R"(42["NEW_TEAM",{"id":"p9","name":"Bob"}])",
        R"(42["ROOM_REFRESH"])",
        R"(42["CLAN_CONFIRM",{"job":1,"clan":"c1","clanName":"Blue Fleet","donateTs":1700000100,"statisticClan":4}])",
        R"(42["NEW_MAIL"])",
    };
    return f;
}

// One client of the push server: the Engine.IO open, the namespace, then
// bursts of event frames on request.
class Session : public std::enable_shared_from_this<Session> {
public:
    explicit Session(tcp::socket s) : ws_(std::move(s)) {}
    void Start() {
        auto self = shared_from_this();
        ws_.text(true);
        ws_.async_accept([self](beast::error_code ec) {
            if (ec) return;
            self->Send(R"(0{"sid":"bench","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})");
            self->Read();
        });
    }

private:
    void Read() {
        auto self = shared_from_this();
        ws_.async_read(in_, [self](beast::error_code ec, size_t) {
            if (ec) return;
            const std::string text = beast::buffers_to_string(self->in_.data());
            self->in_.consume(self->in_.size());
            if (text == "40") {
                self->Send(R"(40{"sid":"nsp-bench"})");
            } else if (text.rfind("42", 0) == 0) {
                auto j = nlohmann::json::parse(text.substr(2), nullptr, false);
                if (j.is_array() && j.size() == 2 && j[0] == "BURST" && j[1].is_number_integer())
                    self->Queue(Burst(j[1].get<int>()));
            }
            self->Read();
        });
    }
    // Frames go out as raw bytes of unmasked text frames, a burst in one
    // write, so that the server costs next to nothing beside the readers.
    void Send(const std::string& frame) { Queue(Encode(frame)); }
    void Queue(std::string bytes) {
        out_.push_back(std::move(bytes));
        if (out_.size() == 1) Write();
    }
    void Write() {
        auto self = shared_from_this();
        asio::async_write(beast::get_lowest_layer(ws_).socket(), asio::buffer(out_.front()),
                          [self](beast::error_code ec, size_t) {
                              if (ec) return;
                              self->out_.pop_front();
                              if (!self->out_.empty()) self->Write();
                          });
    }
    static std::string Encode(const std::string& payload) {
        std::string f(1, static_cast<char>(0x81));  // FIN, text
        const size_t n = payload.size();
        if (n < 126) {
            f += static_cast<char>(n);
        } else {
            f += static_cast<char>(126);
            f += static_cast<char>((n >> 8) & 0xff);
            f += static_cast<char>(n & 0xff);
        }
        return f + payload;
    }
    static const std::string& Burst(int n) {
        static std::map<int, std::string> made;
        auto it = made.find(n);
        if (it != made.end()) return it->second;
        std::string all;
        const auto& f = Frames();
        for (int i = 0; i < n; ++i) all += Encode(f[static_cast<size_t>(i) % f.size()]);
        return made.emplace(n, std::move(all)).first->second;
    }

    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer in_;
    std::deque<std::string> out_;
};

class PushServer {
public:
    PushServer() : acceptor_(ioc_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        Accept();
        thread_ = std::thread([this] { ioc_.run(); });
    }
    ~PushServer() {
        ioc_.stop();
        thread_.join();
    }
    unsigned short Port() const { return acceptor_.local_endpoint().port(); }

private:
    void Accept() {
        acceptor_.async_accept([this](beast::error_code ec, tcp::socket s) {
            if (!ec) std::make_shared<Session>(std::move(s))->Start();
            Accept();
        });
    }
    asio::io_context ioc_;
    tcp::acceptor acceptor_;
    std::thread thread_;
};

PushServer& Server() {
    static PushServer s;
    return s;
}

template <class Done, class Step>
bool PollUntil(Done done, Step step) {
    const auto until = std::chrono::steady_clock::now() + kWait;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        step();
    }
    return true;
}

// --- the client: the push socket as the lobby runs it

struct ClientSide {
    std::shared_ptr<Player> pd = std::make_shared<Player>();
    size_t events = 0;
    bool ok = false;
    ClientSide() {
        pd->id = "p-bench";
        PlayerSession::player = pd;
        ChatSocket::Init("ws://127.0.0.1:" + std::to_string(Server().Port()) + "/socket.io/");
        ChatSocket::AddNewMsgListenner("count", [this](const BatAction& a) {
            events += a.GetCurrentOrder().empty() ? 0 : 1;
        });
        ok = PollUntil([] { return ChatSocket::IsOpen(); }, [] { ChatSocket::Update(); });
    }
};

// One burst through the client: asked for over the push socket, every event
// taken off the shared queue by the listener. False when it did not arrive.
bool ClientBurst(ClientSide& c) {
    const size_t want = c.events + kBurst;
    ChatSocket::SendMsg("BURST", nlohmann::json(kBurst));
    if (!PollUntil([&] { return c.events >= want; }, [] { ChatSocket::Update(); })) return false;
    ChatSocket::ClearAction();  // the legion screens would have taken them
    return true;
}

// --- the yardstick: bare Beast WebSocket and nlohmann's parse, same frames

struct RawSide {
    asio::io_context ioc;
    websocket::stream<beast::tcp_stream> ws{ioc};
    beast::flat_buffer buf;
    size_t events = 0;
    bool reading = false;
    bool ok = false;
    std::string open = "40";
    bool opened = false;
    // The open runs on async reads under the stream's time-out and a bounded
    // run (blocking reads would not see the time-out).
    RawSide() {
        auto& s = beast::get_lowest_layer(ws);
        s.expires_after(kWait);
        s.async_connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), Server().Port()), [this](beast::error_code ec) {
            if (ec) return;
            ws.async_handshake("127.0.0.1", "/socket.io/?EIO=4&transport=websocket", [this](beast::error_code ec) {
                if (ec) return;
                ws.text(true);
                ws.async_read(buf, [this](beast::error_code ec, size_t) {  // the Engine.IO open
                    buf.consume(buf.size());
                    if (ec) return;
                    ws.async_write(asio::buffer(open), [this](beast::error_code ec, size_t) {
                        if (ec) return;
                        ws.async_read(buf, [this](beast::error_code ec, size_t) {  // the namespace
                            buf.consume(buf.size());
                            opened = !ec;
                        });
                    });
                });
            });
        });
        ioc.run_for(kWait);
        ok = opened;
        s.expires_never();
    }
    void Read() {
        reading = true;
        ws.async_read(buf, [this](beast::error_code ec, size_t) {
            reading = false;
            if (ec) return;
            const auto d = buf.cdata();
            const char* p = static_cast<const char*>(d.data());
            if (d.size() > 2 && p[0] == '4' && p[1] == '2') {
                auto j = nlohmann::json::parse(p + 2, p + d.size(), nullptr, false);
                if (j.is_array() && !j.empty() && j[0].is_string()) {
                    benchmark::DoNotOptimize(j[0].get_ref<const std::string&>());
                    if (j.size() > 1) benchmark::DoNotOptimize(j[1]);
                    ++events;
                }
            }
            buf.consume(buf.size());
            Read();
        });
    }
};

// The same burst on the bare WebSocket, every frame parsed.
bool RawBurst(RawSide& r) {
    if (!r.reading) r.Read();
    static const std::string burst = "42" + nlohmann::json::array({"BURST", kBurst}).dump();
    const size_t want = r.events + kBurst;
    r.ws.async_write(asio::buffer(burst), [](beast::error_code, size_t) {});
    return PollUntil([&] { return r.events >= want; }, [&] {
        if (r.ioc.stopped()) r.ioc.restart();
        r.ioc.poll();
    });
}

// The two in turns, burst by burst, from the same server, so that the
// machine's load falls on both alike.
void BM_PushEventsBesideRaw(benchmark::State& state) {
    static ClientSide c;
    static RawSide r;
    if (!c.ok || !r.ok) {
        state.SkipWithError(!c.ok ? "the push socket did not open on loopback"
                                  : "the bare WebSocket did not open on loopback");
        return;
    }
    bool ok = true;
    bench_ratio::Alternate(
        state, [&] { ok = ok && ClientBurst(c); }, [&] { ok = ok && RawBurst(r); });
    if (!ok) state.SkipWithError("a burst did not arrive");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBurst);
}
BENCHMARK(BM_PushEventsBesideRaw)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    bench_ratio::Initialize(&argc, argv, 7);
    bench_ratio::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double perEvent = 1e-3 / kBurst;
    reporter.PrintPaired("push events through the client (loopback)", "BM_PushEventsBesideRaw", 1.25, perEvent,
                         "us/event");
    for (const auto& [counter, side] : {std::pair{"ours_ns", "through the client"}, {"raw_ns", "bare WebSocket and parse"}})
        if (const double ns = reporter.MedianCounter("BM_PushEventsBesideRaw", counter); ns > 0)
            std::printf("%s: %.0f events per second (median)\n", side, 1e9 * kBurst / ns);
    ChatSocket::Close();
    benchmark::Shutdown();
    return 0;
}
