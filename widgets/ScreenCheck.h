#pragma once
// The screen check: what a player could not see or touch on the screen as it
// is now. It reads what the snapshot reads (VisibleWidgets) and the touch
// routing's hit areas, and reports
//   - a shown widget off the screen, or cut by the screen's edge;
//   - a button or input whose centre another touch area takes (named);
//   - a text drawn under another widget that covers it;
//   - a label whose text does not fit its widget;
//   - a label drawn over another label (piled texts: neither is read);
//   - a label that shows a text key no language table holds, as it is
//     ("Tips:updateF"), where the player should read a text;
//   - a clip that moved with its content since the check last saw it (a
//     scroll view keeps its clip where it is: its panel moves one way and the
//     clip offset the other);
//   - a button or input whose tap does nothing now (tapRefusal says why);
//   - a window, pop-up, tip or dialog opened after the full-screen backdrop on
//     top but drawn under it or touched under it.
//   - a list (a scroll view) whose content runs past its clip along its
//     movement, where a drag that starts on it (a row's text or picture, a
//     button in a row, a gap between rows) does not move it: the touch there
//     is kept by a handler of its own, goes to another list or to what lies
//     behind the list, or meets nothing.
// What lies behind a cover (a widget or touch area that spans the whole
// screen: a pop-up's backdrop) and was there before it is the page behind, out
// of reach by design, and not checked. A scene-placed widget (a ship's label) follows its object
// in the world and is not held to the screen's edges.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"

namespace widgets {

// Why a tap on this button or input does nothing now (its screen switched the
// buttons off), or empty when it works; installed by the UI framework.
inline std::function<std::string(const engine::GameObject&)> tapRefusal;

// Whether a full-screen cover is one the session ends on: while it is up no
// other dialog can come and its answer leaves the screens (the restart after a
// lobby error). What opens under it afterwards is never reached from it and is
// the page behind, not a fault; installed by the UI framework.
inline std::function<bool(const engine::GameObject&)> endsSession;

struct ScreenFinding {
    enum class Kind {
        OffScreen, CutByEdge, Covered, TextUnder, TextOverflow, ClipMoves, PiledText, RawTextKey, Unanswerable,
        UnderBackdrop, StuckList
    };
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
// An exception covers what lies under the object too, unless it is for the
// object `alone` (a button half off the screen whose title must still be read).
struct ScreenException {
    std::string_view path;
    ScreenFinding::Kind kind;
    std::string_view reason;
    bool alone = false;
};

std::vector<ScreenFinding> CheckScreen(const std::vector<ScreenException>& exceptions = {});
// One line a finding, or "screen check: clean".
std::string FormatFindings(const std::vector<ScreenFinding>& findings);
// Forgets where the clips were (a new scene, a test's start).
void ForgetClips();

// The text service tells the check of every key it was asked for and has no
// text for in the current language's table; a label that shows such a key as
// it is, and the key reads as a key (a word run together with a digit, a
// capital inside it, ':', '_' or '.', no space) is a finding. A plain word
// ("OK", "Gold") missing from a table still reads as itself and is not.
void NoteMissingTextKey(std::string_view key);
bool LooksLikeTextKey(std::string_view text);
// Forgets the noted keys (a test's start).
void ForgetMissingTextKeys();

}  // namespace widgets
