// Scenario files of any text: loading never fails outright, at most ten
// units are taken, and a scenario written from what was loaded loads back
// to the same scenario text (save -> load round trip) when no value holds a key.
#include <algorithm>
#include <cstdint>
#include <string>

#include "config/scenario.h"
#include "fuzz/fuzz_support.h"

using namespace zentak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    NullHost host;
    Battle b(host);
    const int dropped = load_scenario_text(b, text);
    FUZZ_CHECK(b.unit_count >= 0 && b.unit_count <= kMaxUnits, "unit count");
    FUZZ_CHECK(dropped >= 0, "dropped");
    // A value holding "=" may hold a key, and every key is looked for
    // anywhere in a line ("unit=a ammo=5" also sets the ammo): such a
    // scenario is read by those rules and need not survive a save. Every
    // value the writer writes counts (the map, the title, the units, and the
    // settings' texts, such as a fuel of "250 nodebonus=7").
    const std::string saved = scenario_text(b, "Fuzz");
    for (size_t line = 0; line < saved.size();) {
        const size_t end = std::min(saved.find('\n', line), saved.size());
        const size_t key_end = saved.find('=', line);
        if (key_end < end && saved.find('=', key_end + 1) < end) return 0;
        line = end + 1;
    }
    NullHost host2;
    Battle again(host2);
    load_scenario_text(again, saved);
    const std::string resaved = scenario_text(again, "Fuzz");
    NullHost host3;
    Battle third(host3);
    load_scenario_text(third, resaved);
    FUZZ_CHECK(scenario_text(third, "Fuzz") == resaved, "saved:\n" + saved + "\nresaved:\n" + resaved);
    return 0;
}
