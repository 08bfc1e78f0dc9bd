#pragma once
// The lobby side of the command line: where the version document is, which
// authorities TLS trusts, the push socket's Engine.IO revision, and the
// printed road of a boot (requests, downloads, push events).
#include <string>

struct LobbyOptions {
    std::string versionServer;  // base of "version.json", e.g. https://127.0.0.1:8443/
    std::string caFile;         // PEM file of trusted authorities
    int pushEio = 4;
    bool printRoad = false;
    // Set: the host plays the store channel, signed in as this account; its
    // store pays with the sandbox lobby's test receipts.
    std::string storeAccount;
    // Set (with storeAccount): the store channel's platform sign-in reports
    // this platform account id.
    std::string storeSignIn;
};

// Applies the settings; false (with a message on stderr) when one is unusable.
bool ApplyLobbyOptions(const LobbyOptions& o);
// True while a lobby exchange is on the wire or the push socket is connected:
// the frames then follow the wall clock.
bool LobbyLinkLive();
