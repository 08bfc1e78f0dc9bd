/*
 * Selecting the bound input field only resets the masked-word flag; losing the selection filters
 * the typed text, trims it and sends it. Sending adds nothing to the log: lines enter it through
 * AddChat and AddLeaveMsg, which first look the player up by id and drop the message, with a debug
 * note, when the id is unknown.
 */
#include "battle/hud/BattleChatRoom.h"

#include <algorithm>

#include "battle/protocol/BatNet.h"
#include "battle/protocol/ReadyGameData.h"
#include "core/Outlog.h"
#include "core/TextTool.h"
#include "widgets/All.h"
#include "widgets/All.h"

namespace {
// Takes the name from the prepare info when that carries user data, and otherwise falls back to
// the static info.
std::string Nickname(const all_msg::PB_WS_SC_PlayerInfo& info) {
    return info.has_prepare_info() && info.prepare_info().has_user_data() ? info.prepare_info().user_data().nickname()
                                                                          : info.static_info().user_data().nickname();
}
}  // namespace

void BattleChatRoom::Log(std::string line) {
    allChats.push_back(std::move(line));
    while (allChats.size() > MAX_CHATS) allChats.pop_front();
}

// Passing null just unbinds: the old handler is cleared and the new callback is still stored.
void BattleChatRoom::InputAgent(widgets::InputField* msgInput, std::function<void(uint32_t, const std::string&)> cb) {
    // The previous input no longer sends to this room.
    if (auto* old = input.get())
        if (auto* l = old->gameObject().GetComponent<widgets::EventListener>()) l->onSelect = nullptr;
    input = msgInput;
    showCurrentMsg = std::move(cb);
    if (!msgInput) return;
    auto* l = widgets::EventListener::Get(&msgInput->gameObject());
    if (!l) l = msgInput->gameObject().AddComponent<widgets::EventListener>();
    std::weak_ptr<int> alive = life_;
    // The lambda holds a raw this, so the weak pointer to life_ must be checked before SendMsg
    // touches any member.
    l->onSelect = [this, alive](engine::GameObject* obj, bool selected) {
        if (!alive.expired()) SendMsg(obj, selected);
    };
}

void BattleChatRoom::SendMsg(engine::GameObject*, bool selected) {
    if (selected) {
        replaced = false;
        return;
    }
    auto* in = input.get();
    if (!in) return;
    bool masked = false;
    const std::string filtered = TextTool::Instance().Filter(in->value(), masked);
    // Stays set until the field is selected again, so others can tell that the last text was
    // altered.
    replaced = masked;
    const std::string text = TextTool::TrimBlank(filtered);
    in->SetValue(text);
    // Text that is blank after filtering leaves the field cleaned up but sends nothing.
    if (text.empty()) return;
    in->SetValue("");
    BatNet::Instance().SendMsg(pid, text);
}

void BattleChatRoom::AddChat(const all_msg::PB_WS_ChatMsg& msg) {
    auto info = ReadyGameData::GetPlayerInfoById(msg.player_id());
    if (!info) {
        Outlog::Debug("battleChatRoom addChat Exception : not found chat player the ID is " + std::to_string(msg.player_id()));
        return;
    }
    Log(Nickname(*info) + " : " + msg.msg());
    if (showCurrentMsg) showCurrentMsg(msg.player_id(), msg.msg());
}

void BattleChatRoom::AddLeaveMsg(const all_msg::PB_WS_PlayerLeave& msg) {
    auto info = ReadyGameData::GetPlayerInfoById(msg.player_id());
    if (!info) {
        Outlog::Debug("battleChatRoom addChat Exception : not found chat player the ID is " + std::to_string(msg.player_id()));
        return;
    }
    const std::string nick = Nickname(*info);
    Outlog::Debug("========================== PLAYER IS LEAVE :" + nick);
    Log("系统:" + nick + "离开了。");
    // A player who leaves twice gets two log lines but stays in the id list once.
    for (uint32_t id : leavePlayerIds)
        if (id == msg.player_id()) return;
    leavePlayerIds.push_back(msg.player_id());
}

void BattleChatRoom::RemoveLeavePlayer(uint32_t id) {
    leavePlayerIds.erase(std::remove(leavePlayerIds.begin(), leavePlayerIds.end(), id), leavePlayerIds.end());
}
