#include "ui/ScreenCheck.h"

namespace {
using Kind = widgets::ScreenFinding::Kind;
}  // namespace

const std::vector<widgets::ScreenException>& GameScreenExceptions() {
    static const std::vector<widgets::ScreenException> list = {
        {"BottomMenu/ItemTween/BtnBattle", Kind::CutByEdge,
         "once the player has left the battle page the battle button sits lowered, half below the bottom edge"},
        {"SettingBorder/WidgetHide", Kind::Covered,
         "the battle settings' backdrop closes the dialog on a tap beside it; its middle lies under the dialog"},
        {"PopReward/SpriteRC0", Kind::CutByEdge, "the reward's light rays spread past the top edge behind the result"},
        {"PopReward/SpriteRC1", Kind::CutByEdge, "the reward's light rays spread past the top edge behind the result"},
        {"Steer/HelmGo/helm", Kind::CutByEdge,
         "the steering wheel turns with the rudder: the corners of its turned square picture pass the bottom edge, "
         "the round wheel does not"},
        {"Messages/Danger/DangerAlpha", Kind::Covered,
         "the battle's hit vignette lies over the whole HUD and is clear in its middle: the HUD under it is seen"},
        {"BtnDisable", Kind::Covered,
         "a pop-up's dark backdrop closes it where the pop-up does not lie: the pop-up lies over its centre"},
        {"SpriteDark", Kind::Covered, "the same backdrop in the build, upgrade and confirm pop-ups"},
    };
    return list;
}

std::vector<widgets::ScreenFinding> CheckGameScreen() { return widgets::CheckScreen(GameScreenExceptions()); }
