/*
 * Checks an address, records it and, with `launch` on, hands it to xdg-open in a child process.
 * OpenUrl and OpenMail refuse before recording, so `opened` and onOpen get only accepted addresses
 * from them; Share and HideInput record without a check and start nothing. The record comes before
 * the start, so a failed start still leaves a record and a true answer.
 */
#include "platform/host/HostOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>

#include "core/Outlog.h"

extern char** environ;

namespace {
bool StartsWithNoCase(const std::string& s, const char* head) {
    size_t i = 0;
    for (; head[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != head[i]) return false;
    return true;
}

// No blanks or control characters anywhere: the text is one address.
bool Plain(const std::string& s) {
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

std::vector<pid_t> children;  // started openers not yet reaped
}  // namespace

std::string PercentEncode(const std::string& s, bool keepMarks, bool upperHex) {
    const char* hex = upperHex ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(s.size() * 3);
    // Unsigned, so a byte above 0x7F cannot give a negative index into `hex`: 0xC3 takes hex[12]
    // and hex[3], "%C3".
    for (unsigned char c : s) {
        const bool mark = c == '-' || c == '.' || c == '_' || c == '~';
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (keepMarks && mark)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool HostOpener::IsWebLink(const std::string& url) {
    if (url.empty() || !Plain(url)) return false;
    for (const char* scheme : {"http://", "https://"}) {
        if (!StartsWithNoCase(url, scheme)) continue;
        const size_t host = std::char_traits<char>::length(scheme);
        return url.size() > host && url[host] != '/' && url[host] != '?' && url[host] != '#';
    }
    return false;
}

bool HostOpener::OpenUrl(const std::string& url) {
    if (!IsWebLink(url)) {
        Outlog::Warn("address refused: not an http or https link");
        return false;
    }
    Record({Kind::Browser, url, ""});
    Launch(url);
    return true;
}

bool HostOpener::OpenMail(const std::string& mailto) {
    if (!StartsWithNoCase(mailto, "mailto:") || mailto.size() <= 7 || !Plain(mailto)) return false;
    Record({Kind::Mail, mailto, ""});
    Launch(mailto);
    return true;
}

void HostOpener::Share(const std::string& imagePath, const std::string& link, const std::string& title) {
    Record({Kind::Share, imagePath, link + "\n" + title});
}

void HostOpener::HideInput() { Record({Kind::HideInput, "", ""}); }

std::vector<std::string> HostOpener::Urls() {
    std::vector<std::string> out;
    for (const Opened& o : opened)
        if (o.kind == Kind::Browser) out.push_back(o.target);
    return out;
}

void HostOpener::Record(Opened o) {
    // A long-running client must not grow this without end.
    if (opened.size() >= 256) opened.erase(opened.begin());
    opened.push_back(std::move(o));
    // The hook gets a reference into `opened`, so it must not clear or add records while still
    // reading it.
    if (onOpen) onOpen(opened.back());
}

void HostOpener::Launch(const std::string& target) {
    if (!launch) return;
    // An argument vector, no shell: the address cannot become a command.
    const char* argv[] = {"xdg-open", target.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        Outlog::Warn("no browser on this host");
        return;
    }
    children.push_back(pid);
    // waitpid answers 0 while the child still runs, and it stays listed; a reaped child or an
    // error drops it.
    for (auto it = children.begin(); it != children.end();)
        it = waitpid(*it, nullptr, WNOHANG) != 0 ? children.erase(it) : it + 1;
}
