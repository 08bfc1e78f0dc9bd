#include "ui/ScreenCheck.h"

namespace {
using Kind = widgets::ScreenFinding::Kind;
}  // namespace

const std::vector<widgets::ScreenException>& GameScreenExceptions() {
    static const std::vector<widgets::ScreenException> list = {
        {"BottomMenu/ItemTween/BtnBattle", Kind::CutByEdge,
         "once the player has left the battle page the battle button sits lowered, half below the bottom edge"},
        {"BtnDisable", Kind::Covered,
         "a pop-up's dark backdrop closes it where the pop-up does not lie: the pop-up lies over its centre"},
        {"SpriteDark", Kind::Covered, "the same backdrop in the build, upgrade and confirm pop-ups"},
    };
    return list;
}

std::vector<widgets::ScreenFinding> CheckGameScreen() { return widgets::CheckScreen(GameScreenExceptions()); }
