#pragma once
// The lobby push socket. The Socket.IO client is not part of this build yet:
// the socket keeps its address and listeners, and the host or a test delivers
// events through Deliver.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct ChatEvent {
    std::string name;
    nlohmann::json payload;
};

class ChatSocket {
public:
    ChatSocket() = delete;
    static void Init(const std::string& address);
    static void Close();
    // A listener is never registered twice: one of the same name is replaced.
    static void AddStateListenner(const std::string& name, std::function<void(bool)> listener);
    static void AddNewMsgListenner(const std::string& name, std::function<void(const ChatEvent&)> listener);
    static void SendMsg(const std::string& event, const nlohmann::json& payload);

    static void Deliver(const ChatEvent& event);
    static void DeliverState(bool connected);

    static inline std::string address;
    static inline bool created = false;
    static inline bool connected = false;
    static void ResetForTests();

private:
    struct StateListener { std::string name; std::function<void(bool)> fn; };
    struct MsgListener { std::string name; std::function<void(const ChatEvent&)> fn; };
    static inline std::vector<StateListener> stateListeners;
    static inline std::vector<MsgListener> msgListeners;
};
