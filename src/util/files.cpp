#include "util/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

// A folder made absolute and normal, without a trailing separator, so that
// "/x/h1", "/x/h1/", "/x/h1/." and "." (in /x/h1) are one folder and ".."
// climbs out of it the same way.
fs::path normal_folder_of(const std::string& folder) {
    std::error_code ec;
    fs::path p = fs::absolute(folder.empty() ? std::string(".") : folder, ec);
    if (ec) p = folder;
    p = p.lexically_normal();
    if (p.has_relative_path() && !p.has_filename()) p = p.parent_path();
    return p;
}

// An absolute folder always comes out the same (a relative one depends on
// the working folder): the last one is kept, since a battle resolves a few
// dozen names in its program folder.
fs::path normal_folder(const std::string& folder) {
    if (folder.empty() || folder[0] != '/') return normal_folder_of(folder);
    thread_local std::string last_folder;
    thread_local fs::path last_normal;
    if (last_folder.empty() || last_folder != folder) {
        last_normal = normal_folder_of(folder);
        last_folder = folder;
    }
    return last_normal;
}

std::string errno_text(int e) { return std::strerror(e); }

// Writes all of `data` to `fd`; false on any error (a full disk or device).
bool write_all(int fd, const std::string& data) {
    const char* at = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, at, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        at += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Opens for writing without waiting: a FIFO that nobody reads fails at once
// (ENXIO) instead of blocking; afterwards writes block as usual.
int open_for_write(const std::string& path, int flags, mode_t mode = 0666) {
    int fd = ::open(path.c_str(), flags | O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

// Writes into what `path` names as it is: a device, a FIFO, or an open
// file reached through /proc (appended to, as a shell's ">>" means).
bool write_direct(const std::string& path, const std::string& data) {
    struct stat st {};
    const bool regular = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    int fd = open_for_write(path, regular ? O_APPEND : 0);
    if (fd < 0) return false;
    bool ok = write_all(fd, data);
    if (::close(fd) != 0) ok = false;
    return ok;
}

// The file a chain of symbolic links names; nullopt when the chain passes
// through /proc (/dev/stdout names an open file, not a path) or does not end.
std::optional<fs::path> link_target(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    if (ec) p = path;
    for (int hop = 0; hop < 40; ++hop) {
        if (p.lexically_normal().string().rfind("/proc/", 0) == 0) return std::nullopt;
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        fs::path next = fs::read_symlink(p, ec);
        if (ec) return p;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return std::nullopt;
}
}  // namespace

std::string resolve_path(const std::string& folder, const std::string& game_path) {
    std::string p = replace_all(trim(game_path), "\\", "/");
    if (p.empty()) return folder;
    // A drive letter ("C:/...") cannot mean anything here; drop it.
    if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) p = p.substr(2);
    fs::path base = (!p.empty() && p[0] == '/') ? fs::path("/") : normal_folder(folder);
    fs::path result = base;
    bool found_all = true;
    for (size_t from = 0; from <= p.size();) {
        size_t to = p.find('/', from);
        if (to == std::string::npos) to = p.size();
        const std::string part = p.substr(from, to - from);
        from = to + 1;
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

namespace {
std::string too_large(size_t max_bytes) {
    return "is larger than " + std::to_string(max_bytes) + " bytes, too large for its kind";
}
}  // namespace

std::string file_problem(const std::string& path, size_t max_bytes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "not found" : "cannot be read: " + errno_text(errno);
    if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
    if (!S_ISREG(st.st_mode)) return "is not a regular file";
    if (static_cast<unsigned long long>(st.st_size) > max_bytes) return too_large(max_bytes);
    return {};
}

FileRead read_file_checked(const std::string& path, size_t max_bytes) {
    FileRead r;
    // Checked before opening: opening a FIFO for reading waits for a writer.
    r.problem = file_problem(path, max_bytes);
    if (!r.problem.empty()) return r;
    struct stat st {};
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        r.problem = "cannot be read: " + errno_text(errno);
        return r;
    }
    // The name may have been replaced since the look above.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        r.problem = "is not a regular file";
        return r;
    }
    std::string data;
    data.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // One byte beyond the cap tells a file that grew while being read.
    for (;;) {
        if (got == data.size()) {
            if (data.size() > max_bytes) break;
            data.resize(std::min(max_bytes + 1, std::max<size_t>(data.size() * 2, 4096)));
        }
        ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.problem = "cannot be read: " + errno_text(errno);
            ::close(fd);
            return r;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got > max_bytes) {
        r.problem = too_large(max_bytes);
        return r;
    }
    data.resize(got);
    r.data = std::move(data);
    return r;
}

std::optional<std::string> read_file(const std::string& path, size_t max_bytes) {
    return read_file_checked(path, max_bytes).data;
}

bool write_file_atomic(const std::string& path, const std::string& data) {
    const std::optional<fs::path> real = link_target(path);
    if (!real) return write_direct(path, data);
    mode_t mode = 0666;  // a new file: as the umask allows
    bool replacing = false;
    struct stat st {};
    if (::stat(real->c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return false;
        if (!S_ISREG(st.st_mode)) return write_direct(real->string(), data);
        mode = st.st_mode & 07777;
        replacing = true;
    }
    // A name of its own per save, beside the real file (same file system).
    static std::atomic<unsigned> counter{0};
    const std::string tmp = real->string() + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp~";
    int fd = open_for_write(tmp, O_CREAT | O_EXCL, 0666);
    if (fd < 0) return false;
    bool ok = write_all(fd, data);
    if (ok && replacing) ::fchmod(fd, mode);
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(tmp.c_str(), real->c_str()) != 0) ok = false;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

bool append_file(const std::string& path, const std::string& data) {
    int fd = open_for_write(path, O_APPEND | O_CREAT);
    if (fd < 0) return false;
    bool ok = write_all(fd, data);
    if (::close(fd) != 0) ok = false;
    return ok;
}

std::optional<FileStamp> file_stamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    FileStamp f;
    f.device = static_cast<uint64_t>(st.st_dev);
    f.inode = static_cast<uint64_t>(st.st_ino);
    f.size = static_cast<uint64_t>(st.st_size);
    f.modified_s = static_cast<int64_t>(st.st_mtim.tv_sec);
    f.modified_ns = static_cast<int64_t>(st.st_mtim.tv_nsec);
    return f;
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
    if (!home_option.empty()) return normal_folder(home_option).string();
    if (const char* env = std::getenv("ZENTAK_HOME"); env && *env) return normal_folder(env).string();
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
