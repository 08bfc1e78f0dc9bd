#pragma once
// The screen check: what a player could not see or touch on the screen as it
// is now. It reads what the snapshot reads (VisibleWidgets) and the touch
// routing's hit areas, and reports
//   - a shown widget off the screen, or cut by the screen's edge;
//   - a button or input whose centre another touch area takes (named);
//   - a text drawn under another widget that covers it;
//   - a label whose text does not fit its widget;
//   - a clip that moved with its content since the check last saw it (a
//     scroll view keeps its clip where it is: its panel moves one way and the
//     clip offset the other);
//   - a list (a scroll view) whose content runs past its clip along its
//     movement, where a drag that starts on it (a row's text or picture, a
//     button in a row, a gap between rows) does not move it: the touch there
//     is kept by a handler of its own, goes to another list or to what lies
//     behind the list, or meets nothing.
// What lies behind a cover (a widget or touch area that spans the whole
// screen: a pop-up's backdrop) is the page behind, out of reach by design,
// and not checked. A scene-placed widget (a ship's label) follows its object
// in the world and is not held to the screen's edges.
#include <string>
#include <string_view>
#include <vector>

namespace widgets {

struct ScreenFinding {
    enum class Kind { OffScreen, CutByEdge, Covered, TextUnder, TextOverflow, ClipMoves, StuckList };
    Kind kind = Kind::OffScreen;
    std::string path;    // the object found
    std::string detail;  // what, where, and what lies over it
    // "off-screen UI Root/Messages/killTip: [1240,300 200x30] ..."
    std::string Line() const;
};
std::string_view KindName(ScreenFinding::Kind k);

// A place the system puts off the screen or under another on purpose: findings
// of this kind on an object whose path ends with `path` (a whole name or
// "a/b") are left out, for the reason given.
// A `Covered` exception on a picture drawn over the whole screen says it is
// see-through (a vignette): it is no cover and hides no text, what lies under
// it is checked.
// A `TextUnder` exception names a text that lies under another on purpose, or
// an overlay drawn over texts on purpose (a guide's pointing hand): no text
// under it is a finding.
struct ScreenException {
    std::string_view path;
    ScreenFinding::Kind kind;
    std::string_view reason;
};

std::vector<ScreenFinding> CheckScreen(const std::vector<ScreenException>& exceptions = {});
// One line a finding, or "screen check: clean".
std::string FormatFindings(const std::vector<ScreenFinding>& findings);
// Forgets where the clips were (a new scene, a test's start).
void ForgetClips();

}  // namespace widgets
