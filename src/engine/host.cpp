/*
 * Gives the null host its stepping or system clock, and dialogs that record each text and take
 * queued answers before falling back to the defaults.
 */
#include "engine/host.h"

#include <chrono>

namespace zentak {

double NullHost::clock() {
    if (deterministic_) {
        // A host started at 1000 reads 1000.015625 first, then 1000.03125.
        now_ += 0.015625;  // the step of a coarse system timer
        return now_;
    }
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void NullHost::message(const std::string& text, MessageIcon, const std::string&) { messages.push_back(text); }

std::string NullHost::input(const std::string& prompt, const std::string& default_text) {
    prompts.push_back(prompt);
    if (answers.empty()) return default_text;
    std::string a = answers.front();
    answers.pop_front();
    return a;
}

bool NullHost::ask_yes_no(const std::string& question, bool default_yes) {
    prompts.push_back(question);
    if (yes_no_answers.empty()) return default_yes;
    bool a = yes_no_answers.front();
    yes_no_answers.pop_front();
    return a;
}

}  // namespace zentak
