#pragma once
// A.I. files: the cipher, the keyed and low layouts, the battle loader and
// the editor's loader and writer.
#include <string>

#include "engine/battle.h"

namespace zentak {

std::string cipher_encode(const std::string& plain, const std::string& key);
std::string cipher_decode(const std::string& cipher, const std::string& key);
// The whole low-layout file text for `text` (header lines included).
std::string low_encode(Battle& b, const std::string& text);

// Battle loader: fills code_lines of the slots from their ai_file. On a file
// that cannot be used it reports the message through the host, sets
// battle_active to 0 and returns false.
bool open_ai(Battle& b);
// Editor loader: the program text, "Access denied...", "Error loading
// file..." or "" for a blank path.
std::string getaifile(Battle& b, const std::string& path);
// The editor's "&Save" writer: keyed layout, or low when zentak_config.ini
// says "SaveAs=Low". False when nothing could be written.
bool save_ai(Battle& b, const std::string& path, const std::string& text);

}  // namespace zentak
