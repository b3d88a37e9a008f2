// zentak-cli mapcheck: the stored checksum against the set-up's count.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "arena/map.h"

namespace zentak {
namespace {

struct CliRun {
    int status = -1;
    std::string out;  // standard output and standard error together
};

// Runs the mapcheck subcommand through the shell with args pasted in as given, so callers quote
// paths themselves; 2>&1 merges standard error into the pipe, so out holds both streams in the
// order they were written.
CliRun mapcheck(const std::string& args) {
    CliRun r;
    std::string command = std::string(ZENTAK_CLI) + " mapcheck " + args + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return r;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    // pclose returns a wait status, not the exit code; WEXITSTATUS is only meaningful after
    // WIFEXITED, so a process killed by a signal leaves status at -1.
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Wraps the fixture path in single quotes so a fixtures folder whose path has spaces still reaches
// mapcheck as one argument.
std::string map_fixture(const std::string& name) { return "'" + std::string(ZENTAK_FIXTURES) + "/maps/" + name + "'"; }

struct CliCase {
    std::string args;
    int status;
    std::string output_part;  // must appear in the output
};

TEST(MapcheckCli, ExitStatusTellsWhetherTheMapPasses) {
    // Exit status 0 means the map passes, 1 means a failed or unreadable map, and 2 means a usage
    // error such as no map or two maps.
    const CliCase cases[] = {
        {map_fixture("all_floor.map"), 0, "stored checksum: 1441\nset-up count: 1441\n"},
        {map_fixture("h_node.map"), 0, "set-up count: 1447"},
        {map_fixture("short.map"), 0, "set-up count: 451"},
        {map_fixture("flag_ring.map"), 1, "stored checksum: 1442\nset-up count: 1444\n"},
        {map_fixture("no_checksum.map"), 1, "stored checksum: none"},
        {map_fixture("nowhere.map"), 1, "nowhere.map: not found\n"},
        {"", 2, "usage"},
        {map_fixture("all_floor.map") + " " + map_fixture("h_node.map"), 2, "usage"},
    };
    for (const CliCase& c : cases) {
        CliRun r = mapcheck(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.output_part), std::string::npos) << c.args << "\n" << r.out;
        // A map that cannot be read is not a checksum failure.
        const bool failure_message = r.out.find(kChecksumFailure) != std::string::npos;
        const bool unread = r.out.find("not found") != std::string::npos;
        // The checksum failure text must appear exactly when the run failed on a readable map:
        // flag_ring.map (1442 stored, 1444 counted) must print it, and nowhere.map, though it also
        // exits 1, must not.
        EXPECT_EQ(failure_message, c.status == 1 && !unread) << c.args;
    }
}

}  // namespace
}  // namespace zentak
