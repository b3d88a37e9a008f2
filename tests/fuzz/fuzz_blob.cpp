// blob.dat and defaults.dat of any text: the tables load without failing,
// and the rows the advanced settings dialog writes read back the same.
#include <cstdint>
#include <string>

#include "config/blob.h"
#include "fuzz/fuzz_support.h"

using namespace zentak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    NullHost host;
    Battle b(host);
    loadblob_text(b, text);
    (void)missing_blob_keys(text);
    const AdvancedRows rows = read_rows(text);
    const std::string once = rows_text(read_rows(rows_text(rows)));
    FUZZ_CHECK(rows_text(read_rows(once)) == once, "rows round trip");
    for (int i = 1; i <= kBlobRows; ++i) {
        const AdvancedSetting& r = rows[static_cast<size_t>(i)];
        (void)select_row(r);
        (void)check_value(r.value_kind, r.value);
    }
    return 0;
}
