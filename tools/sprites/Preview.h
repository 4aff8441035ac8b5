#pragma once
#include "tools/sprites/Image.h"
#include "tools/sprites/SheetPainter.h"

#include <vector>

// Every cell of every sheet enlarged and numbered, followed by a patch of each stage's terrain
// laid as the game lays it, for a person to review the art.
Image MakePreview(const std::vector<Sheet>& sheets);
