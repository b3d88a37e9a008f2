// tbattle.dat of any text (at most 16 lines, so a run stays short): the
// tournament chain loads each group's files, fights what loads, ends on what
// does not, and always ends with "Tournament is Complete".
#include <cstdint>
#include <string>

#include "config/settings.h"
#include "config/tournament.h"
#include "fuzz/fuzz_support.h"
#include "language/ai_file.h"
#include "util/files.h"
#include "util/text.h"

using namespace zentak;

namespace {
// Entries the lines may name. Each blows itself up at once: a tie sends
// every tied unit on until the winner queue of 2000 places is full, a chain
// of about a thousand battles that would swamp the fuzzer; battles themselves
// are fuzzed by fuzz_battle2 and fuzz_battle4.
void write_entries(Battle& b) {
    static bool written = false;
    if (written) return;
    written = true;
    save_ai_as(b, "t1.ai", "name Boomer\r\nself destruct\r\n", AiLayout::Keyed);
    save_ai_as(b, "t2.ai", "name Popper\r\nself destruct\r\n", AiLayout::Low);
    save_ai_as(b, "t3.ai", "name Flasher\r\nshields up\r\nself destruct\r\n", AiLayout::Keyed);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines = split_lines(text);
    if (lines.size() > 16) lines.resize(16);
    text.clear();
    for (const std::string& l : lines) text += l + "\r\n";

    NullHost host;
    Battle b(host);
    b.home = fuzz::fuzz_home();
    b.rng.seed_with(size);
    read_startup_files(b);
    write_entries(b);
    b.settings.view_mode = ViewMode::TextOnly;
    b.settings.click_limit = "3";
    b.settings.save_full_summaries = true;
    FUZZ_CHECK(write_file_atomic(resolve_path(b.home, "tbattle.dat"), text), "tbattle.dat");
    const int battles = run_tournament(b, 2 + static_cast<int>(size % 3));
    // Ties send every tied unit on; the winner queue of 2000 places ends such a chain.
    FUZZ_CHECK(battles >= 0 && battles <= 2000, std::to_string(battles));
    FUZZ_CHECK(!host.messages.empty() && host.messages.back() == "Tournament is Complete", "the chain ends");
    FUZZ_CHECK(b.tournament_mode == false && b.unit_count == 0, "the chain leaves no tournament behind");
    return 0;
}
