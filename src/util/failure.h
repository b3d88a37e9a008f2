#pragma once
// The one failure type of the game's rules. Checked conversions and every
// rule that "fails" throw it; the loops catch it exactly where a step ends,
// so a failing step is abandoned and play goes on with the next one.
#include <stdexcept>
#include <string>

namespace zentak {

struct StepFailure : std::runtime_error {
    explicit StepFailure(const std::string& what) : std::runtime_error(what) {}
};

// Runs one step; a StepFailure inside it abandons the step only.
// Returns false when the step failed.
template <class F>
bool run_step(F&& step) {
    try {
        step();
        return true;
    } catch (const StepFailure&) {
        return false;
    }
}

}  // namespace zentak
