#pragma once
// zentak_config.ini: lines of a key followed by its value ("vorkins=...",
// "maps=...", "editor=...", "SaveAs=..."). A line counts when it begins with
// the key; the value is the trimmed rest of the line; the last line wins.
#include <optional>
#include <string>

namespace zentak {

inline constexpr const char* kConfigFile = "zentak_config.ini";

// The value of `key` (for example "vorkins=") in zentak_config.ini of the
// program folder `home`; nullopt when the file or the key is missing.
std::optional<std::string> config_value(const std::string& home, const std::string& key);
// The same over a text already read.
std::optional<std::string> config_value_in(const std::string& text, const std::string& key);

// The text with `key` set to `value`: the first line of the key is replaced
// and later ones dropped, other lines are kept; a missing key is appended.
std::string with_config_value(const std::string& text, const std::string& key, const std::string& value);
// Writes `key` = `value` into zentak_config.ini of `home` (created when
// missing). Settings of the game's comforts (the slow-down position) live
// here beside the player's own lines. False when it cannot be written.
bool set_config_value(const std::string& home, const std::string& key, const std::string& value);

}  // namespace zentak
