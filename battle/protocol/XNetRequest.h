#pragma once
// Sends a request and covers the screen with the loading overlay until the
// awaited reply type has been handled (or the link failed).
#include <algorithm>
#include <vector>

#include "battle/protocol/NetPacket.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

class XNetRequest {
public:
    static XNetRequest& instance();

    template <class T>
    static void Request(int requestType, int responseType, const T& msg, ServerType serverType = ServerType::Main) {
        instance()._Request(requestType, responseType, msg, serverType);
    }

    // Called with every handled message id; 1 and 2 (a failed or lost link)
    // end every wait.
    void OnMessageHandled(int msgId);

    bool IsWaiting() const { return !mWaitResponseTypes.empty(); }

    XNetRequest* _instance = nullptr;
    std::vector<int> mWaitResponseTypes;
    engine::Ref<engine::GameObject> mLocker;
    engine::Ref<engine::GameObject> mLoadingUI;

private:
    template <class T>
    void _Request(int requestType, int responseType, const T& msg, ServerType serverType) {
        Lock();
        mWaitResponseTypes.push_back(responseType);
        try {
            NetPacket::BuildAndSend(static_cast<std::uint16_t>(requestType), msg, serverType);
        } catch (const NetError& e) {
            Unsent(responseType, e.what());
        }
    }
    // Finds or makes the overlay and shows its loading indicator.
    void Lock();
    // A request that could not be built waits for nothing.
    void Unsent(int responseType, const char* why);
    void HideWhenIdle();
};
