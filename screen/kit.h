// The whole screen kit.
#pragma once
#include "screen/box.h"
#include "screen/cells.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/sound.h"
#include "screen/strings.h"
#include "screen/window.h"
