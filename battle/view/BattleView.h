#pragma once
// The battle view as the battle controller drives it: the view world with its
// ship, torpedo, plane, pickup, point and payload views, the guns, the
// visual shells and the battle camera.
#include "battle/view/Ballistic.h"
#include "battle/view/CameraFllow.h"
#include "battle/view/CannonObject.h"
#include "battle/view/ViewCommon.h"
#include "battle/view/ViewObjects.h"
#include "battle/view/ViewShipObj.h"
#include "battle/view/ViewWorld.h"
