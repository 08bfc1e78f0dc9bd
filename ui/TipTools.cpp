/*
 * Builds dialogs, tips and loading objects from templates and keeps non-owning references to the
 * ones it must find again. Each object comes out of Make, which places and scales it, and OnLayer
 * then puts it on its drawing layer. Ordinary dialogs stand in a list and the single-mode one in a
 * slot of its own; while that slot holds a live dialog, ShowDailog drops what it is asked for.
 * Removal goes through DestroyNow, and DialogList works out what is on screen from the list and
 * the slot at each read.
 */
#include "ui/TipTools.h"

#include <algorithm>

#include "core/GameConfig.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "ui/BuiltInTemplates.h"
#include "ui/ShellRegister.h"
#include "widgets/Panel.h"
#include "widgets/UICamera.h"

namespace {
// Ordinary dialogs in the order they came up, and the single-mode one.
std::vector<engine::Ref<BaseDailog>>& Ordinary() {
    static std::vector<engine::Ref<BaseDailog>> v;
    return v;
}
engine::Ref<BaseDailog>& Single() {
    static engine::Ref<BaseDailog> s;
    return s;
}

// A dialog counts only while it exists, has no destroy pending and is switched on itself, so
// hiding one is enough to take it out of the list and to free the single-mode slot.
bool Live(const engine::Ref<BaseDailog>& d) {
    BaseDailog* b = d.get();
    return b && !b->gameObject().destroyPending() && b->gameObject().activeSelf();
}

engine::GameObject* Make(const char* path, float scale) {
    // Repeated here because a message can be asked for before init has run, and the template's
    // components are known by these registered names.
    RegisterShellComponents();
    // A template among the resources wins; the built-in one is the fallback when it is absent or
    // does not load. Exists wants the "prefabs/" prefix, LoadTemplate the bare path.
    auto t = engine::Resources::Exists(std::string("prefabs/") + path) ? engine::Resources::LoadTemplate(path) : nullptr;
    if (!t) t = BuiltInTemplate(path);
    if (!t) {
        engine::LogError(std::string("TipTools: the template ") + path + " is missing");
        return nullptr;
    }
    engine::GameObject* go = t->Instantiate(nullptr);
    if (!go) return nullptr;
    // At the scene's root, but drawn by the UI camera in every scene, the
    // battle's too (where the main camera is the 3D one).
    go->layer = widgets::UI_LAYER;
    go->transform().SetLocalPosition({0, 0, 0});
    go->transform().SetLocalRotation(engine::Quaternion::identity());
    go->transform().SetLocalScale({scale, scale, scale});
    return go;
}

// Puts a framework message on its layer, over what came before it there.
void OnLayer(engine::GameObject* go, widgets::Layer l) {
    auto* p = go->GetComponent<widgets::Panel>();
    if (!p) p = go->AddComponent<widgets::Panel>();
    p->SetLayer(l);
}

void DestroyNow(engine::GameObject* go) {
    if (!engine::IsAlive(go)) return;
    // Destroy takes effect later, so the object is hidden first and is off the screen from this
    // moment.
    go->SetActive(false);
    engine::Destroy(go);
}
}  // namespace

// --- the list the host and tests read ------------------------------------------------

const std::vector<TipTools::Dailog>& TipTools::DialogList::Read() const {
    std::vector<Dailog> fresh;
    auto add = [&](BaseDailog* d) {
        // A dialog on its way out no longer waits for an answer, though its object may still be
        // live.
        if (!d || d->closing()) return;
        fresh.push_back(Dailog{d->titleKey, d->textKey, d->modal, d->singleMode, d->autoDispose, d->textArgs,
                               engine::Ref<BaseDailog>(d)});
    };
    for (auto& r : Ordinary())
        if (Live(r)) add(r.get());
    // Added last, so it is the newest one for back() and PressConfirm.
    if (Live(Single())) add(Single().get());
    // Unchanged dialogs keep the same storage, so begin() and end() taken in
    // either order belong together.
    auto same = [](const Dailog& a, const Dailog& b) {
        return a.box == b.box && a.title == b.title && a.text == b.text && a.args == b.args;
    };
    // This form of std::equal compares the lengths too. When something differs the vector is
    // replaced, and iterators taken before that are no longer valid.
    if (!std::equal(fresh.begin(), fresh.end(), cache_.begin(), cache_.end(), same)) cache_ = std::move(fresh);
    return cache_;
}

void TipTools::DialogList::clear() const {
    // ClearDailog knows the ordinary dialogs only, so the single-mode slot is emptied separately.
    ClearDailog();
    if (BaseDailog* s = Single().get()) DestroyNow(&s->gameObject());
    Single().reset();
    cache_.clear();
}

// --- dialogs -------------------------------------------------------------------------

void TipTools::init() {
    RegisterShellComponents();
    // Loaded once and kept by the resource cache for the process.
    for (const char* p : {DIALOG_PATH, LOADING_PATH, TIPS_PATH})
        if (engine::Resources::Exists(std::string("prefabs/") + p)) engine::Resources::LoadTemplate(p);
    prepared = true;
}

BaseDailog* TipTools::singleDialog() { return Live(Single()) ? Single().get() : nullptr; }

BaseDailog* TipTools::MakeDialog(bool single) {
    engine::GameObject* go = Make(DIALOG_PATH, DIALOG_SCALE);
    if (!go) return nullptr;
    if (auto* p = go->GetComponent<widgets::Panel>()) p->sortingOrder = DIALOG_ORDER;
    OnLayer(go, widgets::Layer::Dialog);
    auto* d = go->GetComponent<BaseDailog>();
    if (!d) {
        engine::LogError(std::string("TipTools: ") + DIALOG_PATH + " has no BaseDailog");
        DestroyNow(go);
        return nullptr;
    }
    d->singleMode = single;
    if (single) {
        Single() = d;
    } else {
        auto& v = Ordinary();
        // Entries whose dialog has gone are removed whenever a new one is added, which keeps the
        // list from growing for the whole session; the order of the rest stays.
        std::erase_if(v, [](const engine::Ref<BaseDailog>& r) { return !Live(r); });
        v.emplace_back(d);
    }
    return d;
}

void TipTools::ShowDailog(const std::string& title, const std::string& txt, bool modal, std::function<void()> yes,
                          std::function<void()> no, std::function<void()> sure, bool singleMode, bool autodis,
                          std::vector<std::string> otx) {
    // Tested before ClearDailog, so a dropped request leaves the screen as it was.
    if (singleDialog()) {
        engine::LogWarning("dialog dropped while a single-mode dialog is up: " + title + " / " + txt);
        return;
    }
    if (singleMode) ClearDailog();
    BaseDailog* d = MakeDialog(singleMode);
    if (!d) return;
    engine::LogInfo("dialog: " + title + " / " + txt);
    d->ShowDailog(title, txt, modal, std::move(yes), std::move(no), std::move(sure), autodis, otx);
}

void TipTools::ShowRestartDailog(const std::string& title, const std::string& txt, std::function<void()> restart,
                                 std::vector<std::string> otx) {
    const bool free = !singleDialog();  // else it is dropped, and the one up is not ours to mark
    ShowDailog(title, txt, true, nullptr, nullptr, std::move(restart), true, true, std::move(otx));
    // free was read before the call: when true, a single-mode dialog found now is the one just
    // made, and null means it could not be made.
    if (BaseDailog* d = free ? singleDialog() : nullptr) d->endsSession = true;
}

BaseDailog* TipTools::CreatDailog() {
    // A live single-mode dialog is handed back as it is, so the caller may receive one that
    // already has its texts and actions.
    if (BaseDailog* s = singleDialog()) return s;
    ClearDailog();
    return MakeDialog(true);
}

void TipTools::ClearDailog() {
    auto& v = Ordinary();
    for (auto& r : v)
        if (BaseDailog* d = r.get()) DestroyNow(&d->gameObject());
    v.clear();
}

// Takes down all dialogs and the mask. The shared indicator in loading and the debug panel stay
// up.
void TipTools::Reset() {
    if (BaseDailog* s = Single().get()) DestroyNow(&s->gameObject());
    Single().reset();
    ClearDailog();
    CloseMaskLoading();
}

bool TipTools::PressConfirm() {
    const auto& list = dialogs;
    if (list.empty()) return false;
    // operator[] returns a copy, so d stays valid when the touch below closes the dialog and the
    // list changes.
    Dailog d = list[list.size() - 1];
    BaseDailog* box = d.box.get();
    if (!box) return false;
    engine::GameObject* ok = box->btnConfirm.get();
    // A dialog whose OK button is hidden cannot be confirmed: the result is false although a
    // dialog is up.
    if (!ok || !ok->activeSelf()) return false;
    box->procTouchUp(ok);
    return true;
}

// --- loading indicator and mask --------------------------------------------------------

engine::GameObject* TipTools::CreateLoading() {
    engine::GameObject* go = Make(LOADING_PATH, LOADING_SCALE);
    if (go) OnLayer(go, widgets::Layer::Dialog);
    return go;
}

void TipTools::ShowLoading() {
    // Made on first use and used again afterwards: DisLoading keeps the object, DestoryLoading
    // removes it.
    if (!loading) loading = CreateLoading();
    // The leading :: names the component class; inside TipTools the bare name is this method.
    if (loading)
        if (auto* s = loading->GetComponent<::ShowLoading>()) s->Show();
}

void TipTools::DisLoading() {
    if (loading)
        if (auto* s = loading->GetComponent<::ShowLoading>()) s->dis();
}

void TipTools::DestoryLoading() {
    if (loading) DestroyNow(loading.get());
    loading.reset();
}

void TipTools::ShowMaskLoading() {
    // The mask has an object of its own, so closing it leaves the shared indicator alone.
    if (!tempLoading) tempLoading = CreateLoading();
    if (tempLoading)
        if (auto* s = tempLoading->GetComponent<::ShowLoading>()) s->Show();
    maskShown = static_cast<bool>(tempLoading);
}

void TipTools::CloseMaskLoading() {
    if (tempLoading) DestroyNow(tempLoading.get());
    tempLoading.reset();
    maskShown = false;
}

bool TipTools::Waiting() {
    // Either object is enough. One that is about to be destroyed may still be reachable through
    // its Ref, so that is tested first.
    for (const engine::Ref<engine::GameObject>* go : {&tempLoading, &loading})
        if (*go && !(*go)->destroyPending())
            if (auto* s = (*go)->GetComponent<::ShowLoading>(); s && s->IsShow()) return true;
    return false;
}

// --- tips and the debug panel ------------------------------------------------------------

void TipTools::ShowTip(const std::string& txt, float time) {
    // Each tip is a new object and no reference to it is kept, so several can be up together.
    engine::GameObject* go = Make(TIPS_PATH, TIP_SCALE);
    if (!go) return;
    OnLayer(go, widgets::Layer::Tip);
    if (auto* t = go->GetComponent<BaseTips>()) t->ShowTip(txt, time);
}

void TipTools::ShowScrollTip(const std::string& txt) {
    engine::GameObject* go = Make(TIPS_PATH, TIP_SCALE);
    if (!go) return;
    OnLayer(go, widgets::Layer::Tip);
    if (auto* t = go->GetComponent<BaseTips>()) t->ShowScrollTip(txt);
}

void TipTools::ShowDebugToolsDailog() {
    if (GameConfig::GAME_CONFIG_MODE == GameConfigMode::RELEASE) return;
    engine::GameObject* go = Make(DEBUG_TOOLS_PATH, DIALOG_SCALE);
    if (!go) return;
    go->name = "debugTools";
    if (auto* p = go->GetComponent<widgets::Panel>()) p->sortingOrder = DIALOG_ORDER;
    OnLayer(go, widgets::Layer::Dialog);
    debugToolsDailog = go;
    // Called last, when the panel is on its layer and stored, so the hook may already use
    // debugToolsDailog.
    if (debugToolsInit) debugToolsInit(go);
}

void TipTools::DisposeDebugToolsDailog() {
    if (debugToolsDailog) DestroyNow(debugToolsDailog.get());
    debugToolsDailog.reset();
}
