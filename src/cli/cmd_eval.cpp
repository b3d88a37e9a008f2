// zentak-cli eval EXPRESSION: the value "cmath" would store.
#include <cstdio>

#include "cli/commands.h"
#include "engine/battle.h"
#include "engine/host.h"
#include "language/eval.h"
#include "util/failure.h"
#include "util/numtext.h"

namespace zentak::cli {

int cmd_eval(const Args& args) {
    if (args.empty()) {
        std::fprintf(stderr, "usage: zentak-cli eval EXPRESSION\n");
        return 2;
    }
    // Words the shell split apart belong to one expression.
    std::string text;
    for (const std::string& a : args) text += (text.empty() ? "" : " ") + a;

    NullHost host;
    Battle b(host);
    double value = 0;
    bool ok = false;
    try {
        ok = eval_expression(b, text, value);
    } catch (const StepFailure&) {
        ok = false;  // in a battle this abandons the line
    }
    if (!ok) {
        std::fprintf(stderr, "cannot evaluate\n");
        return 1;
    }
    std::printf("%s\n", general_text(value).c_str());
    return 0;
}

}  // namespace zentak::cli
