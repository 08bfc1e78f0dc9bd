#pragma once
// A text file of touches for the widget driver, run one step per rendered
// frame inside a loop that ticks the engine itself (the executable's): a
// live battle steered and fired through its HUD as a person would, with no
// test harness. One action a line; '#' starts a comment; a target is an
// object by path (as UIDriver::Find takes it: "a/b/c", the end of a path,
// or a name; quote it when it holds spaces) or a point "x,y" in screen
// pixels (origin bottom left, as in the snapshot). "PATH@dx,dy" is that far
// from the object's centre (on a wheel's rim, say). A point with a sign,
// "+dx,-dy", is relative: to where the finger is (move) or to the drag's
// start (drag's second target). A path that names several objects (a name
// each row of a list has) never takes one by chance: a touch takes the one a
// finger reaches, a wait the one shown, when it is the only such, and says
// which they all are and where; else the touch's step fails naming them
// (name one by a longer path, or by its point where rows share one path).
//
//   tap TARGET                  press and release (two frames)
//   press TARGET                put the finger down and keep it there
//   move TARGET                 move the finger that is down
//   release                     lift the finger
//   hold TARGET SECONDS         press, keep it down that long, release
//   drag TARGET TARGET [FRAMES] press on the first, move to the second in
//                               FRAMES frames (default 10), release
//   finger N                    the finger the next touches use (0..9), e.g.
//                               the wheel held with 0 while 1 taps a skill
//   wait SECONDS                let the game run
//   wait-for TARGET [SECONDS]   until the object is there (a path), bounded
//                               (10 s when no bound is given)
//   wait-text TEXT SECONDS      until a shown label holds the text, bounded
//   type TEXT                   add the text to the input that has the focus
//                               (tap the input first; a tap elsewhere leaves it)
//   submit                      the keyboard's return key on that input: its
//                               line is submitted and the input is left
//   back                        the back key
//   background                  the app goes to the background (every
//                               component hears the pause; the game runs on)
//   foreground                  the app comes back to the foreground
//   snapshot [TITLE]            print what the screen shows (under
//                               "== snapshot TITLE" when titled), then the
//                               screen check's findings
//   check-screen                print the screen check's findings alone
//                               (widgets off the screen, covered, cut)
//   quit                        end the run (the executable's loop stops)
//
// A script that does not parse is refused with its line. A step that fails
// (a wait that times out, an object not found) prints why and ends the
// script; the game goes on. Every wait has a bound. A screen check that
// finds something does not end the script, but the script counts as failed
// when it is over (CheckFindings tells how many).
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {
class GameObject;
}

class UIScript {
public:
    enum class Kind { Tap, Press, Move, Release, Hold, Drag, Finger, Wait, WaitFor, WaitGone, WaitStill, WaitText, Type, Submit, Back, Background, Foreground, Snapshot, CheckScreen, Quit };
    struct Target {
        std::string path;  // empty: the point
        engine::Vector2 point;  // the point, or the offset from the object
        bool relative = false;
    };
    struct Action {
        Kind kind = Kind::Wait;
        int line = 0;
        std::string source;  // the line as written, for messages
        Target a, b;
        double seconds = 0.0;
        int frames = 10;
        int finger = 0;
        std::string text;
    };

    // The script of a text, or nothing with the reason ("line N: ...").
    static std::optional<UIScript> Parse(const std::string& text, std::string& error);
    static std::optional<UIScript> Load(const std::filesystem::path& file, std::string& error);

    // Runs this frame's part of the script (touches for the coming tick);
    // dt is the frame's time. Prints snapshots and failures to out.
    void Step(double dt, std::ostream& out);
    // Lifts any finger still down (the run ends).
    void Stop();

    bool Done() const { return next_ >= actions_.size() && !failed_; }
    // A step failed, or the script is over and a screen check found faults.
    bool Failed() const { return failed_ || (next_ >= actions_.size() && checkFindings_ > 0); }
    int CheckFindings() const { return checkFindings_; }
    // A quit step was reached: the loop that runs the script ends.
    bool QuitAsked() const { return quit_; }
    const std::string& failure() const { return failure_; }
    // The line of the step running (or next), 0 when done.
    int CurrentLine() const { return next_ < actions_.size() ? actions_[next_].line : 0; }
    const std::vector<Action>& actions() const { return actions_; }

private:
    // The object the target's path names. When it names several, the one a
    // finger reaches (touch) or the one shown (a wait) is taken if it is the
    // only such, and the step prints them all; else null, and `unsure` says
    // which they are.
    engine::GameObject* Pick(const Target& t, bool touch, std::string& unsure, std::ostream& out);
    // Once a step: the objects its path names, when it names several.
    void NoteNamed(const std::string& what, std::ostream& out);
    bool Resolve(const Target& t, engine::Vector2 base, engine::Vector2& at, std::ostream& out,
                 engine::GameObject** aimed = nullptr);
    // One line when the touch aimed at the object lands on another object over it.
    void NoteCover(engine::GameObject* aimed, engine::Vector2 at, std::ostream& out) const;
    void Fail(const std::string& why, std::ostream& out);
    void CheckScreen(std::ostream& out, bool withLine);
    void Finish();
    void Press(engine::Vector2 at);
    void Move(engine::Vector2 at);
    void Release();

    std::vector<Action> actions_;
    size_t next_ = 0;
    int phase_ = 0;
    double elapsed_ = 0.0;
    std::string still_;  // wait-still: what the object showed on the last frame
    bool noted_ = false;  // the step has said its path names several objects
    engine::Vector2 from_, to_;
    int finger_ = 0;
    bool down_[10] = {};
    engine::Vector2 at_[10];
    bool failed_ = false;
    bool quit_ = false;
    int checkFindings_ = 0;
    std::string failure_;
};
