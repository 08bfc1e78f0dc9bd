#pragma once
// A battle server's address as the lobby hands it out and as the command line
// takes it: "host:port" with a host name or an IPv4 address, or
// "[v6 address]:port". The host comes back without brackets, ready for the
// name lookup of the battle link.
#include <optional>
#include <string>
#include <string_view>

struct BattleAddress {
    std::string host;
    int port = 0;
};

struct BattleAddressResult {
    std::optional<BattleAddress> address;
    std::string error;  // why the text was refused; empty when it was taken
    explicit operator bool() const { return address.has_value(); }
};

// Refuses (with a reason that quotes the text) an address without a port, a
// port outside 1..65535 or not in decimal digits, an empty host, a host that
// is no host name, an IPv6 address without brackets, and any other junk.
BattleAddressResult ParseBattleAddress(std::string_view text);
