#pragma once
// A lobby pop-up whose own screen is not drawn yet: opened from its template
// by name like any pop-up, it registers at its level, records the call that
// opened it (StandInLog: the call, "LimitPop::Show", with a short text of the
// arguments) and runs its close action once when it goes, whichever way it is
// closed: its "BtnClose", the back key, or the page under it going. Its
// template is as a rule the shared "OutsiderPrefab/StandInPop" under the
// pop-up's own template name; the class it stands for is the call's.
#include <functional>
#include <string>

#include "ui/BasePop.h"
#include "ui/XUIManage.h"

class StandInPop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/StandInPop";

    std::string popName;  // the class it stands for, "LimitPop"...
    std::string call;     // what opened it, as recorded
    std::string detail;
    std::function<void()> onClose;

    void OnDestroy() override;
    void BackClick() override { Close(); }

    // Registers at `level` (0: none), records the call ("Class::Method") with
    // the detail, shows the class name and binds "BtnClose".
    void Show(MasterControlBase* root, int level, const std::string& call, const std::string& detail,
              std::function<void()> onClose = {});
    void Close();

    // Creates the template under the parent and shows it; null when the
    // template cannot be made (nothing is recorded then, onClose runs at once).
    static StandInPop* Open(const std::string& path, engine::Transform* parent, MasterControlBase* root, int level,
                            const std::string& call, const std::string& detail, std::function<void()> onClose = {});
    // The newest stand-in of that name on screen; null when none.
    static StandInPop* Find(const std::string& popName);
};
