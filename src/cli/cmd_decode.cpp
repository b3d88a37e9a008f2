// zentak-cli decode FILE.ai [--password WORD] [--home DIR]: prints the text
// the editor's loader returns.
#include <cstdio>
#include <filesystem>
#include <optional>

#include "cli/commands.h"
#include "engine/battle.h"
#include "engine/host.h"
#include "language/ai_file.h"

namespace zentak::cli {

int cmd_decode(const Args& args) {
    std::vector<std::string> files;
    std::optional<std::string> password;
    std::string home = ".";
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--password" && i + 1 < args.size()) {
            password = args[++i];
        } else if (args[i] == "--home" && i + 1 < args.size()) {
            home = args[++i];
        } else if (args[i].rfind("--", 0) == 0) {
            std::fprintf(stderr, "zentak-cli: decode: unknown option '%s'\n", args[i].c_str());
            return 2;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 1 || files[0].empty()) {
        std::fprintf(stderr, "usage: zentak-cli decode FILE.ai [--password WORD] [--home DIR]\n");
        return 2;
    }
    std::error_code ec;
    std::string path = std::filesystem::absolute(files[0], ec).string();
    if (ec) path = files[0];

    NullHost host;
    if (password) host.answers.push_back(*password);  // the answer to "Password required:"
    Battle b(host);
    b.home = home;
    EditorText got = load_ai_text(b, path);
    if (got.status != EditorLoad::Ok) {
        // The game's own words, then which file and why.
        std::fprintf(stderr, "%s\n", got.text.c_str());
        if (!got.reason.empty()) file_error(files[0], got.reason);
        return 1;
    }
    // The text as the editor holds it (Windows-1252, CR LF), closed by a line end.
    std::fwrite(got.text.data(), 1, got.text.size(), stdout);
    if (!got.text.empty()) std::fputs("\r\n", stdout);
    return 0;
}

}  // namespace zentak::cli
