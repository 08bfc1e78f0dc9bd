#pragma once
// The whole widget layer in one include.
#include "widgets/Curve.h"
#include "widgets/Driver.h"
#include "widgets/Events.h"
#include "widgets/Layout.h"
#include "widgets/Register.h"
#include "widgets/Snapshot.h"
#include "widgets/Tween.h"
#include "widgets/Widgets.h"
