#pragma once
// Client end of one TCP connection to a battle server or a probe server.
// A worker thread resolves the name, connects and runs the handshake
// (docs/handshake.md); afterwards the owner's main thread reads and sends
// without blocking. Everything received, and every change of the
// connection, reaches the owner's packet queue.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/HandshakeConfig.h"
#include "battle/protocol/NetBitStream.h"
#include "battle/protocol/NetPacket.h"
#include "battle/protocol/NetworkManager.h"

class NetTCPClient {
public:
    static constexpr std::size_t KHeaderLen = 6;
    static constexpr std::size_t KPublicKeyLen = 4;
    // Socket buffer sizes: one frame behind its length field.
    static constexpr int KSocketBufferSize = 61440;
    // One poll reads at most this much; the rest waits in the socket for the
    // next poll, so a peer that keeps the socket readable cannot hold the
    // main thread.
    static constexpr std::size_t KReadBytesPerPoll = std::size_t{1} << 20;
    static constexpr std::size_t KReadFramesPerPoll = 4096;
    // While the owner holds this many unread packets, reading pauses (the
    // data stays in the socket) until it has taken some.
    static constexpr std::size_t KMaxQueuedPackets = 8192;
    // Bytes that may wait to go out. A peer that stops reading while it
    // keeps us answering (pings) would otherwise hold our memory: past
    // this the link is closed as lost.
    static constexpr std::size_t KMaxSendQueueBytes = std::size_t{1} << 20;

    // The handshake settings are taken now: later changes of
    // HandshakeConfig::Current() do not reach a running attempt.
    explicit NetTCPClient(NetworkManager* netMgr, const HandshakeConfig& config = HandshakeConfig::Current());
    ~NetTCPClient();
    NetTCPClient(const NetTCPClient&) = delete;
    NetTCPClient& operator=(const NetTCPClient&) = delete;

    // True when an attempt was started or the socket is already connected;
    // false when one exists without being connected, or starting failed.
    bool Connect(const std::string& address, int remotePort);
    void Update();  // receive, main thread, once per rendered frame
    void SendByteBuffer(std::vector<std::uint8_t> frame);
    // The same for a built packet: its frame goes out from its own array.
    void SendFrame(NetPacketPtr packet);
    void Send(const NetBitStream& stream);
    void UpdateSendStreamQueue();
    void Disconnect();
    bool CloseSocket(int timeout = 0);

    void PushPacket(int id, const std::string& text);
    // A received frame; one whose id is a link event id (0 to 2) is dropped.
    void PushPacket2(const NetBitStream& stream);
    void PushPacket3(int id, std::shared_ptr<void> obj);

    // State as the main thread sees it.
    bool HasSocket() const;
    bool IsConnected() const;   // TCP connected (sends are accepted)
    bool IsReady() const;       // handshake done, frames flow

    int _sendTimeout = 10000;
    int _revTimeout = 10000;

private:
    struct Shared;
    // Runs on the worker; touches only the shared state, never the client,
    // which may be gone by the time a slow resolution returns.
    static void Worker(std::shared_ptr<Shared> sh, HandshakeConfig config, std::string address, int port,
                       int sendTimeout, int revTimeout);

    bool OwnerQueueFull() const;
    // Packets for frames handed in by PushPacket2 (main thread only); the
    // socket's frames come from the read stream's own pool.
    NetPacketPool _framePool;
    void PushFrame(NetPacketPtr packet);
    // Queues one outgoing frame; false when the queue would pass its bound.
    bool Enqueue(NetPacketPtr packet, std::vector<std::uint8_t> bytes);

    std::shared_ptr<Shared> _sh;
    HandshakeConfig _config;
    std::thread _worker;
};
