#pragma once
// The base of every legion feed card: it takes its record (shared with the
// chat data, never copied), runs the card's own step on every fixed step,
// and removes the card once the chat data marks the record `destory`.
#include <functional>
#include <memory>

#include "engine/Component.h"
#include "engine/Object.h"
#include "session/records/SubRecords.h"
#include "ui/ButtonInterface.h"
#include "ui/MasterControlBase.h"
#include "widgets/Sprite.h"

class N_BaseBox : public ButtonInterface {
public:
    engine::Ref<widgets::Sprite> box;
    std::shared_ptr<BaseMsg> rawData;
    engine::Ref<MasterControlBase> masterControl;
    std::function<void()> remove;

    template <class V> void Visit(V& v) { v("box", box); }
    void Deserialize(const engine::Fields& f) override;

    virtual void Init(std::shared_ptr<BaseMsg> msg, std::function<void()> onRemove);
    virtual void N_FixedUpdate() {}
    void FixedUpdate() override;

    void SetMasterControl(MasterControlBase* mc) { masterControl = mc; }
    int GetBoxHeight() const;
    const std::shared_ptr<BaseMsg>& GetRawData() const { return rawData; }
};
