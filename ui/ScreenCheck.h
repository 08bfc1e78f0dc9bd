#pragma once
// The screen check with the places this client puts off the screen or under
// another on purpose (widgets/ScreenCheck.h says what it finds).
#include <vector>

#include "widgets/ScreenCheck.h"

const std::vector<widgets::ScreenException>& GameScreenExceptions();
std::vector<widgets::ScreenFinding> CheckGameScreen();
