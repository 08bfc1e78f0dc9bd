#include "ui/ScreenCheck.h"

namespace {
using Kind = widgets::ScreenFinding::Kind;
}  // namespace

const std::vector<widgets::ScreenException>& GameScreenExceptions() {
    static const std::vector<widgets::ScreenException> list = {
        {"BottomMenu/ItemTween/BtnBattle", Kind::CutByEdge,
         "once the player has left the battle page the battle button sits lowered, half below the bottom edge"},
    };
    return list;
}

std::vector<widgets::ScreenFinding> CheckGameScreen() { return widgets::CheckScreen(GameScreenExceptions()); }
