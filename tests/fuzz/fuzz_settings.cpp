// settings.dat, loadlist.dat and zentak_config.ini of any text, and the
// setup fields' checks: nothing fails outright, and settings written from
// what was read read back the same (save -> load round trip).
#include <cstdint>
#include <string>

#include "config/config_ini.h"
#include "config/settings.h"
#include "fuzz/fuzz_support.h"

using namespace zentak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    BattleSettings s;
    parse_settings(s, text);
    const std::string once = settings_text(s);
    BattleSettings again;
    parse_settings(again, once);
    FUZZ_CHECK(settings_text(again) == once, once);

    (void)parse_loadlist(text);
    for (const char* key : {"vorkins=", "maps=", "keyphrase=", "masterpassword=", "SaveAs="})
        (void)config_value_in(text, key);
    const std::string first_line = text.substr(0, text.find('\n'));
    for (int f = 0; f <= static_cast<int>(SetupField::NodeFixedY); ++f)
        for (bool view_3d : {false, true}) (void)check_field(static_cast<SetupField>(f), first_line, view_3d);
    (void)check_rec_file(first_line);
    (void)check_r3d_file(first_line);
    return 0;
}
