/*
 * Reads single key lines of zentak_config.ini, from a text already read or from the file in a
 * program folder, and rewrites them. set_config_value reads the whole file, rebuilds it with
 * with_config_value and writes the result back in one atomic write.
 */
#include "config/config_ini.h"

#include "util/files.h"
#include "util/text.h"

namespace zentak {

std::optional<std::string> config_value_in(const std::string& text, const std::string& key) {
    std::optional<std::string> value;
    for (const std::string& line : split_lines(text))
        if (starts_with(line, key)) value = trim(line.substr(key.size()));
    return value;
}

std::optional<std::string> config_value(const std::string& home, const std::string& key) {
    auto text = read_file(resolve_path(home, kConfigFile), kMaxSettingsBytes);
    if (!text) return std::nullopt;
    return config_value_in(*text, key);
}

std::string with_config_value(const std::string& text, const std::string& key, const std::string& value) {
    std::string out;
    bool written = false;
    for (const std::string& line : split_lines(text)) {
        if (starts_with(line, key)) {
            if (written) continue;  // the last line would win: keep one
            // Each line written, whether kept or replaced, gets CR LF appended.
            out += key + value + "\r\n";
            written = true;
        } else {
            out += line + "\r\n";
        }
    }
    if (!written) out += key + value + "\r\n";
    return out;
}

bool set_config_value(const std::string& home, const std::string& key, const std::string& value) {
    const std::string path = resolve_path(home, kConfigFile);
    // A file that is there but cannot be read is not replaced by one line.
    FileRead file = read_file_checked(path, kMaxSettingsBytes);
    // Only an absent file starts from an empty text. Any other read problem returns false without
    // writing.
    if (!file.data && file.problem != "not found") return false;
    return write_file_atomic(path, with_config_value(file.data.value_or(""), key, value));
}

}  // namespace zentak
