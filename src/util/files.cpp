#include "util/files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "util/text.h"

namespace fs = std::filesystem;

namespace zentak {

namespace {
// Finds an entry of `dir` named `name` without regard to case.
std::optional<fs::path> find_nocase(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    if (fs::exists(dir / name, ec)) return dir / name;
    std::string want = lower(name);
    for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (lower(it->path().filename().string()) == want) return dir / it->path().filename();
    }
    return std::nullopt;
}
}  // namespace

std::string resolve_path(const std::string& folder, const std::string& game_path) {
    std::string p = replace_all(trim(game_path), "\\", "/");
    if (p.empty()) return folder;
    // A drive letter ("C:/...") cannot mean anything here; drop it.
    if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) p = p.substr(2);
    fs::path base = (!p.empty() && p[0] == '/') ? fs::path("/") : fs::path(folder);
    fs::path result = base;
    std::stringstream parts(p);
    std::string part;
    bool found_all = true;
    while (std::getline(parts, part, '/')) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            result = result.parent_path();
            continue;
        }
        if (found_all) {
            if (auto hit = find_nocase(result, part)) {
                result = *hit;
                continue;
            }
            found_all = false;
        }
        result /= part;
    }
    return result.string();
}

std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::error_code ec;
    if (fs::is_directory(path, ec)) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool write_file_atomic(const std::string& path, const std::string& data) {
    fs::path target(path);
    fs::path tmp = target;
    tmp += ".tmp~";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        out.flush();
        if (!out) {
            std::error_code ec;
            fs::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, target, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

bool append_file(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) return false;
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

bool file_exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool copy_file_over(const std::string& from, const std::string& to) {
    auto data = read_file(from);
    if (!data) return false;
    return write_file_atomic(to, *data);
}

std::vector<std::string> list_files(const std::string& folder, const std::string& ext) {
    std::vector<std::string> names;
    std::error_code ec;
    std::string want = lower(ext);
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        if (!it->is_regular_file(ec2)) continue;
        std::string name = it->path().filename().string();
        if (lower(it->path().extension().string()) == want) names.push_back(lower(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool is_plain_file_name(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
    return true;
}

bool holds_game_data(const std::string& dir) {
    std::error_code ec;
    const fs::path d(dir);
    return !dir.empty() && (fs::exists(d / "default.dat", ec) || fs::exists(d / "settings.dat", ec));
}

bool seed_program_folder(const std::string& dir, const std::string& from) {
    if (!holds_game_data(from)) return false;
    std::error_code ec;
    fs::create_directories(dir, ec);
    fs::copy(from, dir, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
    return holds_game_data(dir);
}

std::string executable_dir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path(ec).string();
    return exe.parent_path().string();
}

std::string choose_home(const std::string& home_option, const std::string& exe_dir,
                        const std::string& installed_data) {
    std::error_code ec;
    if (!home_option.empty()) return fs::absolute(home_option, ec).string();
    if (const char* env = std::getenv("ZENTAK_HOME"); env && *env) return fs::absolute(env, ec).string();
    if (holds_game_data(exe_dir)) return exe_dir;
    fs::path user;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        user = fs::path(xdg) / "zentak";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        user = fs::path(home) / ".local" / "share" / "zentak";
    } else {
        user = fs::current_path(ec) / "zentak-data";
    }
    if (!holds_game_data(user.string())) seed_program_folder(user.string(), installed_data);
    fs::create_directories(user, ec);
    return user.string();
}

}  // namespace zentak
