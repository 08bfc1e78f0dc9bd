/*
 * A first-in, first-out packet queue under one mutex; PacketSize is only a snapshot that another
 * thread can outdate, so a consumer drains by calling GetPacket until it returns null.
 */
#include "battle/protocol/NetworkManager.h"

std::size_t NetworkManager::PacketSize() {
    std::lock_guard<std::mutex> lock(_packetsLock);
    return Packets.size();
}

void NetworkManager::AddPacket(NetPacketPtr packet) {
    std::lock_guard<std::mutex> lock(_packetsLock);
    Packets.push_back(std::move(packet));
}

NetPacketPtr NetworkManager::GetPacket() {
    std::lock_guard<std::mutex> lock(_packetsLock);
    if (Packets.empty()) return nullptr;
    NetPacketPtr p = std::move(Packets.front());
    Packets.pop_front();
    return p;
}

void NetworkManager::ClearAllPackets() {
    std::lock_guard<std::mutex> lock(_packetsLock);
    Packets.clear();
}
