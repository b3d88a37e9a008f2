// zentak-cli encode PLAIN OUT.ai [--low] [--home DIR]: writes OUT.ai exactly
// as the editor's Save writes the text of PLAIN.
#include <cstdio>
#include <filesystem>

#include "cli/commands.h"
#include "engine/battle.h"
#include "engine/host.h"
#include "language/ai_file.h"
#include "util/files.h"

namespace zentak::cli {

int cmd_encode(const Args& args) {
    std::vector<std::string> files;
    bool low = false;
    std::string home = ".";
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--low") {
            low = true;
        } else if (args[i] == "--home" && i + 1 < args.size()) {
            home = args[++i];
        } else if (args[i].rfind("--", 0) == 0) {
            std::fprintf(stderr, "zentak-cli: encode: unknown option '%s'\n", args[i].c_str());
            return 2;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2) {
        std::fprintf(stderr, "usage: zentak-cli encode PLAIN OUT.ai [--low] [--home DIR]\n");
        return 2;
    }
    FileRead file = read_file_checked(files[0], kMaxProgramBytes);
    if (!file.data) return file_error(files[0], file.problem);
    const std::optional<std::string>& plain = file.data;
    // The output path is the user's, taken from the current folder.
    std::error_code ec;
    std::string out = std::filesystem::absolute(files[1], ec).string();
    if (ec) out = files[1];

    NullHost host(false);  // the low layout's offset is drawn from the real clock
    Battle b(host);
    b.home = home;
    AiLayout layout = low ? AiLayout::Low : save_layout(b);
    if (!save_ai_as(b, out, *plain, layout)) {
        std::fprintf(stderr, "zentak-cli: cannot write %s\n", files[1].c_str());
        return 1;
    }
    return 0;
}

}  // namespace zentak::cli
