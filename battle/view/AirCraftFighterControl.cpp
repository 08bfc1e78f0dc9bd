/*
 * Parks a carrier's planes on its deck in two lines and hands them out by turns. fighterSlots and
 * slotPos run side by side: index i is a place on the deck, even places form one line and odd
 * places the other. slotPos stays fixed after Init, while the slot standing at a place changes.
 * GetReadyFighter takes a plane from a front and reorders the slots, then UpdateFighter slides the
 * waiting models towards their new places.
 */
#include "battle/view/AirCraftFighterControl.h"

#include <cmath>

#include "battle/view/CannonObject.h"
#include "battle/view/ViewCommon.h"
#include "core/GameConfig.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

void AirCraftFighterControl::HideParkedArrows(engine::GameObject* aircraft) {
    if (!aircraft) return;
    for (int i = 0; i < aircraft->transform().childCount(); ++i)
        if (auto* a = view::FindChild(&aircraft->transform().GetChild(i)->gameObject(), "Arrow"); a && a->activeSelf())
            a->SetActive(false);
}

void AirCraftFighterControl::Init(const std::vector<std::shared_ptr<CannonObject>>& planes, engine::GameObject* aircraft) {
    if (!aircraft) return;
    aircraftTrans = aircraft;
    HideParkedArrows(aircraft);
    for (auto& s : fighterSlots)
        if (auto* m = s->fighterTrans.get()) engine::Destroy(m);
    fighterSlots.clear();
    slotPos.clear();
    for (const auto& g : planes) {
        // Skipped entries use up no number: cannon, plane, plane gives fighter0 and fighter1.
        if (!g || g->GetProperty().type != "plane") continue;
        const int n = static_cast<int>(fighterSlots.size());
        auto slot = std::make_shared<FighterSlot>();
        auto* model = view::FindChild(aircraft, "fighter" + std::to_string(n));
        slot->fighterTrans = model;
        slot->arrow = view::FindChild(model, "Arrow");
        slot->fighterBody = view::FindChild(model, "FighterBody");
        slot->fighterId = n;
        slot->isWait = true;
        const Vec3f p = g->GetProperty().gunPos;
        const engine::Vector3 at{p.x, p.y, p.z};
        // A plane without a model still gets its slot and place, so both lists keep the same
        // length.
        if (model) {
            model->transform().SetLocalPosition(at);
            model->transform().SetLocalRotation(engine::Quaternion::identity());
        }
        slotPos.push_back(at);
        fighterSlots.push_back(std::move(slot));
    }
}

FighterSlot* AirCraftFighterControl::GetReadyFighter() {
    const int count = static_cast<int>(fighterSlots.size());
    if (count == 0) return nullptr;
    auto front = [&](bool left) -> int {
        const int p = left ? 0 : 1;
        return p < count && fighterSlots[static_cast<size_t>(p)]->isWait ? p : -1;
    };
    int p = front(leftLine);
    // The front of this line is out, so the other line is tried. If that fails too, the turn is
    // flipped back and the call changes nothing.
    if (p < 0) {
        leftLine = !leftLine;
        p = front(leftLine);
        if (p < 0) {
            leftLine = !leftLine;
            return nullptr;
        }
    }
    // This shared copy keeps the slot alive while the loop below overwrites its place.
    auto slot = fighterSlots[static_cast<size_t>(p)];
    slot->launchPos = slotPos[static_cast<size_t>(p)];
    slot->isWait = false;
    leftLine = !leftLine;
    // The line moves up: later slots of this line one place forward, the handed-out one last.
    int at = p;
    // With five slots 0 1 2 3 4 and p = 0 the order becomes 2 1 4 3 0; the odd line is untouched.
    while (at + 2 < count) {
        fighterSlots[static_cast<size_t>(at)] = fighterSlots[static_cast<size_t>(at + 2)];
        at += 2;
    }
    fighterSlots[static_cast<size_t>(at)] = slot;
    return slot.get();
}

void AirCraftFighterControl::UpdateFighter(float dt) {
    if (fighterSlots.empty()) return;
    const float step = static_cast<float>(GameConfig::AirCraftFighterMoveSpeed) * dt;
    auto* deck = aircraftTrans.get();
    for (size_t i = 0; i < fighterSlots.size(); ++i) {
        auto& s = fighterSlots[i];
        auto* m = s->fighterTrans.get();
        if (!s->isWait || !m) continue;
        // slotPos is in deck coordinates, so a returned plane must hang under the deck before its
        // local position is compared.
        if (deck && m->transform().parent() != &deck->transform()) m->transform().SetParent(&deck->transform(), true);
        const engine::Vector3 cur = m->transform().localPosition(), want = slotPos[i];
        const engine::Vector3 d = want - cur;
        const float len = d.magnitude();
        if (len == 0.0f) continue;
        m->transform().SetLocalPosition(len <= step ? want : cur + d * (step / len));
    }
}

// Searches by fighterId because the index of a plane changes with each launch from its line. The
// result is its present place, relative to the deck.
bool AirCraftFighterControl::GetFighterLandPos(int id, Vec3f& pos) const {
    for (size_t i = 0; i < fighterSlots.size(); ++i)
        if (fighterSlots[i]->fighterId == id) {
            pos = {slotPos[i].x, slotPos[i].y, slotPos[i].z};
            return true;
        }
    pos = {};
    return false;
}

// Puts the models straight onto their places without sliding. The current order of the slots and
// the line whose turn it is are kept.
void AirCraftFighterControl::Reset() {
    auto* deck = aircraftTrans.get();
    for (size_t i = 0; i < fighterSlots.size(); ++i) {
        auto& s = fighterSlots[i];
        s->isWait = true;
        if (auto* m = s->fighterTrans.get()) {
            if (deck) m->transform().SetParent(&deck->transform(), false);
            m->transform().SetLocalPosition(slotPos[i]);
            m->transform().SetLocalRotation(engine::Quaternion::identity());
        }
    }
}

void AirCraftFighterControl::RunDead() {
    if (auto* d = aircraftTrans.get(); d && d->activeSelf()) d->SetActive(false);
}

void AirCraftFighterControl::RunAlive() {
    if (auto* d = aircraftTrans.get(); d && !d->activeSelf()) d->SetActive(true);
}
