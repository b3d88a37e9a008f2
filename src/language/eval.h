#pragma once
// Expression evaluator of "cmath".
#include <string>

#include "engine/battle.h"

namespace zentak {

// True (and the value) when the whole text is a well-formed expression that
// could be computed. Failures the evaluator does not catch throw StepFailure.
bool eval_expression(Battle& b, const std::string& text, double& value);

}  // namespace zentak
