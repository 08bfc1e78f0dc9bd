/*
 * Asks for the legion list once, when the popup is shown, keeps the reply in challengeLegions and
 * draws it through a few recycled row objects. The buttons belong to the row objects, so a press
 * first asks the wrap list which index its row shows and then reads the vector. Replies reach the
 * popup through an engine::Ref that is tested before use, because the popup can be closed while a
 * request is out. A successful removal edits the vector, stores the remaining ids and redraws
 * without a new list request.
 */
#include "lobby/match/SelectChallengePop.h"

#include "core/KeelhornFileMgr.h"
#include "engine/Registry.h"
#include "lobby/match/MatchUi.h"
#include "core/TextTool.h"
#include "session/JobAdapter.h"
#include "session/LobbyMarks.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "widgets/Label.h"
#include "session/PlayerSession.h"
#include "ui/LocalizedLabel.h"
#include "ui/WrapList.h"
#include "ui/UIServices.h"
#include "widgets/EventTrigger.h"
#include "widgets/Grid.h"
#include "widgets/Label.h"
#include "widgets/ScrollView.h"
#include "widgets/Sprite.h"

using namespace match_ui;

void SelectChallengePop::Deserialize(const engine::Fields& f) { f.Read(*this); }

SelectChallengePop* SelectChallengePop::Open(engine::GameObject* parent) {
    return MakePop<SelectChallengePop>(TEMPLATE, parent);
}

void SelectChallengePop::Show(MasterControlBase* mc, std::function<void()> onCreated) {
    SetMasterControl(mc, 1);
    createRoomCallback = std::move(onCreated);
    SelectChallengePopMarks::challengeListRefresh = false;
    KeelhornFileMgr::Instance().SaveChallengListRefresh(false);
    Key(labelTitle.get(), "CHALLENGE_LIST");
    Key(labelEmpty.get(), "CHALLENGE_LIST_EMPTY");
    // Stays hidden until Fill knows the count, so a list still loading doesn't read as an empty
    // one.
    Shown(labelEmpty.get(), false);
    engine::Ref<SelectChallengePop> self(this);
    Bind(btnClose.get(), [self] { if (self) self->Close(); });
    BindPress(btnHide.get(), [self] { if (self) self->Close(); });
    PopAnimation();
    Shown(itemLoading.get(), true);
    Player* me = PlayerSession::player.get();
    if (!me) return;
    OutsiderIO::ListChallengesMsg([self](std::shared_ptr<ChallengeRes> res) {
        SelectChallengePop* p = self.get();
        if (!p || !res || !res->success) return;
        Shown(p->itemLoading.get(), false);
        p->challengeLegions = res->clans;
        p->StoreSeen();
        p->Fill();
    }, me->id);
}

// Runs after the load and after a removal, so the saved ids follow the list in memory, an empty
// list included.
void SelectChallengePop::StoreSeen() {
    std::vector<std::string> ids;
    for (const ClanInfo& c : challengeLegions) ids.push_back(c.id);
    KeelhornFileMgr::Instance().SaveChallengListInfo(ids);
}

void SelectChallengePop::Fill() {
    engine::GameObject* g = grid.get();
    auto* wrap = g ? g->GetComponent<WrapList>() : nullptr;
    if (!wrap) return;
    engine::Transform& t = g->transform();
    // 23 legions give 10 row objects, 4 give 4, and an empty list removes them all.
    const int want = std::min(static_cast<int>(challengeLegions.size()), WRAP_ITEM_NUM);
    // Read before rows are made, since afterwards the count no longer tells a first fill from a
    // refill. A refill skips the scroll reset below, so removing a legion doesn't throw the player
    // back to the top.
    const bool fresh = t.childCount() == 0;
    // Ten item objects at most, handed to the legions as the list scrolls;
    // below ten legions they shrink with the list.
    while (t.childCount() > want) engine::DestroyImmediate(&t.GetChild(t.childCount() - 1)->gameObject());
    while (t.childCount() < want) {
        engine::GameObject* item = Make(ITEM, g);
        // Without this break a failed creation would loop forever, as the child count would never
        // reach the target.
        if (!item) break;
        // The new item is already a child of the grid, so the third one gets row 2. Shrinking
        // takes items from the end, which keeps the row numbers bound to the remaining ones valid.
        const int row = t.childCount() - 1;
        item->name = std::to_string(row);
        BindItem(item, row);
    }
    engine::Ref<SelectChallengePop> self(this);
    // The vector is read at call time, so an index from before a removal may lie past its end and
    // is checked here.
    wrap->onFill = [self](engine::GameObject* item, int k) {
        SelectChallengePop* p = self.get();
        if (p && k >= 0 && k < static_cast<int>(p->challengeLegions.size()))
            p->FillItem(item, p->challengeLegions[static_cast<size_t>(k)]);
    };
    if (fresh)
        if (auto* view = g->GetComponentInParent<widgets::ScrollView>()) view->ResetPosition();
    wrap->SetLength(static_cast<int>(challengeLegions.size()));
    wrap->Relayout();
    Shown(labelEmpty.get(), challengeLegions.empty());
}

// Turns a row object into a list entry: after scrolling, row 2 may stand for legion 12. The
// pointer leads into challengeLegions and holds only until that vector changes, so callers copy
// what they need before any request.
const ClanInfo* SelectChallengePop::ShownBy(int row) const {
    auto* wrap = grid ? grid->GetComponent<WrapList>() : nullptr;
    const int k = wrap ? wrap->ShownAt(row) : -1;
    return k >= 0 && k < static_cast<int>(challengeLegions.size()) ? &challengeLegions[static_cast<size_t>(k)] : nullptr;
}

void SelectChallengePop::FillItem(engine::GameObject* item, const ClanInfo& c) {
    SpriteOf(Child(item, "SpriteRegion"), c.region);
    AsWritten(Child(item, "LabelClan"), c.name);
    Key(Child(item, "BtnDelete/LabelBN"), "MAIL_DELETE");
    Key(Child(item, "BtnChallenge/LabelBN"), "CHALLENGE");
}

// Bound once per item object: a press acts on the legion the object shows then.
void SelectChallengePop::BindItem(engine::GameObject* item, int row) {
    engine::Ref<SelectChallengePop> self(this);
    Bind(Child(item, "BtnDelete"), [self, row] {
        SelectChallengePop* p = self.get();
        Player* me = PlayerSession::player.get();
        const ClanInfo* c = p ? p->ShownBy(row) : nullptr;
        if (!p || !me || !c) return;
        if (!JobAdapter::Instance().AllowSetting(me->job)) {
            TextTool::Instance().ShowWarnTip(nullptr, "No permission", {});
            return;
        }
        if (c->id.empty()) return;
        // Copies, because the list may change before the question is answered; the removal must
        // name the legion that was pressed.
        const std::string id = c->id, name = c->name;
        p->selectLegionId = id;
        p->selectLegionName = name;
        // The question is marked up: another legion's name stands in it as written.
        MasterSeam::ShowConfirm("MAIL_DELETE",
                                UIServices::Format(UIServices::Translate("CHALLENGE_REMOVE_TIPS"), {widgets::Label::EscapeSymbols(name)}), [self, id] {
            Player* m = PlayerSession::player.get();
            if (!m) return;
            OutsiderIO::RemoveChallengeMsg([self, id](std::shared_ptr<ChallengeRes> res) {
                SelectChallengePop* q = self.get();
                if (!q) return;
                // A missing reply counts as a failure too: the popup closes and the list is not
                // edited.
                if (!res || !res->success) {
                    q->Close();
                    return;
                }
                q->Removed(id);
            }, m->id, id);
        });
    });
    Bind(Child(item, "BtnChallenge"), [self, row] {
        SelectChallengePop* p = self.get();
        Player* me = PlayerSession::player.get();
        const ClanInfo* c = p ? p->ShownBy(row) : nullptr;
        if (!p || !me || !c || c->id.empty()) return;
        const std::string id = c->id;
        p->selectLegionId = id;
        OutsiderIO::CreateChallengeRoomMsg([self](std::shared_ptr<RoomIdRes> res) {
            SelectChallengePop* q = self.get();
            Player* m = PlayerSession::player.get();
            // Copied out of the popup before Close destroys it, and called last, when the player
            // already carries the new room id and team mode. If the popup is gone by then, the
            // room is still stored on the player but no callback runs.
            std::function<void()> entered;
            if (res && res->success && m) {
                m->roomId = res->roomId;
                m->teamMode = res->teamMode;
                if (q) entered = q->createRoomCallback;
            }
            if (q) q->Close();
            if (entered) entered();
        }, me->id, id);
    });
}

void SelectChallengePop::Removed(const std::string& id) {
    for (auto it = challengeLegions.begin(); it != challengeLegions.end(); ++it)
        if (it->id == id) {
            // The erase invalidates the iterator, so the loop has to end here; one entry goes at
            // most.
            challengeLegions.erase(it);
            break;
        }
    StoreSeen();
    Fill();
}

// The buttons, the back key and late replies can all end here, so a popup already waiting for
// destruction is left alone.
void SelectChallengePop::Close() {
    if (!gameObject().destroyPending()) engine::Destroy(&gameObject());
}
