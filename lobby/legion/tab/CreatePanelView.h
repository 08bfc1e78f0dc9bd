#pragma once
// The legion tab's creation form: name, description, region, join policy,
// trophy requirement and inactivity limit; `createRef` tells the tab whether
// the form may be sent (0 complete, 1 no name, 2 banned words in the
// description, 3 banned words in the name).
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "widgets/InputField.h"
#include "widgets/Label.h"

struct ResponsePackage;

class CreatePanelView : public engine::Component {
public:
    using Reply = std::function<void(std::shared_ptr<ResponsePackage>)>;
    static constexpr int AFK_MIN = 1, AFK_MAX = 12;

    engine::Ref<widgets::InputField> nameInput, descInput;
    engine::Ref<widgets::Label> typeLabel, requiredLabel, afkLabel;
    int createRef = 1;
    int clanPub = 0;      // join policy: 0 open, 1 invite only, 2 closed
    int trophiesReq = 0;
    int afk = 3;          // days
    std::string location = "Global";
    Reply onCreated;

    void Deserialize(const engine::Fields& f) override;
    void InitView(Reply created);
    void RefreshView();
    void Create();
    void OpenLocationSelect() {}
    void clanPubRed() { clanPub = (clanPub + 2) % 3; }
    void clanPubPlus() { clanPub = (clanPub + 1) % 3; }
    void trophiesReqRed();
    void trophiesReqPlus();
    void afkRed();
    void afkPlus();
};
