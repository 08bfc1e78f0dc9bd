/*
 * Collects four digits on a keypad and hands them as text to one callback, for creating or for
 * joining a room. Each Show sets its own callback, clears the other one and runs Begin, which
 * resets the cells and binds the keys. Presses fill listNum from the left through nowIndex,
 * RefreshInput redraws the cells from it, and Confirm closes the pop before it calls back.
 */
#include "lobby/match/PasswordPop.h"

#include <algorithm>

#include "lobby/match/MatchUi.h"
#include "engine/Registry.h"
#include "ui/LocalizedLabel.h"
#include "ui/UIServices.h"
#include "widgets/EventTrigger.h"
#include "widgets/Label.h"

using namespace match_ui;

void PasswordPop::Deserialize(const engine::Fields& f) { f.Read(*this); }

PasswordPop* PasswordPop::Open(engine::GameObject* parent) {
    return MakePop<PasswordPop>(TEMPLATE, parent);
}

void PasswordPop::Show(MasterControlBase* mc, std::function<void(const std::string&)> create) {
    showCreateRoomCallback = std::move(create);
    showJoinRoomCallback = nullptr;
    roomId.clear();
    Begin(mc, true);
}

void PasswordPop::Show(MasterControlBase* mc, const std::string& room,
                       std::function<void(const std::string&, const std::string&)> join) {
    showJoinRoomCallback = std::move(join);
    showCreateRoomCallback = nullptr;
    roomId = room;
    Begin(mc, false);
}

void PasswordPop::Begin(MasterControlBase* mc, bool createMode) {
    SetMasterControl(mc, 2);
    nowIndex = 0;
    listNum.fill(NO_INPUT);
    Key(labelTitle.get(), "ROOM_PASSWORD");
    Key(Child(btnCreate.get(), "LabelBN"), "Create");
    Key(Child(btnJoin.get(), "LabelBN"), "Join");
    if (btnCreate) btnCreate->SetActive(createMode);
    if (btnJoin) btnJoin->SetActive(!createMode);
    engine::Ref<PasswordPop> self(this);
    // Keys 1 to 9, then 0 on the tenth.
    for (int i = 0; gridNum && i < gridNum->transform().childCount(); ++i) {
        engine::GameObject& key = gridNum->transform().GetChild(i)->gameObject();
        const int digit = (i + 1) % 10;
        Plain(Child(&key, "LabelNum"), std::to_string(digit));
        Bind(&key, [self, digit] { if (self) self->PressDigit(digit); });
    }
    Bind(btnDelete.get(), [self] { if (self) self->PressDelete(); });
    Bind(btnCreate.get(), [self] { if (self) self->Confirm(); });
    Bind(btnJoin.get(), [self] { if (self) self->Confirm(); });
    Bind(btnClose.get(), [self] { if (self) self->Close(); });
    BindPress(btnHide.get(), [self] { if (self) self->Close(); });
    RefreshInput();
    PopAnimation();
}

// nowIndex is the next cell to fill and runs from 0 to 4; at 4 a further digit is dropped, so
// typing 12345 leaves 1234.
void PasswordPop::PressDigit(int digit) {
    if (nowIndex >= DIGITS || digit < 0 || digit > 9) return;
    listNum[static_cast<size_t>(nowIndex)] = digit;
    RefreshInput();
    ++nowIndex;
}

// Steps back one cell and opens it: after three digits nowIndex goes from 3 to 2 and cell 2 is
// cleared. The clamp holds the index at 0 when nothing is typed.
void PasswordPop::PressDelete() {
    nowIndex = std::clamp(nowIndex - 1, 0, DIGITS - 1);
    listNum[static_cast<size_t>(nowIndex)] = NO_INPUT;
    RefreshInput();
}

// One open cell makes the whole result empty, so callers get four characters or none. Building
// text and not a number keeps leading zeros: 0, 0, 4, 2 gives 0042.
std::string PasswordPop::Code() const {
    std::string code;
    for (int d : listNum) {
        if (d == NO_INPUT) return {};
        code += static_cast<char>('0' + d);
    }
    return code;
}

void PasswordPop::RefreshInput() {
    for (int i = 0; gridInput && i < gridInput->transform().childCount() && i < DIGITS; ++i) {
        const int d = listNum[static_cast<size_t>(i)];
        Plain(Child(&gridInput->transform().GetChild(i)->gameObject(), "LabelInput"),
              d == NO_INPUT ? std::string() : std::to_string(d));
    }
}

void PasswordPop::Confirm() {
    const std::string code = Code();
    if (code.empty()) {
        ShowLabelWarn("ROOM_PASSWORD_TIPS", {});
        return;
    }
    // Taken before the close: the callbacks go with the keypad.
    auto create = std::move(showCreateRoomCallback);
    auto join = std::move(showJoinRoomCallback);
    const std::string room = roomId;
    listNum.fill(NO_INPUT);
    Close();
    if (create) create(code);
    else if (join) join(room, code);
}

// The pending check lets a second close pass without asking for the destruction twice.
void PasswordPop::Close() {
    if (!gameObject().destroyPending()) engine::Destroy(&gameObject());
}

void PasswordPop::BackClick() { Close(); }
