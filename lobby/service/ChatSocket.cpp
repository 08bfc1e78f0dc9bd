/*
 * Keeps one program-wide connection flag and two lists of named listeners, and calls the listeners
 * synchronously, in list order, when an event or a state change is delivered.
 */
#include "lobby/service/ChatSocket.h"

#include "core/Outlog.h"

void ChatSocket::Init(const std::string& addr) {
    address = addr;
    if (created) return;  // later calls only remember the address
    created = true;
    connected = !addr.empty();
}

void ChatSocket::Close() {
    if (!created) return;
    connected = false;
}

void ChatSocket::AddStateListenner(const std::string& name, std::function<void(bool)> listener) {
    // Replacing moves the name to the end of the list, so it is then called last.
    std::erase_if(stateListeners, [&](const StateListener& l) { return l.name == name; });
    stateListeners.push_back({name, std::move(listener)});
}

void ChatSocket::AddNewMsgListenner(const std::string& name,
                                    std::function<void(const ChatEvent&)> listener) {
    std::erase_if(msgListeners, [&](const MsgListener& l) { return l.name == name; });
    msgListeners.push_back({name, std::move(listener)});
}

void ChatSocket::SendMsg(const std::string& event, const nlohmann::json& payload) {
    (void)payload;
    if (!connected) Outlog::Warn("ChatSocket send Msg ERROR... " + event);
}

void ChatSocket::Deliver(const ChatEvent& event) {
    // A listener may add or replace listeners while it runs; looping over a copy keeps the
    // iteration valid, and a newcomer first hears the next event.
    auto copy = msgListeners;
    for (auto& l : copy) l.fn(event);
}

void ChatSocket::DeliverState(bool on) {
    // Set before the calls, so listeners that read the flag see the new state.
    connected = on;
    auto copy = stateListeners;
    for (auto& l : copy) l.fn(on);
}

void ChatSocket::ResetForTests() {
    address.clear();
    created = false;
    connected = false;
    stateListeners.clear();
    msgListeners.clear();
}
