/*
 * Connects the host's hooks to one line printer, or clears them all when `print` is empty.
 * Notification, activity and voice texts go straight through; tracker names and opener records are
 * worded here first. Each hook holds its own copy of `print`, so whatever the printer refers to
 * must live until the hooks are replaced or cleared.
 */
#include "platform/host/HostTrace.h"

#include <utility>

#include "platform/analytics/TrellumSDK.h"
#include "platform/host/HostActivity.h"
#include "platform/host/HostNotify.h"
#include "platform/host/HostOpener.h"
#include "platform/host/HostVoice.h"

void HostTrace::Install(std::function<void(const std::string&)> print) {
    if (!print) {
        HostNotify::trace = nullptr;
        HostActivity::trace = nullptr;
        HostOpener::onOpen = nullptr;
        TrellumSDK::trace = nullptr;
        HostVoice::trace = nullptr;
        return;
    }
    HostNotify::trace = print;
    HostActivity::trace = print;
    HostVoice::trace = print;
    TrellumSDK::trace = [print](const std::string& name) { print("tracker " + name); };
    HostOpener::onOpen = [print](const HostOpener::Opened& o) {
        switch (o.kind) {
        case HostOpener::Kind::Browser: print("browser " + o.target); break;
        case HostOpener::Kind::Mail: print("mail " + o.target); break;
        case HostOpener::Kind::Share: {
            // The record's text is the link, then the share sheet's title after a newline.
            const size_t nl = o.text.find('\n');
            // Without a newline `nl` is npos, so the whole text is the link and the title stays
            // empty.
            const std::string link = o.text.substr(0, nl);
            const std::string title = nl == std::string::npos ? std::string() : o.text.substr(nl + 1);
            print("share " + (o.target.empty() ? std::string("(no picture)") : o.target) + " " + link + " \"" + title +
                  "\"");
            break;
        }
        case HostOpener::Kind::HideInput: print("input hidden"); break;
        }
    };
}
