#pragma once
// The four-digit keypad of a protected custom room, for creating one or for
// joining one. It only checks that four digits were typed; whether they open
// the room is the lobby's answer to the join. The code is handed to the
// callback and never kept, shown beyond its cells, or logged.
#include <array>
#include <functional>
#include <string>

#include "ui/BasePop.h"
#include "ui/XUIManage.h"

class PasswordPop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopPassword";
    static constexpr int NO_INPUT = -1;
    static constexpr int DIGITS = 4;

    engine::Ref<engine::GameObject> labelTitle, gridNum, gridInput, btnDelete, btnClose, btnCreate, btnJoin, btnHide;
    std::array<int, DIGITS> listNum{NO_INPUT, NO_INPUT, NO_INPUT, NO_INPUT};
    int nowIndex = 0;
    std::function<void(const std::string&)> showCreateRoomCallback;
    std::function<void(const std::string&, const std::string&)> showJoinRoomCallback;
    std::string roomId;

    template <class V> void Visit(V& v) {
        v("labelTitle", labelTitle); v("gridNum", gridNum); v("gridInput", gridInput); v("btnDelete", btnDelete);
        v("btnClose", btnClose); v("btnCreate", btnCreate); v("btnJoin", btnJoin); v("btnHide", btnHide);
    }
    void Deserialize(const engine::Fields& f) override;
    std::string GetChildPoolName() override { return "PasswordPop"; }

    // Create mode.
    void Show(MasterControlBase* mc, std::function<void(const std::string&)> create);
    // Join mode for one room.
    void Show(MasterControlBase* mc, const std::string& room,
              std::function<void(const std::string&, const std::string&)> join);
    void BackClick() override;

    void PressDigit(int digit);
    void PressDelete();
    void Confirm();
    // The typed code, or empty while a position is still open.
    std::string Code() const;

    // The keypad made from its template under the parent; null when it cannot be made.
    static PasswordPop* Open(engine::GameObject* parent);

private:
    void Begin(MasterControlBase* mc, bool createMode);
    void RefreshInput();
    void Close();
};
