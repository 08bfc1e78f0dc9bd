/*
 * Fills a drag list with legion boxes, either recommended by the lobby or found by the text in the
 * search field. InitView() and Search() empty the list, send a request and hand its answer to
 * UpdateBox(), which builds the boxes through GenerateBox(). Both draw their request number from
 * ask_, so an answer overtaken by a newer request of either kind is dropped. GenerateBox(),
 * Remove(), Replace() and Clear() must keep curLength() equal to the space the boxes in _boxes
 * take.
 */
#include "lobby/legion/older/ClanPanelView.h"

#include "engine/Registry.h"

#include <algorithm>

#include "engine/Resources.h"
#include "engine/Template.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "ui/NDragPanel.h"

void ClanPanelView::Deserialize(const engine::Fields& f) {
    NDragPanel::Deserialize(f);
    f.Read(*this);
}

// An empty key hides the label and leaves its old text in place; any other key shows it.
void ClanPanelView::Hint(const std::string& key) {
    if (!hintMsg) return;
    hintMsg->gameObject().SetActive(!key.empty());
    if (!key.empty()) hintMsg->SetText(key);
}

void ClanPanelView::InitView() {
    if (loadingbar) loadingbar->SetActive(true);
    Clear();
    Hint("");
    auto me = PlayerSession::Profile();
    if (!me) return;
    engine::Ref<ClanPanelView> self(this);
    // Taken before sending: if a search gets number 5 while request 4 is still out, the answer to
    // 4 no longer matches ask_ and changes nothing, not even the loading bar.
    const uint64_t ask = ++ask_;
    auto done = [self, ask](std::vector<ClanInfo> list) {
        if (self && self->ask_ == ask) self->UpdateBox(std::move(list));
    };
    // Without an answer the loading bar goes and the list stays as it is.
    auto lost = [self, ask] {
        if (self && self->ask_ == ask && self->loadingbar) self->loadingbar->SetActive(false);
    };
    OutsiderIO::ListClanMsg(done, me->id, me->score, me->region, lost);
}

void ClanPanelView::Search() {
    const std::string text = searchInput ? searchInput->value() : std::string();
    // An empty search field means the recommended list again.
    if (text.empty()) {
        InitView();
        return;
    }
    auto me = PlayerSession::Profile();
    if (!me) return;
    if (loadingbar) loadingbar->SetActive(true);
    Clear();
    Hint("");
    engine::Ref<ClanPanelView> self(this);
    const uint64_t ask = ++ask_;
    OutsiderIO::SearchClanMsg(
        [self, ask](std::vector<ClanInfo> list) {
            if (self && self->ask_ == ask) self->UpdateBox(std::move(list));
        },
        me->id, text, "GLOBAL", 1, 100, 0, false,
        [self, ask] {
            if (self && self->ask_ == ask && self->loadingbar) self->loadingbar->SetActive(false);
        });
}

void ClanPanelView::UpdateBox(std::vector<ClanInfo> records) {
    Clear();
    Hint("");
    if (records.empty()) {
        Hint("No Legion Recommend");
    } else {
        // Numbered before the boxes are built, because SetBox() receives the record with its idx.
        for (std::size_t i = 0; i < records.size(); ++i) records[i].idx = static_cast<int>(i);
        for (const ClanInfo& c : records)
            if (auto b = GenerateBox(c)) _boxes.push_back(b);
        // The content goes back to the top, or a new list would open at the scroll position of the
        // last one.
        engine::Vector3 p = content()->transform().localPosition();
        p.y = TopBound();
        content()->transform().SetLocalPosition(p);
        SetIsTop(true);
    }
    if (loadingbar) loadingbar->SetActive(false);
}

engine::Ref<ClanBox> ClanPanelView::GenerateBox(const ClanInfo& info) {
    if (clanBoxFab.empty()) return nullptr;
    auto t = engine::Resources::LoadTemplate(clanBoxFab);
    if (!t) return nullptr;
    engine::GameObject* go = t->Instantiate(&content()->transform());
    auto* box = go->GetComponent<ClanBox>();
    if (!box) {
        // A template without a ClanBox must not stay behind under the content as an object that
        // _boxes doesn't know.
        engine::DestroyImmediate(go);
        return nullptr;
    }
    box->SetBox(info);
    const int h = box->Height();
    // The box is placed by its centre. With height 100 and offset 5 it sits 55 below
    // finalLength(), and curLength() grows by 110.
    go->transform().SetLocalPosition({0, static_cast<float>(-(h / 2) - finalLength() - offset), 0});
    NDragView* d = go->GetComponent<NDragView>();
    if (!d) d = go->AddComponent<NDragView>();
    d->yPanel = this;
    curLength() += h + 2 * offset;
    return engine::Ref<ClanBox>(box);
}

// Removes a run of boxes and closes the gap. A count past the end is cut: with 5 boxes, start 3
// and count 4 remove two.
void ClanPanelView::Remove(int start, int count) {
    const int n = static_cast<int>(_boxes.size());
    if (start < 0 || start >= n || count <= 0) return;
    count = std::min(count, n - start);
    int shift = 0;
    for (int i = start; i < start + count; ++i) {
        ClanBox* b = _boxes[static_cast<std::size_t>(i)].get();
        if (!b) continue;
        shift += b->Height() + 2 * offset;
        engine::DestroyImmediate(&b->gameObject());
    }
    curLength() -= shift;
    _boxes.erase(_boxes.begin() + start, _boxes.begin() + start + count);
    for (std::size_t i = static_cast<std::size_t>(start); i < _boxes.size(); ++i)
        if (ClanBox* b = _boxes[i].get()) {
            auto p = b->transform().localPosition();
            // The later boxes move up by exactly the space the removed ones took.
            b->transform().SetLocalPosition({p.x, p.y + static_cast<float>(shift), p.z});
        }
}

// Lays out all boxes anew with the formula of GenerateBox(), needed when heights have changed. The
// length has to start at 0, since it is summed up again box by box.
void ClanPanelView::Replace() {
    curLength() = 0;
    for (auto& r : _boxes)
        if (ClanBox* b = r.get()) {
            const int h = b->Height();
            b->transform().SetLocalPosition({0, static_cast<float>(-(h / 2) - finalLength() - offset), 0});
            curLength() += h + 2 * offset;
        }
}

void ClanPanelView::Clear() {
    for (auto& r : _boxes)
        if (ClanBox* b = r.get()) engine::DestroyImmediate(&b->gameObject());
    _boxes.clear();
    curLength() = 0;
}

void ClanPanelView::AndroidRes(const std::string& text) {
    if (!searchInput) return;
    searchInput->SetValue(text);
    searchInput->RemoveFocus();
}
