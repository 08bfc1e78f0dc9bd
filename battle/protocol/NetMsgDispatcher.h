#pragma once
// The battle link: one NetTCPClient whose packets are handed, in arrival
// order and once per rendered frame, to one handler. It answers the server's
// pings itself, pings after 5 s of silence and gives the link up after 5 s
// more; the handler learns that the link is gone for good from a null packet.
#include <any>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/HandshakeConfig.h"
#include "battle/protocol/NetPacket.h"
#include "battle/protocol/NetTCPClient.h"
#include "battle/protocol/NetworkManager.h"

namespace all_msg { enum MsgType : int; }

// Rendered-frame time as the link's silence timer counts it. Tests step it.
class NetFrameClock {
public:
    virtual ~NetFrameClock() = default;
    // Seconds since the previous call (the current frame's duration).
    virtual float DeltaTime() = 0;
};

// The engine's frame time: what the link counts when it is updated once per
// rendered frame from the main loop.
class EngineFrameClock : public NetFrameClock {
public:
    float DeltaTime() override;
};

// Real monotonic time between calls; the first call counts as zero. For a
// link driven outside the engine's loop.
class SteadyFrameClock : public NetFrameClock {
public:
    float DeltaTime() override;

private:
    bool _started = false;
    std::chrono::steady_clock::time_point _last{};
};

class NetMsgDispatcher : public NetworkManager {
public:
    enum class NetState { CONNECTED = 0, CONNECTING = 1, DISCONNECTED = 2 };
    using HandleMessage = std::function<void(const NetPacketPtr&)>;

    // clock: null counts the engine's frame time. config: the handshake settings of this link.
    NetMsgDispatcher(ServerType serverType, int tempDt, HandleMessage handler, std::string _pid,
                     std::shared_ptr<NetFrameClock> clock = nullptr,
                     const HandshakeConfig& config = HandshakeConfig::Current());
    ~NetMsgDispatcher() override;

    static NetMsgDispatcher* GetInstance();

    NetState State() const { return m_state; }
    bool IsConnected() const { return m_state == NetState::CONNECTED; }

    bool Start(const std::string& ip, int port);
    // Hands packets to the handler. A handler may destroy the dispatcher;
    // Update then returns without touching it again.
    void Update() override;
    void SendPacket(const NetPacketPtr& packet) override;
    // Builds a message from plain arguments, for two types only:
    // MT_PB_WS_CS_Login {user_id, version} and MT_PB_WS_Action {-, user command, move state}.
    void Send(all_msg::MsgType type, const std::vector<std::any>& args);
    void Send(const NetBitStream& stream);
    void SendPing();
    void SendPong();
    void SetGameTimeOut();
    void Abort();
    void Disconnect();
    void Stop();

    NetTCPClient& Client() { return *m_tcpClient; }
    float TimeoutTimer() const { return m_timeoutTimer; }
    bool IsTimeOut() const { return isTimeOut; }
    const std::string& TimeOutTip() const { return timeOutTip; }

    float firstTimeOut = 5.0f;
    float endTimeOut = 5.0f;
    float dt = 0.0f;
    std::string pid;

private:
    void Hand(const NetPacketPtr& p);

    std::unique_ptr<NetTCPClient> m_tcpClient;
    float m_timeoutTimer = 0.0f;
    static inline NetMsgDispatcher* instance = nullptr;
    bool isTimeOut = false;
    std::string timeOutTip;
    NetState m_state = NetState::DISCONNECTED;
    HandleMessage m_handler;
    NetPacketPtr packet;
    std::shared_ptr<NetFrameClock> _clock;
    // Cleared by the destructor, so Update stops if a handler destroys it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
