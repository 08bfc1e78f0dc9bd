#pragma once
// The version check of a login pass: fetches the version document, updates
// changed resource files, sets the lobby and push addresses, then runs the
// completion action. The version service client plugs in through `runner`;
// without one the check finds nothing to update and completes at once.
#include <functional>
#include <string>

class CheckVersion {
public:
    explicit CheckVersion(std::function<void()> onDone);
    void Start();
    // The version document named these servers.
    void Succeed(const std::string& lobbyAddress, const std::string& pushAddress);
    // The version service reports maintenance: "Warning" dialog, restart on its button.
    void Maintenance();

    static inline std::function<void(CheckVersion&)> runner;
    bool finished = false;

private:
    std::function<void()> onDone_;
};
