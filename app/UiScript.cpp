#include "app/UiScript.h"

#include <fstream>
#include <sstream>

#include "engine/Input.h"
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

bool UiScript::Parse(const std::string& text, std::string& why) {
    std::istringstream lines(text);
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        ++n;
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
        } else if (s.verb == "snapshot") {
            s.arg = rest;
        } else if (s.verb != "quit") {
            why = "line " + std::to_string(n) + ": unknown step '" + s.verb + "'";
            return false;
        }
        steps_.push_back(std::move(s));
    }
    return true;
}

void UiScript::Stop(const std::string& why) {
    std::fprintf(out, "ui-script: %s\n", why.c_str());
    std::fflush(out);
    at_ = steps_.size();
}

void UiScript::Step(double now) {
    while (!finished()) {
        const Line& s = steps_[at_];
        if (since_ < 0) since_ = now;
        if (s.verb == "wait-for") {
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
            engine::Input::ReleaseTouch(0);
            pressed_ = false;
            Next(now);
            return;
        }
        if (s.verb == "wait") {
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
        if (s.verb == "quit") {
            quit_ = true;
            Next(now);
            return;
        }
        Next(now);
    }
}
