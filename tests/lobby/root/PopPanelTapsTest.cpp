// Every lobby pop-up whose dimmed background closes it: a tap anywhere on its
// panel (an empty spot, a label, a greyed control) is caught by the panel or
// what lies on it, never by the background behind it.
#include <gtest/gtest.h>

#include <string>

#include "core/ResourceLoader.h"
#include "engine/Scene.h"
#include "lobby/root/MasterControl.h"
#include "tests/lobby/root/LobbyFixture.h"
#include "widgets/Driver.h"
#include "widgets/EventSystem.h"
#include "widgets/Widget.h"

namespace {

// Creates each listed pop-up under the open lobby's root, finds its background and panel as
// children, and samples 25 points over the panel's rectangle. Each point goes from the panel's
// local space to world and then to screen, where the driver's hit test names the object a tap
// would reach. No tap is sent, so no pop-up closes while it is being probed.
struct PopPanels : LobbyFixture {};

struct PopCase {
    // Appended to "OutsiderPrefab/" to load the prefab; the two names below are looked up from the
    // created object's own transform.
    const char* pop;
    const char* background;
    const char* panel;
};

TEST_F(PopPanels, ATapOnThePanelNeverReachesTheBackgroundThatCloses) {
    OpenLobby();
    const PopCase cases[] = {
        {"PopSet", "BtnDisable", "Bg"},           {"PopEmail", "BtnDisable", "Bg"},
        {"PopChangeName", "BtnDisable", "Bg"},    {"PopGiveGifts", "BtnDisable", "Bg"},
        {"PopGiftGem", "BtnDisable", "Bg"},       {"PopLoginTP", "BtnDisable", "SpriteBg"},
        {"PopEvaluate", "BtnDisable", "SpriteBg"}, {"PopGC", "BtnDisable", "SpriteBg"},
        {"PopSelectRegion", "BtnHide", "Bg"},     {"PopSelectChallenge", "BtnHide", "Bg"},
        {"PopPassword", "BtnHide", "Bg"},         {"PopSelectRequest", "BtnHide", "Bg"},
        {"PopIntroduce", "BtnDisable", "Bg"},     {"PopReceive", "BtnDisable", "Bg"},
        {"PopBuild", "SpriteDark", "Bg"},         {"PopPropUpgrade", "SpriteDark", "Bg"},
        {"PopLevelPrompt", "SpriteDark", "SpriteBg"}, {"PopCrewConfirm", "SpriteDark", "Bg"},
        {"PopCrewBatch", "BtnDisable", "Bg"},     {"PopCrewDeal", "BtnDisable", "Bg"},
        {"PopCrewRename", "BtnDisable", "Bg"},    {"PopCrewSaleDetail", "BtnDisable", "Bg"},
        {"PopShopPurchase", "BtnDisable", "SpriteBg"}, {"PopNotEnough", "BtnDisable", "SpriteBg"},
        {"PopSign", "BtnDisable", "SpriteBg"},    {"PopAch", "BtnDisable", "SpriteBg"},
    };
    for (const PopCase& c : cases) {
        SCOPED_TRACE(c.pop);
        engine::GameObject* pop =
            ResourceLoader::CreateAndInitObject(std::string("OutsiderPrefab/") + c.pop, &Root()->transform());
        ASSERT_NE(pop, nullptr);
        ui.Frames(1);
        engine::Transform* bg = pop->transform().Find(c.background);
        engine::Transform* panel = pop->transform().Find(c.panel);
        // A failed ASSERT leaves the whole test, so the remaining rows go unchecked; the EXPECTs
        // in the grid let it go on.
        ASSERT_TRUE(bg && panel);
        auto* w = panel->gameObject().GetComponent<widgets::Widget>();
        ASSERT_NE(w, nullptr);
        // A grid of spots over the whole panel, its rim included.
        const widgets::Box r = w->localRect();
        // On a panel whose x runs from -200 to 200, 0.03 samples -188 and 0.97 samples 188, just
        // inside either edge.
        for (float fx : {0.03f, 0.25f, 0.5f, 0.75f, 0.97f})
            for (float fy : {0.03f, 0.25f, 0.5f, 0.75f, 0.97f}) {
                const engine::Vector3 at =
                    panel->TransformPoint({r.xMin + (r.xMax - r.xMin) * fx, r.yMin + (r.yMax - r.yMin) * fy, 0});
                engine::GameObject* hit = widgets::UIDriver::ObjectAt(widgets::EventSystem::WorldToScreen(at));
                // Both checks are needed: this one alone would pass when nothing is hit, and the
                // next alone would accept the background, itself a child of the pop-up.
                EXPECT_NE(hit, &bg->gameObject()) << fx << "," << fy;
                EXPECT_TRUE(hit && hit->transform().IsChildOf(&pop->transform())) << fx << "," << fy;
            }
        // Gone at once, so it cannot take the hits meant for the next row's panel.
        engine::DestroyImmediate(pop);
    }
}

}  // namespace
