#pragma once
// What a person would see: the visible widgets (active, not fully
// transparent, not clipped away) in draw order, with their text or sprite and
// their rectangle in screen pixels (origin bottom left), one line each.
#include <functional>
#include <string>
#include <vector>

#include "widgets/Widget.h"

namespace widgets {

struct SnapshotItem {
    Widget* widget = nullptr;
    std::string kind;
    std::string path;
    int depth = 0;
    std::string what;   // text in quotes, sprite=atlas/name, texture=name
    int x = 0, y = 0, w = 0, h = 0;  // visible part, screen pixels
    float alpha = 1;
    bool sceneSpace = false;  // placed in the scene, seen through its main camera
};

// A picture drawn over the whole screen, over every widget: the battle scene's
// mask camera showing the capture of the screen before it until the scene is
// ready ("MaskCamera texture=ScreenShoot"); empty when none. Installed by the UI
// framework. The snapshot ends with it; the screen check sees nothing under it.
inline std::function<std::string()> screenPicture;
std::string ScreenPicture();

// In draw order, bottom first.
std::vector<SnapshotItem> VisibleWidgets();
// One line per item: "Label UI/Dialog/Title d=3 \"Warning\" [320,500 200x40]".
std::string Snapshot();
std::string FormatSnapshot(const std::vector<SnapshotItem>& items);

}  // namespace widgets
