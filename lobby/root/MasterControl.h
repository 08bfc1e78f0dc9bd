#pragma once
// The root behaviour of the lobby scene. The pages, bars and tick build on
// this class; the UI kit reaches it through MasterControlBase.
#include "ui/MasterControlBase.h"

class MasterControl : public MasterControlBase {
public:
    static constexpr int SHOP_PANEL = 0, LEGION_PANEL = 1, HALL_PANEL = 2, SHIP_PANEL = 3, BATTLE_PANEL = 4;
};
