/*
 * Splits an address text into host and port, checks each part and returns either a filled address
 * or an error text. The checks run in a fixed order, overall length, split, host, then port, and
 * the first failure is the one reported. The helper checks return an empty string for "good". No
 * name lookup happens here: inet_pton only parses numeric addresses.
 */
#include "core/BattleAddress.h"

#include <arpa/inet.h>

#include <algorithm>

namespace {

// Larger than the longest host plus a colon and five port digits (253 + 1 + 5 = 259), so this
// limit does not cut off a legal address.
constexpr size_t kMaxText = 300;
constexpr size_t kMaxHost = 253;
constexpr size_t kMaxLabel = 63;

// The text as it may stand in a log line or on a terminal.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    const size_t shown = std::min<size_t>(text.size(), 80);
    for (size_t i = 0; i < shown; ++i) {
        // Taken as unsigned so that bytes from 0x80 up do not turn negative and index outside the
        // hex table below. A newline comes out as \x0a, and quotes and backslashes are escaped
        // too, so the closing quote stays unambiguous.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (shown < text.size()) out += "...";
    return out + "\"";
}

BattleAddressResult Refuse(std::string_view text, const std::string& why) {
    BattleAddressResult r;
    r.error = "battle server address " + Quoted(text) + ": " + why;
    return r;
}

bool AllDigits(std::string_view s) {
    // The empty check matters because all_of is true for an empty range.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Empty when the host name (or IPv4 address) is good, else why not.
std::string HostProblem(std::string_view host) {
    if (host.empty()) return "empty host";
    if (host.size() > kMaxHost) return "host name longer than 253 characters";
    bool numeric = true;
    size_t start = 0;
    // The bound is inclusive so that a trailing dot is caught: for "a." start becomes 2, equal to
    // the size, and the empty last label is refused. For "a" start also becomes 2, past the size
    // of 1, and the loop ends.
    while (start <= host.size()) {
        size_t dot = host.find('.', start);
        if (dot == std::string_view::npos) dot = host.size();
        const std::string_view label = host.substr(start, dot - start);
        if (label.empty()) return "not a host name (an empty label)";
        if (label.size() > kMaxLabel) return "not a host name (a label longer than 63 characters)";
        for (char c : label) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '_';
            if (!ok) return "not a host name (character " + Quoted(std::string_view(&c, 1)) + ")";
        }
        if (label.front() == '-' || label.back() == '-') return "not a host name (a label starts or ends with '-')";
        // One label with a non-digit makes the whole host a name. "10.0.0.a" passes as a name,
        // while "1.2.3" stays numeric and is refused below for not having four parts.
        if (!AllDigits(label)) numeric = false;
        start = dot + 1;
    }
    if (numeric) {
        // inet_pton needs a terminated string, which a string_view does not promise.
        const std::string v4(host);
        in_addr a{};
        if (::inet_pton(AF_INET, v4.c_str(), &a) != 1) return "not an IPv4 address";
    }
    return {};
}

// Empty when the port text is a decimal number in 1..65535, else why not.
std::string PortProblem(std::string_view port, int& value) {
    if (port.empty()) return "no port";
    if (!AllDigits(port)) return "the port is not a decimal number";
    // Leading zeros are dropped before the length test, so "00080" is port 80. For "000" the
    // search finds nothing, min turns that into the full length, and the empty remainder gives 0,
    // which is refused.
    const size_t first = std::min(port.find_first_not_of('0'), port.size());
    const std::string_view digits = port.substr(first);
    // At most five digits reach the loop, so v stays at or below 99999 and cannot overflow.
    if (digits.size() > 5) return "port outside 1..65535";
    int v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    if (v < 1 || v > 65535) return "port outside 1..65535";
    // Written only on success; a refused port leaves the caller's value alone.
    value = v;
    return {};
}

}  // namespace

BattleAddressResult ParseBattleAddress(std::string_view text) {
    if (text.empty()) return Refuse(text, "empty");
    if (text.size() > kMaxText) return Refuse(text, "longer than 300 characters");
    std::string_view host;
    std::string_view port;
    bool v6 = false;
    if (text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string_view::npos) return Refuse(text, "'[' without ']'");
        // For "[::1]:80" the closing bracket is at 4, so the host is "::1" and the rest is ":80".
        host = text.substr(1, close - 1);
        const std::string_view rest = text.substr(close + 1);
        if (rest.empty()) return Refuse(text, "no port");
        if (rest.front() != ':') return Refuse(text, "junk after ']'");
        port = rest.substr(1);
        v6 = true;
    } else {
        const size_t colon = text.find(':');
        if (colon == std::string_view::npos) return Refuse(text, "no port");
        // In a bare text such as "::1:80" the port cannot be told from the last group of the
        // address, so a second colon is refused instead of guessed at.
        if (text.find(':', colon + 1) != std::string_view::npos)
            return Refuse(text, "an IPv6 address needs brackets: [address]:port");
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    BattleAddress a;
    if (v6) {
        if (host.empty()) return Refuse(text, "empty host");
        const std::string literal(host);
        in6_addr bin{};
        // Only the verdict is used; the host is returned as it was spelled, not in a normalised
        // form.
        if (::inet_pton(AF_INET6, literal.c_str(), &bin) != 1) return Refuse(text, "not an IPv6 address in '[...]'");
    } else if (std::string why = HostProblem(host); !why.empty()) {
        return Refuse(text, why);
    }
    if (std::string why = PortProblem(port, a.port); !why.empty()) return Refuse(text, why);
    a.host = std::string(host);
    BattleAddressResult r;
    r.address = std::move(a);
    return r;
}
