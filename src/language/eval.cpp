// placeholder: the evaluator is being written; see eval.h.
#include "language/eval.h"

namespace zentak {
bool eval_expression(Battle&, const std::string&, double&) { return false; }
}  // namespace zentak
