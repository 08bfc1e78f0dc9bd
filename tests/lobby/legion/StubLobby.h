#pragma once
// The lobby transport answered by the test: every request waits with its
// path and members until the test replies to it (or never does).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "session/HttpConnection.h"

struct StubLobby {
    struct Sent {
        std::string path;
        nlohmann::json params;
        HttpConnection::Reply done;
    };
    std::vector<Sent> sent;

    void Install() {
        HttpConnection::DestroyInstance();
        HttpConnection::transport = [this](const std::string& path, const nlohmann::json& params,
                                           HttpConnection::Reply done) {
            sent.push_back({path, params, std::move(done)});
        };
        HttpConnection::Instance().Init();
    }
    void Remove() {
        HttpConnection::transport = nullptr;
        HttpConnection::DestroyInstance();
    }
    void Pump() {
        for (int i = 0; i < 3; ++i) HttpConnection::Instance().Update();
    }
    int Count(const std::string& path) const {
        int n = 0;
        for (const auto& s : sent) n += s.path == path;
        return n;
    }
    // Answers the oldest waiting request of the path (a "ts" is added when missing).
    bool Reply(const std::string& path, nlohmann::json reply) {
        Pump();
        for (auto& s : sent)
            if (s.path == path && s.done) {
                auto done = std::move(s.done);
                s.done = nullptr;
                if (!reply.contains("ts")) reply["ts"] = 1;
                done(nlohmann::ordered_json(reply));
                Pump();
                return true;
            }
        ADD_FAILURE() << "no " << path << " waits";
        return false;
    }
};
