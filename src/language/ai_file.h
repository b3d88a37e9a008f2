#pragma once
// A.I. files: the cipher, the keyed and low layouts, the battle loader and
// the editor's loader and writer.
#include <optional>
#include <string>
#include <string_view>

#include "engine/battle.h"

namespace zentak {

// The cipher's constants. A file is readable only by a game holding the same
// values. The key phrase and the master password are only the built-in
// defaults: zentak_config.ini may override them ("keyphrase=",
// "masterpassword=").
inline constexpr std::string_view kKeyPhrase = "Iron Minds Dream In Rivets";
// Character at 0-based position d stands for the two digits of d (00..99).
// Printable ASCII without digits and blank, plus sixteen accented capitals.
inline constexpr std::string_view kPairAlphabet =
    "\xC7" "fQ-!" "\xCE" "\xC3" "Eyzm" "\xCA" "P" "\xC5" "q;h/'=X" "\xCF" ":>clARNiU" "\xC9"
    "C#a]K?e$[b&Z(utknp+O`B" "\xC0" "S|DY^J%\\MG)_VgF}" "\xCB" "\xC1" "s@" "\xC6" "I\"T<r.,WjL" "\xC2"
    "o" "\xCD" "vxw~" "\xC4" "\xCC" "\xC8" "*H{d";
inline constexpr int kLowBias = 437;
inline constexpr std::string_view kMasterPassword = "gizmo";

inline constexpr const char* kHeaderKeyed = "<v4ai>";
inline constexpr const char* kHeaderLow = "<start>";
inline constexpr int kCipherLineWidth = 75;

// The key phrase and master password in force for the program folder of `b`.
std::string key_phrase(const Battle& b);
std::string master_password(const Battle& b);

// The keyed cipher. On any failure (a character outside the pair alphabet, a
// value outside a byte, an empty key) each returns its input unchanged.
std::string cipher_encode(const std::string& plain, const std::string& key);
std::string cipher_decode(const std::string& cipher, const std::string& key);
// The decode that says when it failed.
std::optional<std::string> cipher_decode_checked(std::string_view cipher, const std::string& key);

// The whole low-layout file text (header lines included). `text` is what the
// editor's Save hands over: CR LF followed by the editor's text; trailing
// blanks are dropped and CR LF closes it. The offset r is drawn from the
// battle's generator reseeded from the host's clock.
std::string low_encode(Battle& b, const std::string& text);
// The whole keyed-layout file text for the editor's text (header included).
std::string keyed_encode(const std::string& text, const std::string& key);
// Cipher text cut into lines of 75 characters, each ended by CR LF; the last
// line holds the rest.
std::string cut_cipher_lines(std::string_view cipher);

// Battle loader: fills code_lines of the slots from their ai_file. True when
// the programs are ready (loaded now, or kept from the last load while redo
// is false). On a file that cannot be used it reports the message through
// the host, sets battle_active to 0 and returns false; a cancel
// (battle_active 0) also returns false, with redo left set.
bool open_ai(Battle& b);

enum class EditorLoad { Ok, AccessDenied, Error };
struct EditorText {
    EditorLoad status = EditorLoad::Ok;
    std::string text;  // the program text ("" for a blank path)
    std::string reason = {};  // why it could not be loaded, for a log or a shell (the message stays as it is)
};
// Editor loader with its outcome spelled out (the password is asked through
// the host's input box).
EditorText load_ai_text(Battle& b, const std::string& path);
// Editor loader: the program text, "Access denied...", "Error loading
// file..." or "" for a blank path.
std::string getaifile(Battle& b, const std::string& path);
// Asks "Password required:" and returns what was typed.
std::string getpassword(Battle& b);

enum class AiLayout { Keyed, Low };
// The layout Save uses: low when zentak_config.ini says "SaveAs=Low".
AiLayout save_layout(Battle& b);
// The editor's "&Save" writer: keyed layout, or low when zentak_config.ini
// says "SaveAs=Low". False when nothing could be written.
bool save_ai(Battle& b, const std::string& path, const std::string& text);
// The same writer with the layout chosen by the caller.
bool save_ai_as(Battle& b, const std::string& path, const std::string& text, AiLayout layout);

}  // namespace zentak
