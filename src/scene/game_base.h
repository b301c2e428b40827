#pragma once
// editor::GameBase lives with the rest of the editor framework.
#include "scene/editor_main.h"
