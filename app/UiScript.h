#pragma once
// A script of what a person would do on screen, run by the main loop one
// step at a time between frames (--ui-script FILE). One step a line:
//
//   wait-for <path> [seconds]   until an active object of that path is there (default 10 s)
//   tap <path>                  press and release on it (two frames)
//   wait <seconds>              let that much game time pass
//   snapshot [title]            print the screen (widgets::Snapshot) under "== snapshot <title>"
//   lobby <path> <json object>  send a lobby operation as the player (its "id" added) and wait
//                               up to 20 s for the reply; a fleet or crew reply is merged into
//                               the profile (the sandbox also takes its "sandbox/grant" this way).
//   records [title]             print the profile's fleet and crew under "== records <title>"
//   quit                        end the run
//
// "#" starts a comment. A wait-for that times out, or a tap on nothing,
// prints why and ends the script (the run goes on).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"

class UiScript {
public:
    struct Line {
        std::string verb;
        std::string arg;
        double seconds = 0;
        int line = 0;
    };

    // False (with the reason) when the file cannot be read or a line is not a step.
    bool Load(const std::string& file, std::string& why);
    bool Parse(const std::string& text, std::string& why);
    // Runs what is due before the next frame; now is game time in seconds.
    void Step(double now);
    bool finished() const { return at_ >= steps_.size(); }
    bool quit() const { return quit_; }
    std::FILE* out = stdout;

private:
    std::vector<Line> steps_;
    size_t at_ = 0;
    double since_ = -1;   // when the current step began
    bool pressed_ = false;
    engine::Vector2 point_;
    bool quit_ = false;
    bool sent_ = false;
    std::shared_ptr<bool> answered_;
    void Send(const Line& s);
    void Next(double now) {
        ++at_;
        since_ = now;
    }
    void Stop(const std::string& why);
};
