/*
 * Holds the table of places where this client's screens run past an edge or overlap on purpose,
 * and runs the widget toolkit's screen check with it. Each row joins an object path, one kind of
 * finding and the reason it is intended. CheckGameScreen passes the table to widgets::CheckScreen
 * and returns what that reports, so the knowledge of this game's screens stays in the table and
 * the checking itself stays in the toolkit.
 */
#include "ui/ScreenCheck.h"

namespace {
using Kind = widgets::ScreenFinding::Kind;
}  // namespace

// The table is a function-local static: it is built on the first call, once even if threads race
// for it, and each later call returns the same vector. Callers share it read-only.
const std::vector<widgets::ScreenException>& GameScreenExceptions() {
    // A row speaks for one kind only, so an object that can be reported in two ways needs two
    // rows, as ItemRoomPlayerOption has for TextUnder and Covered. The path may name either side
    // of an overlap: ClanList/Content/ClanBox/Name is the text underneath, while ItemGuide is the
    // hand lying on top. The trailing true is given on three CutByEdge rows; the others leave that
    // field at its default. Paths must follow the object names in the scenes, so renaming an
    // object there means changing its row here.
    static const std::vector<widgets::ScreenException> list = {
        {"BottomMenu/ItemTween/BtnBattle", Kind::CutByEdge,
         "once the player has left the battle page the battle button sits lowered, half below the bottom edge; "
         "its title and icon stay on the screen",
         true},
        {"SettingBorder/WidgetHide", Kind::Covered,
         "the battle settings' backdrop closes the dialog on a tap beside it; its middle lies under the dialog"},
        {"PopReward/SpriteRC0", Kind::CutByEdge, "the reward's light rays spread past the top edge behind the result"},
        {"PopReward/SpriteRC1", Kind::CutByEdge, "the reward's light rays spread past the top edge behind the result"},
        {"Steer/HelmGo/helm", Kind::CutByEdge,
         "the steering wheel turns with the rudder: the corners of its turned square picture pass the bottom edge, "
         "the round wheel does not"},
        {"Messages/Danger/DangerAlpha", Kind::Covered,
         "the battle's hit vignette lies over the whole HUD and is clear in its middle: the HUD under it is seen"},
        // A pop-up's backdrop takes the touches beside the pop-up (closing it, or swallowing them); the
        // pop-up itself lies over its centre.
        {"BtnDisable", Kind::Covered, "a pop-up's backdrop: the pop-up lies over its centre"},
        {"BtnHide", Kind::Covered, "a pop-up's backdrop: the pop-up lies over its centre"},
        {"SpriteDark", Kind::Covered, "a pop-up's backdrop: the pop-up lies over its centre"},
        {"NonTouchArea", Kind::Covered, "a window's backdrop: the window lies over its centre"},
        // The advanced search drops over the legion list while it is open.
        {"ClanList/Content/ClanBox/Box", Kind::Covered, "the advanced search panel drops over the legion list"},
        {"ClanList/Content/ClanBox/Name", Kind::TextUnder, "the advanced search panel drops over the legion list"},
        {"ClanList/Content/ClanBox/Member", Kind::TextUnder, "the advanced search panel drops over the legion list"},
        {"ClanList/Content/ClanBox/Score", Kind::TextUnder, "the advanced search panel drops over the legion list"},
        // The crew pane's deck list drops over the deck's seats while it is open.
        {"ItemCrewAllot/DeckList", Kind::TextUnder, "the deck list drops over the deck's seats while it is open"},
        {"ItemCrewAllot/GridGray", Kind::Covered, "the deck list drops over the deck's seats while it is open"},
        {"ShipModule/WidgetView", Kind::Covered,
         "the ship page's drag area turns the view around the ship wherever the ship list and buttons over it "
         "leave the page free"},
        {"PopShipPack/SpriteBg", Kind::CutByEdge,
         "the part packs' band is drawn a little wider than the screen so that no seam shows at either side edge"},
        // Bleeds of a unit or two past an edge, which the one-pixel slack hides on the 1280-wide host and a
        // screen of more pixels than the 1920 design shows.
        {"TopInfo/ItemTween/SpriteBar", Kind::CutByEdge,
         "the top bar's band runs two units past the top edge so that no seam shows above it", true},
        {"N_ContainerClan/Backdrop", Kind::CutByEdge,
         "the legion page's backdrop is a unit wider than the design at each side so that no seam shows there", true},
        {"ItemGuide", Kind::TextUnder, "a first-time guide's hand lies on the button or text it points at"},
        {"SpriteSigned", Kind::TextUnder, "a claimed day of the sign-in wears its claimed card over the day's texts"},
        {"ItemSelect/SpriteDisable", Kind::TextUnder,
         "once the pick is confirmed, each other own ship wears the lock over its card"},
        {"PopTaskNew/SpriteBg/HintPanel/ItemHint", Kind::TextUnder,
         "a quest step's reward hint floats over the steps and the rows while the finger holds the step"},
        {"ChatPanelView/ScrollDown/Bg", Kind::TextUnder,
         "the legion feed's scroll-down hint floats over the feed's lower edge while older lines are shown"},
        {"ChatPanelView/ScrollDown", Kind::Covered,
         "the legion feed's scroll-down hint floats over the feed's lower edge while older lines are shown"},
        {"RevRes", Kind::TextUnder, "a gain's flying icons land on the counter they fill and vanish there"},
        {"PopCrewDeal/Bg/AnimationBuy", Kind::TextUnder, "a recruit's burst plays over the crew card for a moment"},
        {"PopCrewDeal/Bg/AnimationSell", Kind::TextUnder, "a dismissal's burst plays over the crew card for a moment"},
        {"PlayerUI/LevelUpFx", Kind::TextUnder,
         "a battle level gained plays its light over the own ship's label for a moment"},
        // The room host's slot menu drops from its slot over the notice lines and the buttons below.
        {"ItemRoomPlayerOption", Kind::TextUnder, "the room host's slot menu drops over what lies below its slot while it is open"},
        {"ItemRoomPlayerOption", Kind::Covered, "the room host's slot menu drops over what lies below its slot while it is open"},
        {"WarnTipModule/SpriteBg", Kind::TextUnder,
         "a hint lies over the screen that asked for it for two seconds, then fades"},
    };
    // The reference stays valid until the program's statics are destroyed, so a caller may keep it
    // without copying the rows.
    return list;
}

// Nothing is filtered, logged or cached here: each call runs the check again and hands the caller
// its own vector. A new intended overlap belongs in the table above and not in a filter on this
// result, so that code reading GameScreenExceptions directly sees it as well.
std::vector<widgets::ScreenFinding> CheckGameScreen() { return widgets::CheckScreen(GameScreenExceptions()); }
