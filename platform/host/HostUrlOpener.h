#pragma once
// The host's URL opener: the system browser for http and https addresses and
// the mail client for the feedback "mailto:" address only. Anything else is
// refused (logged, not opened). Every address asked for is kept, opened or
// not; the browser is started only when `launch` is on (never in tests).
#include <string>
#include <vector>

class HostUrlOpener {
public:
    static HostUrlOpener& Current();

    // The feedback mailbox (an address, a setting; empty: no mailto at all).
    std::string feedbackAddress;
    bool launch = false;

    struct Asked {
        std::string url;
        bool opened = false;
    };
    std::vector<Asked> asked;

    // True when the address was handed on.
    bool Open(const std::string& url);
    bool Allowed(const std::string& url) const;

private:
    std::vector<int> children_;
};
