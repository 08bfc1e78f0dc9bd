#pragma once
// The battle's chat log: it sends the own player's typed text through the
// battle link, records the messages and leave notices the server relays, and
// hands each new message to the one display bound at a time (the HUD's
// during the battle, the score board's after it).
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "proto/all_msg.pb.h"

namespace widgets { class InputField; }

class BattleChatRoom {
public:
    static constexpr int CHAT_CAPACITY = 100;
    // The log keeps its newest lines up to this many.
    static constexpr size_t MAX_CHATS = 500;

    explicit BattleChatRoom(uint32_t id) : pid(id) {}

    std::deque<std::string> allChats;
    std::vector<uint32_t> leavePlayerIds;
    engine::Ref<widgets::InputField> input;
    bool replaced = false;
    uint32_t pid = 0;
    std::function<void(uint32_t, const std::string&)> showCurrentMsg;

    void InputAgent(widgets::InputField* msgInput, std::function<void(uint32_t, const std::string&)> showCurrentMsgCallback);
    void SendMsg(engine::GameObject* obj, bool selected);
    void AddChat(const all_msg::PB_WS_ChatMsg& msg);
    void AddLeaveMsg(const all_msg::PB_WS_PlayerLeave& msg);
    // The player came back into the battle: no longer among those who left.
    void RemoveLeavePlayer(uint32_t id);
    std::string GetLastChat() const { return allChats.empty() ? std::string() : allChats.back(); }
    const std::vector<uint32_t>& GetLeavePlayerIds() const { return leavePlayerIds; }

private:
    void Log(std::string line);
    // The bound input may outlive the room: its handler checks this first.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
