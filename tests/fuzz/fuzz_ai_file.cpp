// A.I. files: whatever bytes stand in an .ai file, the battle loader and the
// editor's loader either take them or refuse them with a message; what the
// editor loads and saves again loads back the same; the cipher round-trips
// every byte string.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "language/ai_file.h"
#include "util/files.h"

using namespace zentak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    NullHost host;
    Battle b(host);
    b.home = fuzz::fuzz_home();

    // The cipher: decoding what was encoded gives the bytes back.
    const std::string key(kKeyPhrase);
    const auto back = cipher_decode_checked(cipher_encode(bytes, key), key);
    FUZZ_CHECK(back && *back == bytes, "cipher round trip");

    // The battle loader over the bytes as a file.
    FUZZ_CHECK(write_file_atomic(resolve_path(b.home, "fz.ai"), bytes), "write");
    b.units[1].ai_file = "fz.ai";
    b.battle_active = 1;
    b.redo = true;
    const bool loaded = open_ai(b);
    FUZZ_CHECK(loaded == host.messages.empty(), "a refused file says so, a loaded one says nothing");

    // The editor's loader; a password is answered with a wrong word.
    host.answers.push_back("not the password");
    EditorText t = load_ai_text(b, "fz.ai");
    host.answers.clear();
    FUZZ_CHECK((t.status == EditorLoad::Ok) == t.reason.empty(), t.reason);
    if (t.status == EditorLoad::Ok) {
        // Saved and loaded again, then once more: the second trip changes nothing.
        for (AiLayout layout : {AiLayout::Keyed, AiLayout::Low}) {
            host.answers.assign(4, "gizmo");  // the master password opens any file
            FUZZ_CHECK(save_ai_as(b, "rt.ai", t.text, layout), "save");
            EditorText once = load_ai_text(b, "rt.ai");
            FUZZ_CHECK(once.status == EditorLoad::Ok, once.reason);
            FUZZ_CHECK(save_ai_as(b, "rt.ai", once.text, layout), "save again");
            EditorText twice = load_ai_text(b, "rt.ai");
            FUZZ_CHECK(twice.status == EditorLoad::Ok && twice.text == once.text,
                       "load-save-load changed the text:\n" + once.text + "\n----\n" + twice.text);
            host.answers.clear();
        }
    }
    return 0;
}
