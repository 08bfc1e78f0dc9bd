#pragma once
// Settings of the battle link's connection handshake (docs/handshake.md).
// The defaults are what the battle servers expect; tests and other server
// builds may change them before a link is started.
#include <string>

struct HandshakeConfig {
    // First two bytes of the client's reply; must match the server's.
    std::string tag = "KH";
    // Pause between the finished connect and the greeting read.
    int greetingWaitMs = 1000;
    // Socket receive and send time-outs while handshaking (blocking worker).
    int socketTimeoutMs = 10000;

    static HandshakeConfig& Current() {
        static HandshakeConfig config;
        return config;
    }
};
