/*
 * Times ping round trips to one server, driven by a per-frame Update. Connection events and
 * answers arrive through the inherited packet queue, which Update drains: an accepted connection
 * sends the first ping, and each counted pong schedules the next until the samples are complete. A
 * probe that loses its link early is not over at once but runs out its idle timer, so Update must
 * go on being called until CheckNetTestIsOver is true.
 */
#include "battle/protocol/NetTestDispacther.h"

#include <algorithm>
#include <limits>

#include "core/GameTime.h"
#include "core/Outlog.h"
#include "proto/all_msg.pb.h"

NetTestDispacther::NetTestDispacther(const std::string& host, int port, std::string region_, std::string pid_,
                                     std::shared_ptr<NetFrameClock> clock, const HandshakeConfig& config)
    : m_tcpClient(std::make_unique<NetTCPClient>(this, config)),
      region(std::move(region_)),
      pid(std::move(pid_)),
      _clock(clock ? std::move(clock) : std::make_shared<EngineFrameClock>()) {
    mServerType = ServerType::Game;
    if (m_tcpClient->Connect(host, port)) m_state = NetState::CONNECTING;
    else Outlog::Debug("net test " + region + ": cannot start connecting to " + host + ":" + std::to_string(port));
}

NetTestDispacther::~NetTestDispacther() {
    // The client goes first, while this queue still exists for its worker.
    m_tcpClient.reset();
}

bool NetTestDispacther::CheckNetTestIsOver() const {
    return cCount >= sampleCount || m_timeoutTimer >= timeOutLimit;
}

void NetTestDispacther::Update() {
    const float frame = std::max(0.0f, _clock->DeltaTime());
    // Advanced before the state check, so that a probe which never connected still reaches the
    // limit and counts as over.
    m_timeoutTimer += frame;
    if (m_state == NetState::DISCONNECTED) return;

    m_tcpClient->Update();
    // Read before the queue is drained, so connection events restart the timer as well as pongs,
    // and a packet queued in the frame that reaches the limit still wins over the timeout.
    if (PacketSize() > 0) {
        isTimeOut = false;
        m_timeoutTimer = 0.0f;
        timeOutTip = "no";
    } else if (m_timeoutTimer >= timeOutLimit) {
        // Over for good: what the connection reports after this (the attempt
        // called off) is our own doing, not traffic, and must not start the
        // 10 s again.
        m_tcpClient->Disconnect();
        isTimeOut = true;
        m_state = NetState::DISCONNECTED;
        pingDueIn_ = -1.0f;
        return;
    }

    while (NetPacketPtr p = GetPacket()) {
        packet = p;
        switch (p->TOID()) {
            case MessageIdentifiers::CONNECTION_REQUEST_ACCEPTED:
                SendPing();
                m_state = NetState::CONNECTED;
                break;
            case MessageIdentifiers::CONNECTION_ATTEMPT_FAILED:
                timeOutTip += "ATTEMPT_FAILED";
                m_state = NetState::DISCONNECTED;
                break;
            case MessageIdentifiers::CONNECTION_LOST:
                timeOutTip += "CONNECTION_LOST";
                m_state = NetState::DISCONNECTED;
                break;
            case all_msg::MT_PB_Pong: {
                // Zero means no ping is outstanding, so a duplicate pong adds no second sample.
                if (preTime == 0 || cCount >= sampleCount) break;  // an answer to no ping of ours
                const int64_t used = GameTime::GetMonotonicMs() - preTime;
                allUseTime.push_back(static_cast<int>(
                    std::clamp<int64_t>(used, 0, std::numeric_limits<int>::max())));
                preTime = 0;
                ++cCount;
                if (cCount < sampleCount) pingDueIn_ = pingInterval;
                else m_tcpClient->Disconnect();
                break;
            }
            default:
                break;  // a server PB_Ping and everything else is ignored
        }
        packet.reset();
    }

    if (m_state == NetState::DISCONNECTED) {
        m_tcpClient->Disconnect();
        pingDueIn_ = -1.0f;
        return;
    }
    if (pingDueIn_ >= 0.0f) {
        // The frame that handled the pong already counts: with 0.04 s frames the delay goes 0.06,
        // 0.02, -0.02, and the ping leaves two frames after the pong's.
        pingDueIn_ -= frame;
        if (pingDueIn_ <= 0.0f) {
            pingDueIn_ = -1.0f;
            if (m_state == NetState::CONNECTED && cCount < sampleCount) SendPing();
        }
    }
}

void NetTestDispacther::SendPacket(const NetPacketPtr& p) {
    m_tcpClient->SendFrame(p);
    m_tcpClient->UpdateSendStreamQueue();
}

void NetTestDispacther::SendPing() {
    // Held at 1 or more because 0 is the mark for no outstanding ping; a clock reading of 0 would
    // get its pong ignored.
    preTime = std::max<int64_t>(1, GameTime::GetMonotonicMs());
    all_msg::PB_Ping msg;
    msg.set_user_data(pid);
    try {
        SendPacket(NetPacket::Build(all_msg::MT_PB_Ping, msg));
    } catch (const NetError& e) {
        Outlog::Debug(std::string("net test ping not sent: ") + e.what());
    }
}

void NetTestDispacther::Disconnect() { m_tcpClient->Disconnect(); }

void NetTestDispacther::Stop() {
    m_tcpClient->Disconnect();
    m_state = NetState::DISCONNECTED;
}

// Only queues the event; the state changes when the next Update takes it, unlike Stop, which
// changes it immediately.
void NetTestDispacther::Abort() {
    if (m_state == NetState::DISCONNECTED) return;
    auto p = std::make_shared<NetPacket>();
    p->SetIDOnly(MessageIdentifiers::CONNECTION_LOST);
    AddPacket(std::move(p));
}
