#include "battle/sim/GameWorld.h"
