#include "platform/host/HostUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>

#include "core/Outlog.h"

extern char** environ;

namespace {
bool StartsWithNoCase(const std::string& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// No blanks or control characters anywhere: the text is one address.
bool Plain(const std::string& s) {
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}
}  // namespace

HostUrlOpener& HostUrlOpener::Current() {
    static HostUrlOpener opener;
    return opener;
}

bool HostUrlOpener::Allowed(const std::string& url) const {
    if (url.empty() || !Plain(url)) return false;
    for (const char* scheme : {"http://", "https://"}) {
        if (!StartsWithNoCase(url, scheme)) continue;
        const size_t host = std::char_traits<char>::length(scheme);
        // A host must follow the scheme.
        return url.size() > host && url[host] != '/' && url[host] != '?' && url[host] != '#';
    }
    if (StartsWithNoCase(url, "mailto:") && !feedbackAddress.empty()) {
        const std::string rest = url.substr(7);
        const std::string to = rest.substr(0, rest.find('?'));
        return to == feedbackAddress;
    }
    return false;
}

bool HostUrlOpener::Open(const std::string& url) {
    const bool ok = Allowed(url);
    asked.push_back({url, ok});
    if (!ok) {
        Outlog::Warn("address refused: not http, https or the feedback mail");
        return false;
    }
    if (!launch) return true;
    // An argument vector, no shell: the address cannot become a command.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        Outlog::Warn("no browser on this host");
        return false;
    }
    // Never waited on here: finished openers are reaped on the next call.
    children_.push_back(pid);
    for (auto it = children_.begin(); it != children_.end();)
        it = waitpid(*it, nullptr, WNOHANG) != 0 ? children_.erase(it) : it + 1;
    return true;
}
