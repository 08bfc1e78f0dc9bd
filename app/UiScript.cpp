/*
 * Turns a text of one step a line into steps_ and plays those steps between frames. Parse refuses
 * a malformed line before anything runs, so Step can take its arguments as well formed. Step works
 * on steps_[at_] and either returns, to look again on a later frame, or moves on with Next, which
 * also restarts the step's clock since_. pressed_ and sent_ mark a tap or a lobby step that is
 * half done, and answered_ carries the arrival of a reply from the lobby callbacks back to Step.
 */
#include "app/UiScript.h"

#include <fstream>
#include <sstream>

#include "engine/Input.h"
#include "lobby/service/OutsiderIO.h"
#include "lobby/service/Player.h"
#include "lobby/service/PlayerSession.h"
#include "lobby/service/records/ReplyRecords.h"
#include "widgets/Driver.h"

bool UiScript::Load(const std::string& file, std::string& why) {
    std::ifstream in(file);
    if (!in) {
        why = "cannot read " + file;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), why);
}

// Steps are appended to steps_ as their lines pass, so a false return leaves those of the earlier
// lines in place; a script that was refused must not be played.
bool UiScript::Parse(const std::string& text, std::string& why) {
    std::istringstream lines(text);
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        ++n;
        // The cut is made before the line is split, so a '#' inside a path or a JSON text starts a
        // comment too. The count n includes blank and comment lines, which keeps the reported
        // numbers equal to those of the file.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        Line s;
        s.line = n;
        if (!(words >> s.verb)) continue;
        std::string rest;
        std::getline(words, rest);
        const auto first = rest.find_first_not_of(" \t");
        rest = first == std::string::npos ? "" : rest.substr(first);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.pop_back();
        // The whole word must be a number: "5s" stops after one character and is refused, and an
        // empty text makes stod throw. A NaN fails the comparison with 0.
        auto number = [&](const std::string& t, double& out) {
            try {
                size_t used = 0;
                out = std::stod(t, &used);
                return used == t.size() && out >= 0;
            } catch (...) {
                return false;
            }
        };
        if (s.verb == "wait-for") {
            s.seconds = 10;
            // Paths may hold spaces, so only a last word that is a number is taken as the time:
            // "Dock/Ship 5" waits 5 s for "Dock/Ship", while "Dock/Big Ship" stays whole with the
            // default of 10 s. A lone "5" has no space before it and is a path.
            const auto space = rest.find_last_of(" \t");
            double t = 0;
            if (space != std::string::npos && number(rest.substr(space + 1), t)) {
                s.seconds = t;
                rest = rest.substr(0, rest.find_last_not_of(" \t", space) + 1);
            }
            s.arg = rest;
            if (s.arg.empty()) {
                why = "line " + std::to_string(n) + ": wait-for needs a path";
                return false;
            }
        } else if (s.verb == "tap") {
            s.arg = rest;
            if (s.arg.empty()) {
                why = "line " + std::to_string(n) + ": tap needs a path";
                return false;
            }
        } else if (s.verb == "wait") {
            if (!number(rest, s.seconds)) {
                why = "line " + std::to_string(n) + ": wait needs a number of seconds";
                return false;
            }
        } else if (s.verb == "snapshot" || s.verb == "records") {
            s.arg = rest;
        } else if (s.verb == "lobby") {
            // Send splits the argument at the same first blank and parses the body without a
            // guard, so a body that is no JSON object has to be refused here. A path alone stands
            // for an empty object.
            const auto space = rest.find_first_of(" \t");
            const std::string body = space == std::string::npos ? "{}" : rest.substr(space + 1);
            if (rest.empty() || !nlohmann::json::parse(body, nullptr, false).is_object()) {
                why = "line " + std::to_string(n) + ": lobby needs a path and a JSON object";
                return false;
            }
            s.arg = rest;
        } else if (s.verb != "quit") {
            why = "line " + std::to_string(n) + ": unknown step '" + s.verb + "'";
            return false;
        }
        steps_.push_back(std::move(s));
    }
    return true;
}

void UiScript::Send(const Line& s) {
    const auto space = s.arg.find_first_of(" \t");
    const std::string path = s.arg.substr(0, space);
    const auto body = nlohmann::ordered_json::parse(space == std::string::npos ? "{}" : s.arg.substr(space + 1));
    auto pd = PlayerSession::Profile();
    // The id goes first, and the ordered JSON type keeps the other fields in the order the script
    // wrote them. Without a profile the id is sent as an empty string.
    std::vector<EncoderPack> packs{OutsiderIO::Pack("id", pd ? pd->id : std::string())};
    for (const auto& [k, v] : body.items()) packs.emplace_back(k, v);
    // Each send gets a flag of its own, and the callbacks hold it only weakly. A reply that comes
    // after its step was given up finds the old flag gone once another send has replaced it, so it
    // cannot end the wait of the later step.
    answered_ = std::make_shared<bool>(false);
    std::weak_ptr<bool> done = answered_;
    std::FILE* to = out;
    OutsiderIO::SendMsg(
        path,
        [done, path, to](std::shared_ptr<ResponsePackage> pkg) {
            // Set before the reply is looked at, so an unreadable one ends the wait as well.
            if (auto d = done.lock()) *d = true;
            std::shared_ptr<UpgradeShipRes> r;
            if (!pkg || !pkg->ParseData(r) || !r) {
                std::fprintf(to, "lobby %s: no readable reply\n", path.c_str());
                return;
            }
            std::fprintf(to, "lobby %s: success %s\n", path.c_str(), r->success ? "true" : "false");
            // The profile is fetched again here because the reply comes later than the request;
            // only a successful reply changes it.
            auto p = PlayerSession::Profile();
            if (p && r->success) p->UpdateShipInfo(*r);
        },
        true, packs, [done, path, to](const LobbyEnd& end) {
            if (auto d = done.lock()) *d = true;
            std::fprintf(to, "lobby %s: ended without a reply (%s)\n", path.c_str(), LobbyEndName(end.kind));
        });
}

void UiScript::Stop(const std::string& why) {
    std::fprintf(out, "ui-script: %s\n", why.c_str());
    std::fflush(out);
    // Moving past the last step makes finished() true, so later calls of Step do nothing; quit_
    // stays as it was.
    at_ = steps_.size();
}

void UiScript::Step(double now) {
    while (!finished()) {
        const Line& s = steps_[at_];
        // Only the first step finds since_ negative; Next sets it for those that follow.
        if (since_ < 0) since_ = now;
        if (s.verb == "wait-for") {
            // Looked up before the time is checked, so an object that appears on the very frame of
            // the deadline still counts.
            if (widgets::UIDriver::Find(s.arg)) {
                Next(now);
                continue;
            }
            if (now - since_ > s.seconds) Stop("line " + std::to_string(s.line) + ": no " + s.arg + " in " +
                                               std::to_string(static_cast<int>(s.seconds)) + " s");
            return;
        }
        if (s.verb == "tap") {
            if (!pressed_) {
                auto p = widgets::UIDriver::ScreenPointOf(s.arg);
                if (!p) {
                    Stop("line " + std::to_string(s.line) + ": nothing to tap at " + s.arg);
                    return;
                }
                point_ = *p;
                engine::Input::PressTouch(0, point_);
                pressed_ = true;
                return;  // released before the next frame
            }
            // The path is not looked up again: the release must come even when the press has made
            // the object vanish, or the touch would stay down.
            engine::Input::ReleaseTouch(0);
            pressed_ = false;
            Next(now);
            return;
        }
        if (s.verb == "wait") {
            // The small allowance absorbs rounding in the summed frame times: a wait of 1 s ends
            // at 0.9999999 s instead of taking one more frame.
            if (now - since_ + 1e-6 < s.seconds) return;
            Next(now);
            continue;
        }
        if (s.verb == "snapshot") {
            std::fprintf(out, "== snapshot %s\n%s", s.arg.c_str(), widgets::UIDriver::Snapshot().c_str());
            std::fflush(out);
            Next(now);
            continue;
        }
        if (s.verb == "records") {
            auto pd = PlayerSession::Profile();
            std::fprintf(out, "== records %s\n", s.arg.c_str());
            if (pd) {
                // The ships built or holding parts; the others are all zeros.
                std::fprintf(out, "dock current %d, %zu ships\n", pd->dock.current, pd->dock.ships.size());
                // The number printed is the ship's place in the dock, so gaps show the places left
                // out, while the count above covers them all.
                for (size_t i = 0; i < pd->dock.ships.size(); ++i) {
                    const Ship& sh = pd->dock.ships[i];
                    bool parts = false;
                    for (int m : sh.modules) parts = parts || m > 0;
                    if (sh.level > 0 || parts)
                        std::fprintf(out, "ship %zu %s\n", i, kh_record::ValueToJson<nlohmann::ordered_json>(sh).dump().c_str());
                }
                std::fprintf(out, "crew %s\n", kh_record::ValueToJson<nlohmann::ordered_json>(pd->crew).dump().c_str());
                std::fprintf(out, "gold %d gem %d\n", pd->gold, pd->gem);
            }
            std::fflush(out);
            Next(now);
            continue;
        }
        if (s.verb == "lobby") {
            if (!sent_) {
                Send(s);
                sent_ = true;
                return;
            }
            // A missing reply is reported and the script goes on with its next step, unlike a
            // wait-for that times out.
            if (!*answered_ && now - since_ < 20) return;
            if (!*answered_) std::fprintf(out, "ui-script: line %d: no reply in 20 s\n", s.line);
            // Cleared so that a following lobby step sends its own request.
            sent_ = false;
            Next(now);
            continue;
        }
        if (s.verb == "quit") {
            quit_ = true;
            Next(now);
            return;
        }
        // Parse lets no other verb through; moving on keeps the loop from turning forever on one
        // step.
        Next(now);
    }
}
