#pragma once
// One region latency probe: a battle-style TCP link (the battle
// link's handshake and frames, NetTCPClient) to one probe server of a region,
// pinged ten times with PB_Ping, each ping 0.1 s after the previous PB_Pong.
// The probe is over at the tenth answer, or 10 s after its last packet (or
// its creation) without traffic, whatever state it is in.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/protocol/NetMsgDispatcher.h"
#include "battle/protocol/NetPacket.h"
#include "battle/protocol/NetTCPClient.h"
#include "battle/protocol/NetworkManager.h"
#include "core/HandshakeConfig.h"

class NetTestDispacther : public NetworkManager {
public:
    using NetState = NetMsgDispatcher::NetState;
    static constexpr int sampleCount = 10;       // pings per probe
    static constexpr float timeOutLimit = 10.0f;  // seconds without traffic
    static constexpr float pingInterval = 0.1f;   // seconds from an answer to the next ping

    // Starts connecting at once (CONNECTING), or stays DISCONNECTED when the
    // client refuses to start. clock: null counts the engine's frame time.
    NetTestDispacther(const std::string& host, int port, std::string region, std::string pid,
                      std::shared_ptr<NetFrameClock> clock = nullptr,
                      const HandshakeConfig& config = HandshakeConfig::Current());
    ~NetTestDispacther() override;

    void Update() override;
    void SendPacket(const NetPacketPtr& packet) override;
    bool CheckNetTestIsOver() const;
    const std::vector<int>& GetAllUseTime() const { return allUseTime; }
    void Disconnect();
    void SendPing();

    NetState State() const { return m_state; }
    bool IsConnected() const { return m_state == NetState::CONNECTED; }
    void Stop();
    void Abort();
    const std::string& Region() const { return region; }
    const std::string& TimeOutTip() const { return timeOutTip; }
    float TimeoutTimer() const { return m_timeoutTimer; }
    int AnswerCount() const { return cCount; }

    float firstTimeOut = 5.0f;  // set; nothing reads them here
    float endTimeOut = 5.0f;

private:
    std::unique_ptr<NetTCPClient> m_tcpClient;
    float m_timeoutTimer = 0.0f;
    bool isTimeOut = false;
    std::string timeOutTip;
    int64_t preTime = 0;  // monotonic ms of the last ping
    std::vector<int> allUseTime;
    int cCount = 0;
    std::string region;
    std::string pid;
    NetState m_state = NetState::DISCONNECTED;
    NetPacketPtr packet;
    std::shared_ptr<NetFrameClock> _clock;
    // The next ping's delay, counted on the probe's own frame time (the
    // design's delayed call on the root, kept with the probe so that it dies
    // with it); negative: none pending.
    float pingDueIn_ = -1.0f;
};
