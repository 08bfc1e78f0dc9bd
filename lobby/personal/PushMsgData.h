#pragma once
// Queues of lobby pushes (donations, online notices, team battles, kicks,
// joins); the push socket's new-message listener registered at login.
#include <deque>
#include <string>

#include "lobby/service/ChatSocket.h"

class PushMsgData {
public:
    PushMsgData() = delete;
    static void Init() {
        received.clear();
        ++initCalls;
    }
    static void AddNewMsg(const ChatEvent& event) { received.push_back(event); }

    static inline std::deque<ChatEvent> received;
    static inline int initCalls = 0;
};
