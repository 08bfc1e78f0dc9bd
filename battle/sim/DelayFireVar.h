#pragma once
// One fire order of one gun of the own ship, made by the own ship view when
// the fire button finds the gun ready and turned into a fire command in the
// same local frame.
#include <vector>

#include "core/MathSP.h"
#include "proto/all_msg.pb.h"

class CannonObject;

struct DelayFireVar {
    std::vector<Vec2f> hitPos;       // spread impact points of a cannon's barrels; empty otherwise
    CannonObject* cannon = nullptr;  // the view's gun, valid for the frame it was made in
};

// A fire command to be sent after `delay` frames.
struct DelayFireCmd {
    int delay = 0;
    all_msg::PB_WS_FireCmd cmd;
};
