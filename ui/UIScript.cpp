/*
 * Reads a text with one action per line and plays it against the running interface, a little at
 * each call of Step. Parse checks the whole text first and gives no script when a line is wrong,
 * so Step can rely on argument counts and ranges. Step works on the action at next_ and keeps its
 * progress in phase_ and elapsed_; Finish clears both and moves on, while Fail ends the script and
 * lifts the fingers. Touches are sent through engine::Input, and paths are turned into screen
 * points only when their step runs.
 */
#include "ui/UIScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "ui/ScreenCheck.h"
#include "ui/XUIManage.h"
#include "widgets/Driver.h"
#include "widgets/InputField.h"
#include "widgets/Snapshot.h"
#include "widgets/Widget.h"

namespace {

// One hour, the longest time a step may name.
constexpr double kMaxSeconds = 3600.0;

// Splits a line into words; "quoted words" keep their spaces.
bool Words(const std::string& line, std::vector<std::string>& out, std::string& error) {
    // Emptied first, so the caller can pass the same vector for line after line.
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // A # starts a comment only where a word would begin: "tap Row#1" keeps the path Row#1,
        // while "tap Row #1" drops the #1.
        if (i >= line.size() || line[i] == '#') break;
        std::string w;
        if (line[i] == '"') {
            // There are no escapes: the next quote closes the word, so a quoted text cannot hold a
            // quote.
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                error = "a quote is not closed";
                return false;
            }
            w = line.substr(i + 1, end - i - 1);
            if (w.empty()) {
                error = "an empty quoted word";
                return false;
            }
            // The word ends at the closing quote even without a space after it: "a"b gives the two
            // words a and b.
            i = end + 1;
        } else {
            const size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
            w = line.substr(start, i - start);
        }
        out.push_back(std::move(w));
    }
    return true;
}

bool Number(const std::string& s, double& v) {
    if (s.empty()) return false;
    std::istringstream in(s);
    // The classic locale keeps the decimal point a dot, whatever locale the process has set.
    in.imbue(std::locale::classic());
    in >> v;
    // The whole text must be the number: "1.5" passes, "1.5s" leaves an s behind and is refused.
    return in && in.peek() == std::char_traits<char>::eof() && std::isfinite(v);
}

// "x,y" is a point, "path@dx,dy" an offset from an object; anything else a path.
bool TargetOf(const std::string& s, UIScript::Target& t, std::string& error) {
    const size_t comma = s.find(',');
    double x = 0, y = 0;
    // Looked at before the plain point, since an offset holds a comma too. The last @ counts, so
    // the path may contain others: "List/Row@10,-5" is the object List/Row with 10,-5 added to its
    // point. Once there is an @, a missing or bad offset is an error and not a path.
    if (const size_t at = s.rfind('@'); at != std::string::npos) {
        const size_t c = s.find(',', at);
        if (at == 0 || c == std::string::npos || !Number(s.substr(at + 1, c - at - 1), x) || !Number(s.substr(c + 1), y) ||
            std::fabs(x) > 100000 || std::fabs(y) > 100000) {
            error = "'" + s + "' is neither a path nor a path@dx,dy";
            return false;
        }
        t.path = s.substr(0, at);
        t.point = {static_cast<float>(x), static_cast<float>(y)};
        t.relative = false;
        return true;
    }
    // A comma alone does not make a point: in "Row,2" the left half is no number, so the text
    // stays a path.
    if (comma != std::string::npos && Number(s.substr(0, comma), x) && Number(s.substr(comma + 1), y)) {
        auto sign = [](char c) { return c == '+' || c == '-'; };
        // A sign on either half makes the point relative: "+10,0" is a step from a base, "10,20" a
        // place on the screen.
        t.relative = sign(s[0]) || (comma + 1 < s.size() && sign(s[comma + 1]));
        if (std::fabs(x) > 100000 || std::fabs(y) > 100000 || (!t.relative && (x < 0 || y < 0))) {
            error = "the point " + s + " is off any screen";
            return false;
        }
        t.path.clear();
        t.point = {static_cast<float>(x), static_cast<float>(y)};
        return true;
    }
    t.path = s;
    return true;
}

bool Seconds(const std::string& s, double& v, std::string& error) {
    // Both ends are allowed, so 0 is a valid time.
    if (!Number(s, v) || v < 0 || v > kMaxSeconds) {
        error = "'" + s + "' is not a time in seconds (0 to " + std::to_string(static_cast<int>(kMaxSeconds)) + ")";
        return false;
    }
    return true;
}

std::string Describe(const UIScript::Target& t) {
    if (!t.path.empty()) return "'" + t.path + "'";  // the object is what was not found
    std::ostringstream o;
    o << t.point.x << "," << t.point.y;
    return o.str();
}

// The input a tap selected, as the keyboard reaches it; null when none has the focus.
widgets::InputField* FocusedInput() {
    widgets::InputField* in = widgets::InputField::selection();
    return in && in->isSelected() && in->gameObject().activeInHierarchy() ? in : nullptr;
}

// The objects a path names when it names several, each with its point on the
// screen and why it is, or is not, the one meant: a finger reaches it (a
// touch) or it is shown (a wait). Rows of a list may share one whole path:
// theirs is written once, then each one's point. `only` is the one meant,
// when it is the only such; `told` how many are; `shared` whether two share a path.
std::string Several(const std::vector<engine::GameObject*>& all, const UIScript::Target& t, bool touch,
                    engine::GameObject*& only, int& told, bool& shared) {
    // The walk starts at inner itself, so an object counts as within itself.
    auto within = [](const engine::GameObject* inner, const engine::GameObject* outer) {
        for (const engine::GameObject* g = inner; g; g = g->parentObject())
            if (g == outer) return true;
        return false;
    };
    // Listed once for all the candidates, not again for each.
    const auto shownItems = widgets::VisibleWidgets();
    auto shown = [&](const engine::GameObject* go) {
        for (const widgets::SnapshotItem& i : shownItems)
            if (i.widget && within(&i.widget->gameObject(), go)) return true;
        return false;
    };
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    only = nullptr;
    told = 0;
    shared = false;
    std::vector<std::pair<std::string, std::string>> groups;  // a path, the points of the objects of that path
    for (engine::GameObject* go : all) {
        const engine::Vector2 at = widgets::UIDriver::ScreenPointOf(go).value_or(engine::Vector2{}) + t.point;
        const bool onScreen = at.x >= 0 && at.y >= 0 && at.x <= w && at.y <= h;
        std::string why;
        bool meant = false;
        if (!onScreen) {
            why = "off the screen";
        } else if (touch) {
            // What takes the touch is the object, a part of it, or the touch area it lies in.
            engine::GameObject* hit = widgets::UIDriver::ObjectAt(at);
            // Two ways to be the one meant. Either the touch lands on the object or a part of it,
            // such as a button's label, or it lands on an ancestor that takes touches for what
            // lies in it. The second counts only when the object is drawn, or hidden children of a
            // large touch area would count as well.
            meant = hit && (within(hit, go) || (within(go, hit) && shown(go)));
            why = meant ? "a finger reaches it" : hit ? "a touch there lands on " + hit->transform().path() : "nothing takes a touch there";
        } else {
            meant = shown(go);
            why = meant ? "shown" : "not shown";
        }
        if (meant) {
            ++told;
            only = go;
        }
        const std::string path = go->transform().path();
        std::ostringstream point;
        point << std::lround(at.x) << "," << std::lround(at.y) << " (" << why << ")";
        // Groups keep the order in which paths were found. Two rows of one path read as "List/Row
        // at 100,200 (shown), 100,260 (not shown)".
        auto same = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == path; });
        if (same == groups.end()) groups.emplace_back(path, point.str());
        else {
            shared = true;
            same->second += ", " + point.str();
        }
    }
    // The loop leaves the last match in only, which is an answer just when it was the single one.
    if (told != 1) only = nullptr;
    std::string text;
    for (const auto& [path, points] : groups) text += (text.empty() ? "" : "; ") + path + " at " + points;
    return text;
}

}  // namespace

std::optional<UIScript> UIScript::Parse(const std::string& text, std::string& error) {
    UIScript s;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    std::vector<std::string> w;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so a message gives the line as an editor shows
        // it.
        ++n;
        // getline leaves the \r of a Windows line end in place, where it would become part of the
        // last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string why;
        if (!Words(line, w, why)) {
            error = "line " + std::to_string(n) + ": " + why;
            return std::nullopt;
        }
        if (w.empty()) continue;
        Action a;
        a.line = n;
        a.source = line;
        const std::string& verb = w[0];
        const size_t args = w.size() - 1;
        // A reason already in why wins over the usage text. Branches with a message of their own
        // therefore set why and pass an empty usage.
        auto wrong = [&](const std::string& usage) {
            error = "line " + std::to_string(n) + ": " + (why.empty() ? "'" + verb + "' takes " + usage : why);
            return std::nullopt;
        };
        if (verb == "tap" || verb == "press" || verb == "move") {
            a.kind = verb == "tap" ? Kind::Tap : verb == "press" ? Kind::Press : Kind::Move;
            // The count is tested first, so w[1] is read only when it exists; the conditions below
            // keep the same order.
            if (args != 1 || !TargetOf(w[1], a.a, why)) return wrong("an object path or a point x,y");
            // A relative point needs a base. A move has the finger's last point and a drag's
            // second target has the first; a tap or press has neither.
            if (a.a.relative && a.kind != Kind::Move) {
                why = "a relative point belongs to move or to a drag's second target";
                return wrong("");
            }
        } else if (verb == "release" || verb == "back" || verb == "quit") {
            a.kind = verb == "release" ? Kind::Release : verb == "back" ? Kind::Back : Kind::Quit;
            if (args != 0) return wrong("nothing");
        } else if (verb == "background" || verb == "foreground") {
            a.kind = verb == "background" ? Kind::Background : Kind::Foreground;
            if (args != 0) return wrong("nothing");
        } else if (verb == "check-screen") {
            a.kind = Kind::CheckScreen;
            if (args != 0) return wrong("nothing");
        } else if (verb == "snapshot") {
            a.kind = Kind::Snapshot;
            // The words are joined again with single spaces, so a label needs no quotes.
            for (size_t i = 1; i < w.size(); ++i) a.text += (i > 1 ? " " : "") + w[i];
        } else if (verb == "hold") {
            a.kind = Kind::Hold;
            if (args != 2 || !TargetOf(w[1], a.a, why) || !Seconds(w[2], a.seconds, why))
                return wrong("an object path or a point, and seconds");
            if (a.a.relative) {
                why = "a relative point belongs to move or to a drag's second target";
                return wrong("");
            }
        } else if (verb == "drag") {
            a.kind = Kind::Drag;
            if (args < 2 || args > 3 || !TargetOf(w[1], a.a, why) || !TargetOf(w[2], a.b, why))
                return wrong("two targets (object paths or points) and frames");
            if (a.a.relative) {
                why = "a drag starts at an object or an absolute point";
                return wrong("");
            }
            // The number of frames may be left out; the action then keeps its default.
            if (args == 3) {
                double f = 0;
                // 2.5 is refused because it differs from its floor. The lower limit of 1 matters
                // to Step, which divides by the frames.
                if (!Number(w[3], f) || f < 1 || f > 1000 || f != std::floor(f)) {
                    why = "'" + w[3] + "' is not a number of frames (1 to 1000)";
                    return wrong("");
                }
                a.frames = static_cast<int>(f);
            }
        } else if (verb == "finger") {
            a.kind = Kind::Finger;
            double f = -1;
            if (args != 1 || !Number(w[1], f) || f < 0 || f > 9 || f != std::floor(f)) return wrong("a finger 0 to 9");
            // Used as the index into down_ and at_; 0 to 9 are also the fingers Stop goes through.
            a.finger = static_cast<int>(f);
        } else if (verb == "wait") {
            a.kind = Kind::Wait;
            if (args != 1 || !Seconds(w[1], a.seconds, why)) return wrong("seconds");
        } else if (verb == "wait-for") {
            a.kind = Kind::WaitFor;
            // Holds when the line gives no time of its own.
            a.seconds = 10.0;
            if (args < 1 || args > 2 || !TargetOf(w[1], a.a, why) || (args == 2 && !Seconds(w[2], a.seconds, why)))
                return wrong("an object path and seconds");
            // TargetOf leaves the path empty when it has read a point such as "10,20".
            if (a.a.path.empty()) {
                why = "wait-for waits for an object, not a point";
                return wrong("");
            }
        } else if (verb == "wait-gone" || verb == "wait-still") {
            a.kind = verb == "wait-gone" ? Kind::WaitGone : Kind::WaitStill;
            a.seconds = 10.0;
            if (args < 1 || args > 2 || !TargetOf(w[1], a.a, why) || (args == 2 && !Seconds(w[2], a.seconds, why)))
                return wrong("an object path and seconds");
            if (a.a.path.empty()) {
                why = verb + " waits on an object, not a point";
                return wrong("");
            }
        } else if (verb == "wait-text") {
            a.kind = Kind::WaitText;
            // The time is required here, unlike in the waits on an object.
            if (args != 2 || !Seconds(w[2], a.seconds, why)) return wrong("a text (quoted when it holds spaces) and seconds");
            a.text = w[1];
        } else if (verb == "submit") {
            a.kind = Kind::Submit;
            if (args != 0) return wrong("nothing");
        } else if (verb == "type") {
            a.kind = Kind::Type;
            if (args != 1) return wrong("a text (quoted when it holds spaces)");
            a.text = w[1];
        } else {
            error = "line " + std::to_string(n) + ": unknown action '" + verb +
                    "' (tap, press, move, release, hold, drag, finger, wait, wait-for, wait-gone, wait-still, wait-text, type, submit, back, "
                    "background, foreground, snapshot, check-screen, quit)";
            return std::nullopt;
        }
        s.actions_.push_back(std::move(a));
    }
    // A text that is empty or holds only comments gives a script without actions, not an error.
    return s;
}

std::optional<UIScript> UIScript::Load(const std::filesystem::path& file, std::string& error) {
    // Opened as binary, so line ends arrive as they were written; Parse takes off the \r.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), error);
}

// Finds the one object a path means. Null with unsure empty says there is no such object; null
// with unsure filled says there are several and none could be chosen. Callers have to look at
// unsure to tell the two apart.
engine::GameObject* UIScript::Pick(const Target& t, bool touch, std::string& unsure, std::ostream& out) {
    unsure.clear();
    const auto all = widgets::UIDriver::FindAll(t.path);
    if (all.size() <= 1) return all.empty() ? nullptr : all.front();
    // Never one of them by chance (the first found may be a row scrolled far
    // out of sight): the one meant when it can be told.
    engine::GameObject* only = nullptr;
    int told = 0;
    bool shared = false;
    // Several fills only, told and shared while it builds the text, so this must come before they
    // are read.
    const std::string named = Describe(t) + " names " + std::to_string(all.size()) + " objects: " + Several(all, t, touch, only, told, shared);
    if (only) {
        const engine::Vector2 at = widgets::UIDriver::ScreenPointOf(only).value_or(engine::Vector2{}) + t.point;
        NoteNamed(named + "; the step takes " + only->transform().path() + " at " + std::to_string(std::lround(at.x)) + "," +
                      std::to_string(std::lround(at.y)),
                  out);
        return only;
    }
    const std::string some = told == 0 ? "none" : std::to_string(told);
    unsure = named + "; " + (touch ? "a finger reaches " + some + " of them" : some + " of them " + (told > 1 ? "are" : "is") + " shown") +
             ": name one by a longer path" + (shared ? ", or by its point where they share one" : "");
    return nullptr;
}

void UIScript::NoteNamed(const std::string& what, std::ostream& out) {
    // One note for each step: a waiting step may call Pick on every frame and would repeat the
    // line each time. Finish clears the mark.
    if (noted_) return;
    noted_ = true;
    const Action& a = actions_[next_];
    out << "ui-script: line " << a.line << " (" << a.source << "): " << what << "\n";
}

// Turns a target into a screen point. A bare point is used as it is, or added to base when
// relative; a path goes through Pick, and its offset is added to the object's point. When this
// returns false the script has already failed, so callers just return.
bool UIScript::Resolve(const Target& t, engine::Vector2 base, engine::Vector2& at, std::ostream& out,
                       engine::GameObject** aimed) {
    if (t.path.empty()) {
        at = t.relative ? base + t.point : t.point;
        return true;
    }
    std::string unsure;
    engine::GameObject* go = Pick(t, true, unsure, out);
    if (!unsure.empty()) {
        Fail(unsure, out);
        return false;
    }
    auto p = widgets::UIDriver::ScreenPointOf(go);
    if (!p) {
        Fail("no object " + Describe(t) + " on the screen", out);
        return false;
    }
    at = *p + t.point;
    // Set for a path only. With a bare point the caller's pointer stays null, which tells
    // NoteCover that no object was aimed at.
    if (aimed) *aimed = go;
    return true;
}

// Only reports: the touch goes to the same point whatever is found here. Called before the press,
// while the interface is still as the touch will meet it.
void UIScript::NoteCover(engine::GameObject* aimed, engine::Vector2 at, std::ostream& out) const {
    engine::GameObject* hit = widgets::UIDriver::ObjectAt(at);
    if (!hit) return;
    // A button faded out with the bar or panel it sits on is away for the player,
    // yet its touch area answers: say so. An area drawn at alpha 0 of its own
    // (a mask, a drag area) is meant to be invisible and to take touches.
    if (const auto* w = hit->GetComponent<widgets::Widget>(); w && w->alpha() > 0.01f && w->finalAlpha() <= 0.01f)
        out << "ui-script: line " << actions_[next_].line << " (" << actions_[next_].source << "): the touch lands on "
            << hit->transform().path() << ", which is drawn at alpha 0\n";
    if (!aimed) return;
    // Climbs from what was hit, so a label inside the aimed button counts as the button and only a
    // hit outside it is reported.
    for (engine::GameObject* g = hit; g; g = g->parentObject())
        if (g == aimed) return;
    // What lies over the aimed object takes the touch, as it would a finger's:
    // say so, so a touch that seems lost can be told from one that was taken.
    const Action& a = actions_[next_];
    out << "ui-script: line " << a.line << " (" << a.source << "): the touch lands on " << hit->transform().path()
        << ", which lies over " << aimed->transform().path() << "\n";
}

// Ends the script for good, since Step does nothing once failed_ is set. next_ stays on the
// failing action, which is where the line number and source in the message come from.
void UIScript::Fail(const std::string& why, std::ostream& out) {
    const Action& a = actions_[next_];
    failed_ = true;
    failure_ = "line " + std::to_string(a.line) + " (" + a.source + "): " + why;
    out << "ui-script: " << failure_ << "; the script ends, the game goes on\n";
    // The game runs on, so no finger may be left pressed on it.
    Stop();
}

void UIScript::CheckScreen(std::ostream& out, bool withLine) {
    const auto findings = CheckGameScreen();
    // Findings add up over the whole script and do not make a step fail.
    checkFindings_ += static_cast<int>(findings.size());
    // Under a snapshot the check is part of what the snapshot prints, alike wherever the step stands.
    if (withLine) out << "ui-script: line " << actions_[next_].line << ": ";
    out << widgets::FormatFindings(findings);
}

// Each step that succeeds ends here. The fields cleared belong to one step and the next relies on
// finding them at zero. finger_, down_ and at_ are kept on purpose, so that press, move and
// release can stand on separate lines.
void UIScript::Finish() {
    ++next_;
    phase_ = 0;
    noted_ = false;
    elapsed_ = 0.0;
}

// down_ and at_ mirror what was sent to the engine for this finger: Release tests the first, and a
// relative move starts from the second.
void UIScript::Press(engine::Vector2 at) {
    engine::Input::PressTouch(finger_, at);
    down_[finger_] = true;
    at_[finger_] = at;
}

void UIScript::Move(engine::Vector2 at) {
    engine::Input::MoveTouch(finger_, at);
    at_[finger_] = at;
}

void UIScript::Release() {
    // Lifting a finger that is not down does nothing, so Stop can go through all ten and a release
    // step without a press passes.
    if (!down_[finger_]) return;
    engine::Input::ReleaseTouch(finger_);
    down_[finger_] = false;
}

void UIScript::Stop() {
    // Release acts on finger_, so the selected finger is set aside for the loop and put back after
    // it.
    const int keep = finger_;
    for (int f = 0; f < 10; ++f) {
        finger_ = f;
        Release();
    }
    finger_ = keep;
}

// Advances one action by one phase at most, so even the shortest step takes a call of its own.
// After a failure or the last action it does nothing.
void UIScript::Step(double dt, std::ostream& out) {
    if (failed_ || next_ >= actions_.size()) return;
    const Action& a = actions_[next_];
    engine::Vector2 at;
    switch (a.kind) {
        case Kind::Tap:
            if (phase_ == 0) {
                engine::GameObject* aimed = nullptr;
                if (!Resolve(a.a, {}, at, out, &aimed)) return;
                NoteCover(aimed, at, out);
                Press(at);
                // The release waits for the next call, so the interface sees the finger down for a
                // frame.
                phase_ = 1;
            } else {
                Release();
                Finish();
            }
            return;
        case Kind::Press: {
            engine::GameObject* aimed = nullptr;
            if (!Resolve(a.a, {}, at, out, &aimed)) return;
            NoteCover(aimed, at, out);
            Press(at);
            // The finger stays down after this step, until a release, a later tap, hold or drag
            // with it, or Stop.
            Finish();
            return;
        }
        case Kind::Move:
            if (!down_[finger_]) {
                Fail("no finger is down to move", out);
                return;
            }
            // A relative target counts from the finger's last point: from 100,200 the target
            // "+10,0" leads to 110,200.
            if (!Resolve(a.a, at_[finger_], at, out)) return;
            Move(at);
            Finish();
            return;
        case Kind::Release:
            Release();
            Finish();
            return;
        case Kind::Hold:
            if (phase_ == 0) {
                engine::GameObject* aimed = nullptr;
                if (!Resolve(a.a, {}, at, out, &aimed)) return;
                NoteCover(aimed, at, out);
                Press(at);
                phase_ = 1;
                return;
            }
            // Reached from the call after the press on, so the frame of the press does not count
            // towards the time.
            elapsed_ += dt;
            // The small margin absorbs rounding: ten frames of 0.1 add up to slightly less than 1
            // and would otherwise cost one more frame.
            if (elapsed_ + 1e-9 >= a.seconds) {
                Release();
                Finish();
            }
            return;
        case Kind::Drag:
            if (phase_ == 0) {
                // Both ends are fixed before the press, so a list that moves under the finger does
                // not shift the goal. The first target must be resolved first, as from_ is the
                // base of a relative second one.
                if (!Resolve(a.a, {}, from_, out) || !Resolve(a.b, from_, to_, out)) return;
                Press(from_);
                phase_ = 1;
                return;
            }
            // With 4 frames, phases 1 to 4 move to 0.25, 0.5, 0.75 and 1 of the way, so the last
            // move lands on to_. The release comes on the call after, making six calls with the
            // press.
            if (phase_ <= a.frames) {
                const float t = static_cast<float>(phase_) / static_cast<float>(a.frames);
                Move(from_ + (to_ - from_) * t);
                ++phase_;
                return;
            }
            Release();
            Finish();
            return;
        case Kind::Finger:
            // Only selects; a finger already down stays down, which is how a script holds two at
            // once.
            finger_ = a.finger;
            Finish();
            return;
        case Kind::Wait:
            elapsed_ += dt;
            if (elapsed_ + 1e-9 >= a.seconds) Finish();
            return;
        case Kind::WaitGone:
            // Any object of that path keeps the wait going, so there is no need to choose between
            // several as Pick does.
            if (!widgets::UIDriver::Find(a.a.path)) {
                Finish();
                return;
            }
            elapsed_ += dt;
            // Tested after the look-up, so an object that goes on the last frame still ends the
            // wait well.
            if (elapsed_ > a.seconds) {
                std::ostringstream why;
                why << "the object " << Describe(a.a) << " is still there after " << a.seconds << " s";
                Fail(why.str(), out);
            }
            return;
        case Kind::WaitStill: {
            // Still: the object and everything in it shown alike on this many frames in a row.
            constexpr int kStillFrames = 10;
            std::string unsure;
            // Chosen afresh on each call and by what is shown, since no touch is involved.
            if (engine::GameObject* g = Pick(a.a, false, unsure, out)) {
                const std::string path = g->transform().path();
                std::string seen;
                std::istringstream lines(widgets::UIDriver::Snapshot());
                for (std::string line; std::getline(lines, line);) {
                    // The space in front makes the match begin at the start of a path.
                    const size_t at = line.find(' ' + path);
                    if (at == std::string::npos) continue;
                    const size_t end = at + 1 + path.size();
                    // What follows the path must end it or lead to a child: for List/Row1 the
                    // lines of List/Row1 and List/Row1/Icon count, that of List/Row10 does not.
                    if (end == line.size() || line[end] == '/' || line[end] == ' ') seen += line + '\n';
                }
                // phase_ counts readings equal to the one before. A first reading with content
                // differs from the empty still_ and only sets it, so ten more alike are needed
                // after it; any change starts the count again.
                if (seen == still_) ++phase_;
                else {
                    still_ = std::move(seen);
                    phase_ = 0;
                }
                if (phase_ >= kStillFrames) {
                    still_.clear();
                    Finish();
                    return;
                }
            } else {
                // Missing, or several with none to choose: stillness seen before this does not
                // count towards the ten.
                still_.clear();
                phase_ = 0;
            }
            elapsed_ += dt;
            if (elapsed_ > a.seconds) {
                std::ostringstream why;
                why << "the object " << Describe(a.a) << " did not hold still within " << a.seconds << " s";
                if (!unsure.empty()) why << ": " << unsure;
                // Finish and Fail leave still_ alone, so each way out of this step empties it for
                // the next wait-still.
                still_.clear();
                Fail(why.str(), out);
            }
            return;
        }
        case Kind::WaitFor:
        case Kind::WaitText: {
            const bool there = a.kind == Kind::WaitFor ? widgets::UIDriver::Find(a.a.path) != nullptr
                                                       : widgets::UIDriver::TextVisible(a.text);
            if (there) {
                // It is there, but a later step may mean another of the same path: say so.
                std::string unsure;
                // Being unable to choose does not fail the wait, which asks only that some object
                // is there. When Pick can choose, it writes the note itself.
                if (a.kind == Kind::WaitFor && !Pick(a.a, false, unsure, out)) NoteNamed(unsure, out);
                Finish();
                return;
            }
            elapsed_ += dt;
            // The look comes before the clock, so with 0 seconds there is still one look, on the
            // first call.
            if (elapsed_ > a.seconds) {
                std::ostringstream why;
                why << (a.kind == Kind::WaitFor ? "no object " + Describe(a.a) : "no text '" + a.text + "'")
                    << " within " << a.seconds << " s";
                Fail(why.str(), out);
            }
            return;
        }
        case Kind::Type: {
            // As a keyboard would: into the input a tap selected, by its own rules (limit, validation).
            widgets::InputField* in = FocusedInput();
            if (!in) {
                Fail("no text input has the focus (tap one first)", out);
                return;
            }
            in->Insert(a.text);
            Finish();
            return;
        }
        case Kind::Submit: {
            // The return key, down one frame and up the next, as the keyboard sends it.
            if (phase_ == 1) {
                engine::Input::KeyUp(engine::KeyCode::Return);
                Finish();
                return;
            }
            // The focus is tested only when the key goes down. Submitting may take the focus away,
            // and the key must come up on the next call all the same.
            if (!FocusedInput()) {
                Fail("no text input has the focus (tap one first)", out);
                return;
            }
            engine::Input::KeyDown(engine::KeyCode::Return);
            phase_ = 1;
            return;
        }
        case Kind::Back:
            // Nothing to close is reported, yet the script goes on.
            if (!XUIManage::Back()) out << "ui-script: line " << a.line << ": the back key found nothing to close\n";
            Finish();
            return;
        case Kind::Background:
        case Kind::Foreground:
            // As the phone tells the app: every active component hears it once.
            engine::Engine::Get().Pause(a.kind == Kind::Background);
            Finish();
            return;
        case Kind::Snapshot:
            if (a.text.empty())
                out << "ui-script: snapshot at line " << a.line << ":\n";
            else
                out << "== snapshot " << a.text << "\n";
            out << widgets::UIDriver::Snapshot();
            // The findings printed under a snapshot count in checkFindings_ like those of a
            // check-screen step.
            CheckScreen(out, false);
            Finish();
            return;
        case Kind::CheckScreen:
            CheckScreen(out, true);
            Finish();
            return;
        case Kind::Quit:
            // Only raises a flag; Step itself would go on with later actions if it were called
            // again.
            quit_ = true;
            Finish();
            return;
    }
}
