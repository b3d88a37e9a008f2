// placeholder: A.I. files are being written; see ai_file.h.
#include "language/ai_file.h"

namespace zentak {
std::string cipher_encode(const std::string& plain, const std::string&) { return plain; }
std::string cipher_decode(const std::string& cipher, const std::string&) { return cipher; }
std::string low_encode(Battle&, const std::string& text) { return text; }
bool open_ai(Battle&) { return false; }
std::string getaifile(Battle&, const std::string&) { return {}; }
bool save_ai(Battle&, const std::string&, const std::string&) { return false; }
}  // namespace zentak
