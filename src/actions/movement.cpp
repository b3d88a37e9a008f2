// placeholder: movement is being written; see movement.h.
#include "actions/movement.h"

namespace zentak {
void m_forward(Battle& b) { b.click_spent = 1; }
void m_bakward(Battle& b) { b.click_spent = 1; }
void crawl(Battle&, int) {}
void turnit(Battle&, const std::string&) {}
}  // namespace zentak
