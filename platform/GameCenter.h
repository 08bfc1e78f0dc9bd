#pragma once
// Game-centre sign-in: keeps the signed-in player id and hands it to the
// game. This platform's sign-in step is empty, so no id arrives from Login.
#include <functional>
#include <string>

#include "core/Outlog.h"

class GameCenter {
public:
    explicit GameCenter(std::function<void(const std::string&)> authFinished)
        : authFinished_(std::move(authFinished)) {}
    void Login() {}
    const std::string& GetGCID() const { return GCID; }
    // The sign-in's result: a failure changes nothing; a success keeps the id and reports it.
    void OnAuthFinished(bool success, const std::string& playerId) {
        if (!success) {
            Outlog::Debug("OnAuthFinished fail");
            return;
        }
        GCID = playerId;
        if (authFinished_) authFinished_(GCID);
    }
    void OnSign() {}
    void OnDis() {}

private:
    std::function<void(const std::string&)> authFinished_;
    std::string GCID;
};
