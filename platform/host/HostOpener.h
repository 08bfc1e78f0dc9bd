#pragma once
// The desktop host's stand-in for the phone's outside doors: the system
// browser, the mail client ("mailto:" links), the share sheet and the text
// entry. Each call is recorded in order, so the executable can print it and
// tests can read it; the browser and mail client are started only when
// `launch` is on (never in tests), without a shell and never waited on.
#include <functional>
#include <string>
#include <vector>

// Every byte outside the letters and digits (and, with `keepMarks`, "-._~")
// written as %XX in upper- or lower-case hex.
std::string PercentEncode(const std::string& s, bool keepMarks, bool upperHex);
// Every byte outside the unreserved URI characters written as %XX.
inline std::string EscapeUri(const std::string& s) { return PercentEncode(s, true, true); }

struct HostOpener {
    HostOpener() = delete;

    enum class Kind { Browser, Mail, Share, HideInput };
    struct Opened {
        Kind kind;
        std::string target;  // the address, the "mailto:" link, the shared picture
        std::string text;    // share: the link; the share dialog's title after a newline
    };

    // An address the browser may be given: http or https (any case) with a
    // host after the scheme, and no blank or control character anywhere.
    static bool IsWebLink(const std::string& url);
    // Opens a web page; anything but an http or https address (an empty one
    // too) opens nothing and answers false.
    static bool OpenUrl(const std::string& url);
    // Opens a "mailto:" link in the mail client; anything else opens nothing.
    static bool OpenMail(const std::string& mailto);
    static void Share(const std::string& imagePath, const std::string& link, const std::string& title);
    static void HideInput();

    static inline bool launch = false;
    static inline std::vector<Opened> opened;
    // Called after each record (the executable's print); empty: nothing.
    static inline std::function<void(const Opened&)> onOpen;
    // The web addresses among the records, in order.
    static std::vector<std::string> Urls();
    static void Clear() { opened.clear(); }

private:
    static void Record(Opened o);
    static void Launch(const std::string& target);
};
