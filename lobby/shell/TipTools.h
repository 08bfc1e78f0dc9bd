#pragma once
// Dialogs, tips and the loading mask, drawn above every scene. Until the
// lobby interface lands the dialogs are kept as records (title, text, the
// button actions) that the host and the tests can read and press.
#include <functional>
#include <string>
#include <vector>

class TipTools {
public:
    TipTools() = delete;

    struct Dailog {
        std::string title;
        std::string text;
        bool modal = false;
        std::function<void()> yes;
        std::function<void()> no;
        std::function<void()> confirm;
        bool single = false;
        bool closeOnButton = true;
        std::vector<std::string> args;
    };

    static void init();
    static void Reset();
    static void ShowDailog(const std::string& titleKey, const std::string& textKey, bool modal,
                           std::function<void()> yes, std::function<void()> no,
                           std::function<void()> confirm, bool single, bool closeOnButton,
                           std::vector<std::string> args = {});
    static void ShowMaskLoading() { maskShown = true; }
    static void CloseMaskLoading() { maskShown = false; }

    // Presses the one "OK" button of the newest dialog; false when none is shown.
    static bool PressConfirm();

    static inline std::vector<Dailog> dialogs;
    static inline bool maskShown = false;
    static inline bool prepared = false;
};
