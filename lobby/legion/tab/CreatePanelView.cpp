/*
 * Judges the creation form's texts, keeps its numbers in range and sends the request. RefreshView
 * turns the two text fields into createRef, and Create runs it again before sending. The reply
 * reaches the callback given to InitView only when it reports success.
 */
#include "lobby/legion/tab/CreatePanelView.h"

#include <algorithm>

#include "core/TextTool.h"
#include "engine/Registry.h"
#include "lobby/service/OutsiderIO.h"
#include "lobby/service/PlayerSession.h"
#include "lobby/service/ResponsePackage.h"

namespace {
constexpr int TROPHY_STEP = 100;
constexpr int TROPHY_MAX = 6000;

// The verdict is the filter's flag; the filtered text is dropped, so the fields keep what the
// player typed.
bool Banned(const std::string& text) {
    if (text.empty()) return false;
    bool replaced = false;
    TextTool::Instance().Filter(text, replaced);
    return replaced;
}
}  // namespace

void CreatePanelView::Deserialize(const engine::Fields& f) {
    f.GetRef("nameInput", nameInput);
    f.GetRef("descInput", descInput);
    f.GetRef("typeLabel", typeLabel);
    f.GetRef("requiredLabel", requiredLabel);
    f.GetRef("afkLabel", afkLabel);
}

void CreatePanelView::InitView(Reply created) {
    onCreated = std::move(created);
    RefreshView();
}

void CreatePanelView::RefreshView() {
    const std::string name = nameInput ? nameInput->value() : std::string();
    const std::string desc = descInput ? descInput->value() : std::string();
    // The first match wins: with banned words in both texts the result is 2, and 3 appears only
    // once the description passes.
    if (name.empty()) createRef = 1;
    else if (Banned(desc)) createRef = 2;
    else if (Banned(name)) createRef = 3;
    else createRef = 0;
}

void CreatePanelView::Create() {
    auto me = PlayerSession::Profile();
    // Judged again because the text may have changed since the last refresh. A result of 0 also
    // proves nameInput is there, which the call below relies on.
    RefreshView();
    if (!me || createRef != 0) return;
    engine::Ref<CreatePanelView> self(this);
    OutsiderIO::CreateClanMsg(
        [self](std::shared_ptr<ResponsePackage> p) {
            if (!self || !p || !self->onCreated) return;
            // An absent or non-boolean flag counts as failure.
            const auto* ok = (*p)["success"];
            if (ok && ok->is_boolean() && ok->get<bool>()) self->onCreated(p);
        },
        afk, me->id, nameInput->value(), descInput ? descInput->value() : std::string(), location, trophiesReq,
        clanPub);
}

void CreatePanelView::trophiesReqRed() { trophiesReq = std::max(0, trophiesReq - TROPHY_STEP); }
void CreatePanelView::trophiesReqPlus() { trophiesReq = std::min(TROPHY_MAX, trophiesReq + TROPHY_STEP); }
void CreatePanelView::afkRed() { afk = std::max(AFK_MIN, afk - 1); }
void CreatePanelView::afkPlus() { afk = std::min(AFK_MAX, afk + 1); }
