/*
 * Keeps dialogs as a stack of records: ShowDailog appends one unless a single-mode dialog is
 * present, and PressConfirm acts on the newest.
 */
#include "lobby/shell/TipTools.h"

#include "engine/Log.h"

void TipTools::init() { prepared = true; }

void TipTools::Reset() {
    dialogs.clear();
    maskShown = false;
}

void TipTools::ShowDailog(const std::string& titleKey, const std::string& textKey, bool modal,
                          std::function<void()> yes, std::function<void()> no,
                          std::function<void()> confirm, bool single, bool closeOnButton,
                          std::vector<std::string> args) {
    for (const Dailog& d : dialogs)
        if (d.single) return;  // a single-mode dialog keeps the screen to itself
    engine::LogInfo("dialog: " + titleKey + " / " + textKey);
    dialogs.push_back(Dailog{titleKey, textKey, modal, std::move(yes), std::move(no),
                             std::move(confirm), single, closeOnButton, std::move(args)});
}

bool TipTools::PressConfirm() {
    if (dialogs.empty()) return false;
    // Copied, and removed before confirm runs, so confirm can open another dialog: a closed
    // single-mode one no longer blocks it, and the vector may grow.
    Dailog d = dialogs.back();
    if (d.closeOnButton) dialogs.pop_back();
    if (d.confirm) d.confirm();
    return true;
}
