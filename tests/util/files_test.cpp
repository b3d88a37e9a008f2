// Files as their users mean them: only regular files are read, never without
// bound; a save writes through a link and never renames over a device.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "support/test_support.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak {
namespace {

namespace fs = std::filesystem;
using zentak::testing::temp_dir;

// Runs `f` on its own thread and fails the test if it has not returned
// within a few seconds (a read that blocks on a FIFO never returns).
template <class F>
auto finishes(F f) {
    auto done = std::async(std::launch::async, f);
    if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "did not return: blocked";
        std::_Exit(1);  // the blocked thread cannot be joined
    }
    return done.get();
}

TEST(ReadFile, OnlyRegularFilesOfTheirKindsSizeAreRead) {
    const std::string dir = temp_dir("read-kinds");
    const std::string fifo = dir + "/pipe.map";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    write_file_atomic(dir + "/small.map", "abc");
    write_file_atomic(dir + "/big.map", std::string(5000, 'x'));
    fs::create_directory(dir + "/folder.map");
    fs::create_symlink(dir + "/small.map", dir + "/link.map");

    struct Case {
        std::string path;
        size_t cap;
        bool read;
        const char* problem;  // part of the reason given
    };
    const Case cases[] = {
        {dir + "/small.map", 10, true, ""},
        {dir + "/link.map", 10, true, ""},            // a link names the file it points to
        {dir + "/big.map", 5000, true, ""},           // exactly the cap
        {dir + "/big.map", 4999, false, "larger than 4999 bytes"},
        {fifo, 10, false, "not a regular file"},      // would block for ever
        {"/dev/zero", 10, false, "not a regular file"},  // would never end
        {dir + "/folder.map", 10, false, "is a folder"},
        {dir + "/none.map", 10, false, "not found"},
    };
    for (const Case& c : cases) {
        FileRead r = finishes([&] { return read_file_checked(c.path, c.cap); });
        EXPECT_EQ(r.data.has_value(), c.read) << c.path;
        EXPECT_TRUE(contains(r.problem, c.problem)) << c.path << ": " << r.problem;
        EXPECT_EQ(r.problem.empty(), c.read) << c.path;
        EXPECT_EQ(finishes([&] { return read_file(c.path, c.cap).has_value(); }), c.read) << c.path;
    }
}

TEST(ReadFile, EveryKindHasACapAndTheDefaultIsBounded) {
    for (size_t cap : {kMaxMapBytes, kMaxProgramBytes, kMaxScenarioBytes, kMaxSettingsBytes, kMaxReadBytes}) {
        EXPECT_GT(cap, 64u * 1024);          // generous: far above what the game writes
        EXPECT_LE(cap, kMaxReadBytes);       // and never unbounded
    }
    EXPECT_LE(kMaxReadBytes, size_t{1} << 30);
}

TEST(WriteFileAtomic, RegularFilesAreReplacedWhole) {
    const std::string dir = temp_dir("save-regular");
    ASSERT_TRUE(write_file_atomic(dir + "/s.txt", "first"));
    ASSERT_TRUE(write_file_atomic(dir + "/s.txt", "second"));
    EXPECT_EQ(read_file(dir + "/s.txt").value_or(""), "second");
    // Nothing but the file is left behind in the folder.
    int entries = 0;
    for (auto& e : fs::directory_iterator(dir)) ++entries, (void)e;
    EXPECT_EQ(entries, 1);
}

TEST(WriteFileAtomic, ASymbolicLinkIsFollowedAndKept) {
    const std::string dir = temp_dir("save-link");
    fs::create_directory(dir + "/real");
    ASSERT_TRUE(write_file_atomic(dir + "/real/summary.txt", "old"));
    fs::create_symlink("real/summary.txt", dir + "/summary.txt");      // relative link
    fs::create_symlink(dir + "/summary.txt", dir + "/chain.txt");      // link to a link
    fs::create_symlink(dir + "/real/new.txt", dir + "/dangling.txt");  // names a file not yet there

    ASSERT_TRUE(write_file_atomic(dir + "/chain.txt", "new summary"));
    EXPECT_TRUE(fs::is_symlink(dir + "/chain.txt"));
    EXPECT_TRUE(fs::is_symlink(dir + "/summary.txt"));
    EXPECT_EQ(read_file(dir + "/real/summary.txt").value_or(""), "new summary");

    ASSERT_TRUE(write_file_atomic(dir + "/dangling.txt", "made"));
    EXPECT_TRUE(fs::is_symlink(dir + "/dangling.txt"));
    EXPECT_EQ(read_file(dir + "/real/new.txt").value_or(""), "made");
}

TEST(WriteFileAtomic, DevicesAndFifosAreWrittenDirectlyNeverReplaced) {
    const std::string dir = temp_dir("save-device");
    // A copy of /dev/null and of /dev/full (never the machine's own nodes).
    const std::string null_copy = dir + "/nullcopy", full_copy = dir + "/fullcopy";
    ASSERT_EQ(::mknod(null_copy.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << "needs root";
    ASSERT_EQ(::mknod(full_copy.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    fs::create_symlink(null_copy, dir + "/to-null");

    EXPECT_TRUE(write_file_atomic(null_copy, "summary"));
    EXPECT_TRUE(write_file_atomic(dir + "/to-null", "summary"));
    EXPECT_TRUE(fs::is_character_file(null_copy));
    EXPECT_TRUE(fs::is_symlink(dir + "/to-null"));
    // A full device refuses the data: a failure, and the node stays.
    EXPECT_FALSE(write_file_atomic(full_copy, "summary"));
    EXPECT_TRUE(fs::is_character_file(full_copy));
    EXPECT_TRUE(append_file(null_copy, "more"));
    EXPECT_FALSE(append_file(full_copy, "more"));
    EXPECT_TRUE(fs::is_character_file(full_copy));

    // A FIFO with a reader receives the text; without one the save fails
    // instead of waiting for ever. Either way it stays a FIFO.
    const std::string fifo = dir + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(finishes([&] { return write_file_atomic(fifo, "nobody reads"); }));
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(finishes([&] { return write_file_atomic(fifo, "through the pipe"); }));
    char got[64] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 16);
    EXPECT_STREQ(got, "through the pipe");
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(fifo));

    // A folder is not a file to save into.
    EXPECT_FALSE(write_file_atomic(dir, "x"));
    EXPECT_TRUE(fs::is_directory(dir));
}

TEST(WriteFileAtomic, AReplacedFileKeepsItsPermissions) {
    const std::string dir = temp_dir("save-mode");
    const std::string path = dir + "/kept.txt";
    ASSERT_TRUE(write_file_atomic(path, "one"));
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(write_file_atomic(path, "two"));
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// However the program folder is spelled, a game path names one file.
TEST(ResolvePath, DotDotMeansOneFileWhateverTheFolderSpelling) {
    const std::string dir = temp_dir("resolve");
    fs::create_directories(dir + "/h1/maps");
    write_file_atomic(dir + "/a.ai", "up");
    const std::string want = dir + "/a.ai";
    const std::string cwd = fs::current_path().string();
    fs::current_path(dir + "/h1");
    for (const std::string& home : {dir + "/h1", dir + "/h1/", dir + "/h1//", dir + "/h1/.", dir + "/h1/maps/..",
                                     std::string("."), std::string("./"), std::string("")}) {
        EXPECT_EQ(resolve_path(home, "..\\a.ai"), want) << "home '" << home << "'";
        EXPECT_EQ(resolve_path(home, "../A.AI"), want) << "home '" << home << "'";
    }
    EXPECT_EQ(choose_home(dir + "/h1/", "", ""), dir + "/h1");
    EXPECT_EQ(choose_home(".", "", ""), dir + "/h1");
    EXPECT_EQ(choose_home("maps/..", "", ""), dir + "/h1");
    fs::current_path(cwd);
}

}  // namespace
}  // namespace zentak
