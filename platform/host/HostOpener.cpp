#include "platform/host/HostOpener.h"

namespace {
bool StartsWith(const std::string& s, const char* head) { return s.rfind(head, 0) == 0; }
}  // namespace

std::string EscapeUri(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size() * 3);
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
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
    return (StartsWith(url, "https://") && url.size() > 8) || (StartsWith(url, "http://") && url.size() > 7);
}

bool HostOpener::OpenUrl(const std::string& url) {
    if (!IsWebLink(url)) return false;
    Record({Kind::Browser, url, ""});
    return true;
}

bool HostOpener::OpenMail(const std::string& mailto) {
    if (!StartsWith(mailto, "mailto:") || mailto.size() <= 7) return false;
    Record({Kind::Mail, mailto, ""});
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
    if (onOpen) onOpen(opened.back());
}
