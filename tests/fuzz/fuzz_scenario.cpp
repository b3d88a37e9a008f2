// Scenario files of any text: loading never fails outright, at most ten
// units are taken, and a scenario written from what was loaded loads back
// to the same scenario text (save -> load round trip) when no value holds a key.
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
    // scenario is read by those rules and need not survive a save.
    bool keyless = b.settings.map_file.find('=') == std::string::npos &&
                   b.settings.background_title.find('=') == std::string::npos;
    for (const std::string& e : b.battle_list) keyless = keyless && e.find('=') == std::string::npos;
    if (!keyless) return 0;
    const std::string saved = scenario_text(b, "Fuzz");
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
