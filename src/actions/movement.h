#pragma once
// Steps and quarter turns of the running unit.
#include <string>

#include "engine/battle.h"

namespace zentak {

void m_forward(Battle& b);
void m_bakward(Battle& b);
void crawl(Battle& b, int direction);              // 1 forward, 2 backward
void turnit(Battle& b, const std::string& direction);  // "R" right, else left

}  // namespace zentak
