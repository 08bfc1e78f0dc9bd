#pragma once
// Owner of a battle-style TCP link (the battle link dispatcher, a region
// probe). Its packet queue receives frames and connection events in arrival
// order; workers append under the owner's lock, the main thread takes.
#include <cstddef>
#include <deque>
#include <mutex>

#include "battle/protocol/NetPacket.h"

// Connection events travel in the id field of a packet in the owner's
// queue; they never appear on the wire, where message ids start at 301.
struct MessageIdentifiers {
    enum ID : int {
        NULL_ = -1,  // never produced ("NULL" is taken by the C library)
        CONNECTION_REQUEST_ACCEPTED = 0,
        CONNECTION_ATTEMPT_FAILED = 1,
        CONNECTION_LOST = 2,
        NEW_INCOMING_CONNECTION = 3,  // never produced
    };
};

class NetworkManager {
public:
    NetworkManager() = default;
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;
    virtual ~NetworkManager() = default;

    virtual void Update() {}
    virtual void SendPacket(const NetPacketPtr& packet) = 0;

    std::size_t PacketSize();
    void AddPacket(NetPacketPtr packet);
    NetPacketPtr GetPacket();  // oldest, or null when empty
    void ClearAllPackets();

    ServerType mServerType = ServerType::Main;

private:
    std::mutex _packetsLock;
    std::deque<NetPacketPtr> Packets;
};
