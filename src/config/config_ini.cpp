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

}  // namespace zentak
