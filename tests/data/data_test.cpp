// The shipped program folder (data/): maps, settings files, sprites,
// backgrounds, sounds, tunes, the video clip, sample programs and scenarios.
// Each test reads the real files the game ships.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "arena/map.h"
#include "arena/map_file.h"
#include "config/config_ini.h"
#include "engine/host.h"
#include "language/ai_file.h"
#include "util/files.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {
namespace {

namespace fs = std::filesystem;
// Root of the shipped program folder, supplied at build time through ZENTAK_DATA.
const std::string kData = ZENTAK_DATA;

// A missing file fails the test without aborting it, and an empty text is returned so the checks
// that follow still run.
std::string data_file(const std::string& name) {
    auto text = read_file(kData + "/" + name);
    EXPECT_TRUE(text.has_value()) << "missing " << name;
    return text.value_or("");
}

// Lines of a CR LF text; fails the test on a bare LF or a missing last CR LF.
std::vector<std::string> crlf_lines(const std::string& text, const std::string& what) {
    // An empty text gives no lines.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t lf = text.find('\n', start);
        if (lf == std::string::npos) {
            ADD_FAILURE() << what << ": last line has no CR LF";
            // An unterminated last line is still returned, so its content can be checked after the
            // failure.
            lines.push_back(text.substr(start));
            break;
        }
        // The lf > start check keeps an empty line at start from reading the previous line's byte,
        // so a lone "\n" is reported as a bare LF.
        EXPECT_TRUE(lf > start && text[lf - 1] == '\r') << what << ": bare LF at " << lf;
        // The CR is dropped only when present: "ab\r\ncd\r\n" gives "ab" and "cd", and "ab\ncd"
        // gives "ab" with a failure.
        size_t end = (lf > start && text[lf - 1] == '\r') ? lf - 1 : lf;
        lines.push_back(text.substr(start, end - start));
        start = lf + 1;
    }
    return lines;
}

// Returns only file names, sorted so that parameterised tests run in a stable order;
// std::filesystem::directory_iterator throws if the folder does not exist.
std::vector<std::string> files_with(const std::string& folder, const std::string& ext) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(kData + "/" + folder))
        if (e.path().extension() == ext) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Reads a little-endian 32-bit value, as BMP, WAV and AVI headers store them; the caller must make
// sure at + 3 lies inside s.
uint32_t u32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}
uint16_t u16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8); }
// Big-endian form, for the lengths in Standard MIDI File headers.
uint32_t be32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint32_t(uint8_t(s[at + 3]));
}

// ---------------------------------------------------------------------------
// Pictures: 24-bit BMP files.
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct Bmp {
    int w = 0, h = 0;
    std::vector<Rgb> px;  // top row first
    // Pixels are stored row by row from the top, so (x, y) is at index y * w + x.
    Rgb at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

// Accepts only uncompressed 24-bit BMPs with positive width and height; anything else, including a
// top-down file with negative height, gives nullopt.
std::optional<Bmp> load_bmp(const std::string& path) {
    auto data = read_file(path);
    // 54 bytes is the file header plus the info header, and every field read below lies inside
    // them.
    if (!data || data->size() < 54 || data->compare(0, 2, "BM") != 0) return std::nullopt;
    const std::string& d = *data;
    Bmp b;
    b.w = int(int32_t(u32(d, 18)));
    int32_t h = int32_t(u32(d, 22));
    // Offset 28 is the bit count and offset 30 the compression field, which must be 0 for plain
    // RGB.
    if (u16(d, 28) != 24 || u32(d, 30) != 0 || b.w <= 0 || h <= 0) return std::nullopt;
    b.h = h;
    // Rows are padded to a multiple of four bytes: a width of 13 is 39 bytes of pixels, stored in
    // 40.
    size_t off = u32(d, 10), stride = (size_t(b.w) * 3 + 3) & ~size_t(3);
    // The pixel data must fit in the file before any row is read.
    if (off + stride * size_t(b.h) > d.size()) return std::nullopt;
    b.px.resize(size_t(b.w) * size_t(b.h));
    for (int y = 0; y < b.h; ++y) {
        // The file stores the bottom row first, so picture row y comes from stored row h - 1 - y.
        size_t row = off + stride * size_t(b.h - 1 - y);  // bottom-up rows
        for (int x = 0; x < b.w; ++x) {
            size_t p = row + size_t(x) * 3;
            // Each pixel is stored blue, green, red, so the bytes are swapped into Rgb order.
            b.px[size_t(y) * size_t(b.w) + size_t(x)] = {uint8_t(d[p + 2]), uint8_t(d[p + 1]), uint8_t(d[p])};
        }
    }
    return b;
}

std::string sprite_file(int res) {
    char name[32];
    // Zero-pads the resource number to four digits: 87 becomes sprites/res_0087.bmp and 287
    // becomes sprites/res_0287.bmp.
    std::snprintf(name, sizeof name, "sprites/res_%04d.bmp", res);
    return kData + "/" + name;
}

// Cell sprites fill one cell and may be partly transparent; Triple sprites span three by three
// cells.
enum class Shape { Cell, Triple, Solid };  // Solid: fills its cell, no transparent pixel

struct SpriteCase {
    int res;  // small resource number; medium + 100, large + 200
    Shape shape;
    const char* shows;
};

// Every resource the set-up bank, the battle bank, the map editor and the
// replay load.
const SpriteCase kSprites[] = {
    {87, Shape::Cell, "empty floor"},      {88, Shape::Cell, "floor with grid"},
    {5, Shape::Solid, "block H"},          {4, Shape::Solid, "block V"},
    {8, Shape::Solid, "block 1"},          {9, Shape::Solid, "block 2"},
    {7, Shape::Solid, "block 3"},          {6, Shape::Solid, "block 4"},
    {24, Shape::Solid, "block 5"},         {25, Shape::Solid, "block 6"},
    {23, Shape::Solid, "block 7"},         {26, Shape::Solid, "block 8 and wall"},
    {40, Shape::Cell, "block shadow"},     {93, Shape::Triple, "strategy node"},
    {21, Shape::Cell, "landing pod"},      {16, Shape::Cell, "flag"},
    {22, Shape::Cell, "mine"},             {3, Shape::Cell, "unit north"},
    {31, Shape::Cell, "unit east"},        {27, Shape::Cell, "unit south"},
    {32, Shape::Cell, "unit west"},        {28, Shape::Cell, "walking north"},
    {29, Shape::Cell, "walking east"},     {30, Shape::Cell, "walking south"},
    {2, Shape::Cell, "walking west"},      {41, Shape::Cell, "shield walking north"},
    {42, Shape::Cell, "shield walking east"}, {43, Shape::Cell, "shield walking south"},
    {44, Shape::Cell, "shield walking west"}, {51, Shape::Cell, "shield north"},
    {52, Shape::Cell, "shield east"},      {53, Shape::Cell, "shield south"},
    {54, Shape::Cell, "shield west"},      {94, Shape::Cell, "turning north-east"},
    {95, Shape::Cell, "turning south-east"}, {96, Shape::Cell, "turning south-west"},
    {97, Shape::Cell, "turning north-west"}, {34, Shape::Cell, "scan sweep north"},
    {33, Shape::Cell, "scan sweep east"},  {35, Shape::Cell, "scan sweep south"},
    {10, Shape::Cell, "scan sweep west"},  {36, Shape::Cell, "scan mark"},
    {91, Shape::Triple, "perimeter scan"}, {15, Shape::Cell, "explosion"},
    {11, Shape::Cell, "gun fire north"},   {12, Shape::Cell, "gun fire east"},
    {13, Shape::Cell, "gun fire south"},   {14, Shape::Cell, "gun fire west"},
    {1, Shape::Triple, "self destruct"},   {90, Shape::Triple, "energy discharge"},
    {17, Shape::Cell, "missile north"},    {18, Shape::Cell, "missile east"},
    {19, Shape::Cell, "missile south"},    {20, Shape::Cell, "missile west"},
    {89, Shape::Triple, "large explosion"}, {86, Shape::Cell, "grenade"},
    {98, Shape::Cell, "red pennant"},      {99, Shape::Cell, "green pennant"},
    {92, Shape::Cell, "overheat"},
};

// Cell width and height for the small, medium and large sizes; a medium Triple sprite is 51 by 45.
const int kCellW[3] = {13, 17, 22}, kCellH[3] = {12, 15, 21};

// The transparent colour is whatever the empty floor shows at (1, 1); if the floor cannot be
// loaded the test fails and black is used.
Rgb colour_key() {
    auto floor = load_bmp(sprite_file(87));
    EXPECT_TRUE(floor.has_value());
    return floor ? floor->at(1, 1) : Rgb{};
}

class SpriteBank : public ::testing::TestWithParam<SpriteCase> {};

TEST_P(SpriteBank, ThreeSizesWithTheColourKey) {
    const SpriteCase& c = GetParam();
    const Rgb key = colour_key();
    for (int k = 0; k < 3; ++k) {
        // Each resource exists in three sizes 100 apart: 93, 193 and 293.
        const int res = c.res + 100 * k;
        auto bmp = load_bmp(sprite_file(res));
        ASSERT_TRUE(bmp.has_value()) << c.shows << ": resource " << res << " missing or not a 24-bit BMP";
        const int mult = c.shape == Shape::Triple ? 3 : 1;
        EXPECT_EQ(bmp->w, kCellW[k] * mult) << c.shows << " " << res;
        EXPECT_EQ(bmp->h, kCellH[k] * mult) << c.shows << " " << res;
        int keyed = 0, near_key = 0;
        for (const Rgb& p : bmp->px) {
            if (p == key) {
                ++keyed;
            } else if (std::abs(p.r - key.r) + std::abs(p.g - key.g) + std::abs(p.b - key.b) < 12) {
                ++near_key;  // an edge blended towards the key would show as a dark fringe
            }
        }
        EXPECT_EQ(near_key, 0) << c.shows << " " << res << ": colours too close to the key";
        if (c.shape == Shape::Solid) {
            EXPECT_EQ(keyed, 0) << c.shows << " " << res << " must cover its whole cell";
        } else if (c.res != 87 && c.res != 88) {
            EXPECT_GT(keyed, 0) << c.shows << " " << res << " has no transparent pixel";
            EXPECT_LT(keyed, int(bmp->px.size())) << c.shows << " " << res << " is empty";
        }
    }
}

// Instances are named after the small resource number, for example res87.
INSTANTIATE_TEST_SUITE_P(Data, SpriteBank, ::testing::ValuesIn(kSprites),
                         [](const auto& info) { return "res" + std::to_string(info.param.res); });

TEST(SpriteBankKey, EmptyFloorIsAllKeyAndTheSameInEverySize) {
    const Rgb key = colour_key();
    for (int res : {87, 187, 287}) {
        auto floor = load_bmp(sprite_file(res));
        ASSERT_TRUE(floor.has_value()) << res;
        EXPECT_EQ(floor->at(1, 1), key) << res;
        // Every pixel of the plain floor must be the key colour, at each of the three sizes.
        for (const Rgb& p : floor->px) ASSERT_EQ(p, key) << "floor " << res << " is not plain";
    }
    // The grid floor keeps the key at (1, 1) and draws its lines elsewhere.
    for (int res : {88, 188, 288}) {
        auto grid = load_bmp(sprite_file(res));
        ASSERT_TRUE(grid.has_value()) << res;
        EXPECT_EQ(grid->at(1, 1), key);
        // The bottom-right pixel must not be the key, so the grid lines reach the cell's last row
        // and column.
        EXPECT_NE(grid->at(grid->w - 1, grid->h - 1), key);
    }
}

TEST(SpriteBankKey, UnitsShowTheirHeadingAndPose) {
    // The four headings, the walking poses, the shield and the turning poses
    // must be told apart at the smallest size.
    const int units[] = {3, 31, 27, 32, 28, 29, 30, 2, 41, 42, 43, 44, 51, 52, 53, 54, 94, 95, 96, 97};
    // A picture whose pixels equal those of one already seen fails the insert, naming the
    // duplicate.
    std::set<std::vector<int>> seen;
    for (int res : units) {
        auto b = load_bmp(sprite_file(res));
        ASSERT_TRUE(b.has_value()) << res;
        std::vector<int> flat;
        // Each pixel is packed into one 24-bit integer, so whole pictures can be compared as
        // vectors.
        for (const Rgb& p : b->px) flat.push_back(p.r << 16 | p.g << 8 | p.b);
        EXPECT_TRUE(seen.insert(flat).second) << "resource " << res << " looks like another unit sprite";
    }
}

TEST(ScreenPictures, LampsFollowCameraAndScreensExist) {
    struct Pic {
        int res, min_w, min_h;
    };
    // Each picture has a minimum size: 8 by 8 lamps, 300 by 300 pictures, and 640 by 480 screens.
    for (Pic p : {Pic{80, 8, 8}, Pic{81, 8, 8}, Pic{83, 8, 8}, Pic{300, 300, 300}, Pic{301, 300, 300},
                  Pic{400, 640, 480}, Pic{401, 640, 480}, Pic{402, 640, 480}, Pic{403, 640, 480}}) {
        auto b = load_bmp(sprite_file(p.res));
        ASSERT_TRUE(b.has_value()) << p.res;
        EXPECT_GE(b->w, p.min_w) << p.res;
        EXPECT_GE(b->h, p.min_h) << p.res;
    }
    // The three lamps must differ: off, on and marked.
    auto off = load_bmp(sprite_file(80)), on = load_bmp(sprite_file(81)), marked = load_bmp(sprite_file(83));
    ASSERT_TRUE(off && on && marked);
    // The lamps are told apart by their pixel at (8, 8).
    EXPECT_NE(off->at(8, 8), on->at(8, 8));
    EXPECT_NE(on->at(8, 8), marked->at(8, 8));
}

// ---------------------------------------------------------------------------
// Backgrounds.
TEST(Backgrounds, TableLayoutAndPictureSizes) {
    // Each line of bfield.dat is a fixed-column record: a title in the first 25 characters, then
    // the small, medium and large picture names.
    const auto lines = crlf_lines(data_file("bfield.dat"), "bfield.dat");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(trim(lines[0].substr(0, 25)), "Blue Coblestone");
    for (const std::string& line : lines) {
        ASSERT_GE(line.size(), 56u) << line;
        // Indices 24, 39 and 54 are the blank separator columns; the file substrings below start
        // on them and are trimmed.
        EXPECT_EQ(line[24], ' ') << line;  // columns 25, 40 and 55 stay blank
        EXPECT_EQ(line[39], ' ') << line;
        EXPECT_EQ(line[54], ' ') << line;
        const std::string title = trim(line.substr(0, 25));
        const std::string files[3] = {trim(line.substr(24, 15)), trim(line.substr(39, 15)), trim(line.substr(54))};
        for (int k = 0; k < 3; ++k) {
            auto bmp = load_bmp(kData + "/" + files[k]);
            ASSERT_TRUE(bmp.has_value()) << title << ": " << files[k];
            // A background covers 45 cells, less one pixel, by 32 cells plus 9 pixels; for the
            // small size that is 584 by 393.
            EXPECT_EQ(bmp->w, 45 * kCellW[k] - 1) << files[k];
            EXPECT_EQ(bmp->h, 32 * kCellH[k] + 9) << files[k];
        }
        // The game's own lookup finds this line's pictures by its title.
        std::string t = title;
        auto bg = lookup_background(data_file("bfield.dat"), t);
        ASSERT_TRUE(bg.has_value()) << title;
        EXPECT_EQ(bg->small, files[0]);
        EXPECT_EQ(bg->large, files[2]);
    }
    // A blank title gets the default pictures.
    std::string blank;
    auto def = lookup_background(data_file("bfield.dat"), blank);
    ASSERT_TRUE(def.has_value());
    EXPECT_EQ(def->small, "sml_1.bmp");
    EXPECT_EQ(def->medium, "med_1.bmp");
    EXPECT_EQ(def->large, "lrg_1.bmp");
}

TEST(Backgrounds, GroundTexturesForTheBattleCopy) {
    auto nogrid = read_file(kData + "/nogrid.bmp"), grass = read_file(kData + "/grass.bmp");
    ASSERT_TRUE(nogrid && grass);
    EXPECT_TRUE(load_bmp(kData + "/nogrid.bmp").has_value());
    // The two ground textures must have the same bytes.
    EXPECT_EQ(*nogrid, *grass);  // what the battle's copy leaves behind anyway
}

// ---------------------------------------------------------------------------
// Maps.
std::vector<std::string> shipped_maps() {
    // default.dat is the editor's blank template and is checked like any other map.
    std::vector<std::string> maps;
    for (const auto& m : files_with("maps", ".map")) maps.push_back("maps/" + m);
    maps.push_back("default.dat");
    return maps;
}

class ShippedMap : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedMap, EditorLayoutChecksumAndRing) {
    const std::string text = data_file(GetParam());
    const auto lines = crlf_lines(text, GetParam());
    // 32 rows of 45 cell letters, then the checksum line.
    ASSERT_EQ(lines.size(), 33u);
    for (int y = 0; y < 32; ++y) {
        ASSERT_EQ(lines[size_t(y)].size(), 45u) << "row " << y;
        for (char c : lines[size_t(y)])
            EXPECT_NE(std::string("0FH9V12345678ZIJKLMNOPQRS").find(c), std::string::npos) << "letter " << c;
    }
    // rfind with position 0 only matches at the start, so this is a starts-with test.
    ASSERT_EQ(lines[32].rfind("chksum=", 0), 0u);
    const MapText m = read_map_text(text);
    ASSERT_TRUE(m.stored_sum.has_value());
    // The stored sum must equal what the map editor computes for these cells.
    EXPECT_EQ(*m.stored_sum, editor_checksum(m));
    for (int x = 0; x < 45; ++x)
        for (int y = 0; y < 32; ++y)
            if (on_ring(x, y)) { EXPECT_EQ(map_letter(m, x, y), '0') << "ring cell " << x << "," << y; }
}

TEST_P(ShippedMap, ArenaSetUpAcceptsItWithEveryNodeChoice) {
    const MapText m = read_map_text(data_file(GetParam()));
    enum { Random, Fixed, Off };
    // Three node choices, each with three seeds, give nine arena set-ups per map.
    for (int node : {Random, Fixed, Off}) {
        for (uint64_t seed : {1u, 7u, 42u}) {
            NullHost host;
            Battle b{host};
            b.home = kData;
            // battle_active starts at 1 and must still be 1 after set-up.
            b.battle_active = 1;
            b.settings.view_mode = ViewMode::TextOnly;
            b.unit_count = 10;
            b.rng.seed_with(seed);
            b.settings.node_off = node == Off;
            b.settings.node_fixed = node == Fixed;  // at the default 22, 15
            const ArenaResult r = setup_arena(b, m);
            EXPECT_TRUE(r.accepted()) << GetParam() << " node " << node << ": count " << r.count;
            EXPECT_EQ(b.battle_active, 1);
        }
    }
}

// Characters that are not letters or digits become '_', so default.dat becomes default_dat.
INSTANTIATE_TEST_SUITE_P(Data, ShippedMap, ::testing::ValuesIn(shipped_maps()), [](const auto& info) {
    std::string n = info.param;
    for (char& c : n)
        if (!isalnum(uint8_t(c))) c = '_';
    return n;
});

TEST(Maps, EnoughOfThemAndEnoughStartCells) {
    const auto maps = files_with("maps", ".map");
    EXPECT_GE(maps.size(), 8u);
    int ten_pod_maps = 0, duel_maps = 0;
    for (const auto& name : maps) {
        const MapText m = read_map_text(data_file("maps/" + name));
        int starts = 0;
        std::set<char> fixed;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 45; ++x) {
                char c = map_letter(m, x, y);
                if (is_start_letter(c)) ++starts;
                if (fixed_start_slot(c) > 0) fixed.insert(c);
            }
        EXPECT_GE(starts, 2) << name;
        if (starts >= 10) ++ten_pod_maps;
        if (fixed.count('I') && fixed.count('J')) ++duel_maps;
    }
    // At least three maps must hold ten or more start cells, and at least one map must be a duel
    // map.
    EXPECT_GE(ten_pod_maps, 3);
    EXPECT_GE(duel_maps, 1);
}

TEST(Maps, DefaultTemplateIsOpenFloor) {
    const MapText m = read_map_text(data_file("default.dat"));
    // The template's 45 by 32 cells, 1440 in all, are all open floor.
    EXPECT_EQ(m.cells.substr(0, 1440), std::string(1440, '0'));
    EXPECT_EQ(m.stored_sum.value_or(0), 1441);
}

// ---------------------------------------------------------------------------
// Advanced settings.
struct BlobRow {
    std::string parent, key, caption, value, kind;
};

// Each row is 70 columns: parent 0 to 9, key 10 to 19, caption 20 to 49, value 50 to 59, kind 60
// to 69.
std::vector<BlobRow> blob_rows(const std::string& name) {
    std::vector<BlobRow> rows;
    for (const std::string& line : crlf_lines(data_file(name), name)) {
        EXPECT_EQ(line.size(), 70u) << name << ": " << line;
        std::string l = line;
        // Short lines are padded after the size check fails, so the substrings below cannot throw.
        l.resize(70, ' ');
        rows.push_back({trim(l.substr(0, 10)), trim(l.substr(10, 10)), trim(l.substr(20, 30)), trim(l.substr(50, 10)),
                        trim(l.substr(60, 10))});
    }
    return rows;
}

// Every key the loader dispatches on.
std::vector<std::string> blob_keys() {
    // 22 s keys, 24 b keys and 23 d keys, plus the 18 listed keys: 87 in all.
    std::vector<std::string> keys;
    for (int i = 2; i <= 23; ++i) keys.push_back("s" + std::to_string(i));
    for (int i = 2; i <= 25; ++i) keys.push_back("b" + std::to_string(i));
    for (int i = 2; i <= 24; ++i) keys.push_back("d" + std::to_string(i));
    for (const char* k : {"f2", "f3", "f4", "f6", "f7", "f8", "f9", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9",
                          "m2", "m3", "m4"})
        keys.push_back(k);
    return keys;
}

class AdvancedSettings : public ::testing::TestWithParam<const char*> {};

TEST_P(AdvancedSettings, WholeTreeWithEveryKey) {
    const auto rows = blob_rows(GetParam());
    ASSERT_FALSE(rows.empty());
    // The first row is the root, with no parent and the category value X.
    ASSERT_LE(rows.size(), 100u);
    EXPECT_EQ(rows[0].parent, "");
    EXPECT_EQ(rows[0].value, "X");
    std::set<std::string> nodes{rows[0].key};
    std::map<std::string, const BlobRow*> by_key;
    for (size_t i = 1; i < rows.size(); ++i) {
        const BlobRow& r = rows[i];
        // A parent must appear on an earlier row, so every node is listed after the row it hangs
        // under.
        EXPECT_TRUE(nodes.count(r.parent)) << r.key << " hangs under unknown " << r.parent;
        EXPECT_TRUE(nodes.insert(r.key).second) << "duplicate key " << r.key;
        EXPECT_FALSE(r.caption.empty()) << r.key;
        // Pointers into rows stay valid because rows is not changed after this point.
        by_key[r.key] = &r;
    }
    for (const std::string& key : blob_keys()) {
        ASSERT_TRUE(by_key.count(key)) << "key " << key << " missing";
        const BlobRow& r = *by_key[key];
        EXPECT_NE(r.value, "X") << key;
        // Every key takes a number: int0 may be zero, int1 must be at least 1, and pcnt is a
        // percentage from 0 to 100.
        EXPECT_TRUE(r.kind == "int0" || r.kind == "int1" || r.kind == "pcnt") << key << " kind " << r.kind;
        const double v = lead_num(r.value);
        if (r.kind == "pcnt") { EXPECT_TRUE(v >= 0 && v <= 100) << key; }
        if (r.kind == "int1") { EXPECT_GE(v, 1) << key; }
        EXPECT_GE(v, 0) << key;
    }
    // Category rows only group others.
    for (const BlobRow& r : rows)
        if (r.value == "X") { EXPECT_EQ(r.kind, "") << r.key; }
}

// Instances are named after the first four letters of the file name: blob and defa.
INSTANTIATE_TEST_SUITE_P(Data, AdvancedSettings, ::testing::Values("blob.dat", "defaults.dat"),
                         [](const auto& info) { return std::string(info.param).substr(0, 4); });

TEST(AdvancedSettingsFactory, DefaultsMatchTheSetupScreen) {
    const auto blob = blob_rows("blob.dat"), defaults = blob_rows("defaults.dat");
    ASSERT_EQ(blob.size(), defaults.size());
    for (size_t i = 0; i < blob.size(); ++i) EXPECT_EQ(blob[i].value, defaults[i].value) << blob[i].key;
    // Restoring defaults copies values row by row: keys must line up too.
    for (size_t i = 0; i < blob.size(); ++i) EXPECT_EQ(blob[i].key, defaults[i].key);
    std::map<std::string, std::string> v;
    for (const auto& r : blob) v[r.key] = r.value;
    EXPECT_EQ(v["d2"], "10");
    EXPECT_EQ(v["f2"], "2500");
    EXPECT_EQ(v["a2"], "30");
    EXPECT_EQ(v["f7"], "350");
    EXPECT_EQ(v["a7"], "30");
    EXPECT_EQ(v["m3"], "1");
    EXPECT_EQ(v["m4"], "30");
    EXPECT_EQ(v["s18"], "10");
}

// ---------------------------------------------------------------------------
// settings.dat, loadlist.dat, zentak_config.ini, syntax.dat.
TEST(SettingsFile, TwentyEightSwitchesAndTwoFileNames) {
    // settings.dat holds exactly three lines: the switch string, then two file names.
    const auto lines = crlf_lines(data_file("settings.dat"), "settings.dat");
    ASSERT_EQ(lines.size(), 3u);
    const std::string& s = lines[0];
    ASSERT_EQ(s.size(), 28u);
    EXPECT_EQ(s.find_first_not_of("01"), std::string::npos);
    // Switch positions are counted from 1, so on(20) reads s[19].
    auto on = [&](int pos) { return s[size_t(pos - 1)] == '1'; };
    // Each option group has exactly one choice.
    const std::vector<std::vector<int>> groups = {{12, 22, 23, 28}, {13, 20, 21}, {17, 18, 19}, {25, 26, 27}};
    for (const auto& g : groups)
        EXPECT_EQ(std::count_if(g.begin(), g.end(), on), 1) << "group starting at " << g[0];
    EXPECT_TRUE(on(20));  // 640x480
    EXPECT_TRUE(on(22));  // 2D Follow
    EXPECT_TRUE(on(19));  // no music until the player picks
    EXPECT_FALSE(on(7));  // the strategy node is on
    EXPECT_EQ(lines[1], "summary.txt");
    EXPECT_EQ(lines[2], "contest.txt");
}

TEST(StartUpFiles, LoadListNamesFilesThatExist) {
    const std::string text = data_file("loadlist.dat");
    std::map<std::string, std::string> v;
    for (const std::string& line : crlf_lines(text, "loadlist.dat")) {
        size_t eq = line.find('=');
        ASSERT_NE(eq, std::string::npos) << line;
        // Keys keep their '=', so the lookups below use names such as "Default_Map=".
        v[line.substr(0, eq + 1)] = trim(line.substr(eq + 1));
    }
    EXPECT_TRUE(file_exists(resolve_path(kData, v["Title_Screen_Music_Play="])));
    EXPECT_TRUE(file_exists(resolve_path(kData, v["Default_Map="])));
    EXPECT_TRUE(file_exists(resolve_path(kData, v["Default_Map_Background="])));
    std::string title = v["Default_Map_Background_Title="];
    EXPECT_EQ(title, "Blue Coblestone");
    EXPECT_TRUE(lookup_background(data_file("bfield.dat"), title).has_value());
}

TEST(StartUpFiles, ConfigPointsAtTheShippedFoldersAndNothingElse) {
    const std::string text = data_file("zentak_config.ini");
    // Both folder entries must exist and must point at folders holding the shipped programs and
    // maps.
    auto vorkins = config_value_in(text, "vorkins="), maps = config_value_in(text, "maps=");
    ASSERT_TRUE(vorkins && maps);
    EXPECT_GE(list_files(resolve_path(kData, *vorkins), ".ai").size(), 10u);
    EXPECT_GE(list_files(resolve_path(kData, *maps), ".map").size(), 8u);
    // The built-in editor and the program's own cipher keys stay in force.
    for (const char* key : {"editor=", "keyphrase=", "masterpassword=", "SaveAs="})
        EXPECT_FALSE(config_value_in(text, key).has_value()) << key;
}

TEST(StartUpFiles, SyntaxListHoldsEveryCommandAndCondition) {
    const auto lines = crlf_lines(data_file("syntax.dat"), "syntax.dat");
    // Lines are compared as a set, so an empty line in the file fails the check for "".
    std::set<std::string> entries(lines.begin(), lines.end());
    EXPECT_FALSE(entries.count(""));
    const char* commands[] = {
        "move forward", "move backward", "assign", "lay mines on", "launch missile", "launch grenade",
        "set grenade fuse", "if missile ready then", "if missile not ready then", "if grenade ready then",
        "if grenade not ready then", "lay mines off", "turn right", "turn left", "if bump barrier then",
        "if not bump barrier then", "goto", "gosub", "return", "iff code", "data link command",
        "data link resource fuel", "data link resource ammo", "generate random", "raise shield", "lower shield",
        "beep", "cloak on", "cloak off", "if value", "debug on", "debug off", "math", "cmath",
        "if facing north then", "if facing east then", "if facing south then", "if facing west then",
        "if not facing north then", "if not facing east then", "if not facing south then",
        "if not facing west then", "if x coordinate is", "if y coordinate is", "if shield is up then",
        "if shield is down then", "attempt repairs", "if damage is", "if fuel is", "if ammo is",
        "if random is 1 then", "if random is 2 then", "if random is 3 then", "if random is 4 then",
        "scan perimeter", "scan position", "scan relative", "gps scan x", "cross scan", "corner scan",
        "scan forward", "scan left", "scan right", "long range scan", "if scan found barrier then",
        "if scan found mine then", "if scan found enemy then", "if scan found friend then",
        "if scan found flag then", "if scan found nothing then", "if no ammo then", "fire weapon",
        "discharge energy", "self destruct", "name", "author", "queen", "password", "end if", "endif"};
    for (const char* c : commands) EXPECT_TRUE(entries.count(c)) << c;
}

// ---------------------------------------------------------------------------
// Sounds, music, video.
TEST(Sounds, EffectsAreShortCleanMonoWaves) {
    // Each effect must be a canonical 44-byte-header WAV file: 16-bit PCM, mono, with a data chunk
    // that runs to the end of the file.
    for (const char* name :
         {"boom.wav", "flag.wav", "shoot.wav", "onebug.wav", "somebugs.wav", "manybugs.wav", "death.wav"}) {
        const std::string w = data_file(name);
        ASSERT_GE(w.size(), 44u) << name;
        EXPECT_EQ(w.substr(0, 4), "RIFF") << name;
        EXPECT_EQ(w.substr(8, 8), "WAVEfmt ") << name;
        // The RIFF size counts every byte after its own eight-byte header.
        EXPECT_EQ(u32(w, 4), w.size() - 8) << name;
        EXPECT_EQ(u16(w, 20), 1) << name;  // PCM
        EXPECT_EQ(u16(w, 22), 1) << name;  // mono
        const uint32_t rate = u32(w, 24);
        EXPECT_EQ(u16(w, 34), 16) << name;
        ASSERT_EQ(w.substr(36, 4), "data") << name;
        const uint32_t bytes = u32(w, 40);
        ASSERT_EQ(size_t(bytes) + 44, w.size()) << name;
        // Two bytes per mono 16-bit sample: 44100 data bytes at 22050 Hz last one second.
        const double seconds = bytes / 2.0 / rate;
        EXPECT_GT(seconds, 0.1) << name;
        EXPECT_LT(seconds, 2.5) << name;
        int peak = 0;
        // Samples are read as signed 16-bit values, and the largest magnitude is kept.
        for (size_t i = 44; i + 1 < w.size(); i += 2) peak = std::max(peak, std::abs(int(int16_t(u16(w, i)))));
        EXPECT_GT(peak, 26000) << name << " is not normalised";
        EXPECT_LT(peak, 32767) << name << " clips";
        // Starts and ends quietly: no click.
        EXPECT_LT(std::abs(int(int16_t(u16(w, 44)))), 2000) << name;
        EXPECT_LT(std::abs(int(int16_t(u16(w, w.size() - 2)))), 2000) << name;
    }
}

// A Standard MIDI File: header, the announced number of track chunks filling
// the file exactly, each ending with its end-of-track event.
std::string check_smf(const std::string& m) {
    // The header chunk must have length 6; format and track count are stored big-endian in bytes 8
    // to 11.
    if (m.size() < 14 || m.substr(0, 4) != "MThd" || be32(m, 4) != 6) return "no MThd header";
    const int format = m[8] << 8 | uint8_t(m[9]), tracks = m[10] << 8 | uint8_t(m[11]);
    // Only format 0 or 1 with at least one track is accepted.
    if (format > 1 || tracks < 1) return "format/track count";
    size_t at = 14;
    for (int t = 0; t < tracks; ++t) {
        if (at + 8 > m.size() || m.substr(at, 4) != "MTrk") return "track " + std::to_string(t) + " missing";
        const size_t len = be32(m, at + 4);
        // A track shorter than 3 bytes cannot hold the end-of-track event, which is FF 2F 00.
        if (at + 8 + len > m.size() || len < 3) return "track " + std::to_string(t) + " runs past the end";
        if (m.substr(at + 8 + len - 3, 3) != std::string("\xFF\x2F\x00", 3)) return "track without end event";
        at += 8 + len;
    }
    // An empty result means the file is valid; otherwise the text names the first problem found.
    return at == m.size() ? "" : "bytes after the last track";
}

TEST(Music, MenuEntriesNameValidMidiFiles) {
    // Each menu line has a title in its first 24 columns, followed by the MIDI file name.
    const auto lines = crlf_lines(data_file("music.mnu"), "music.mnu");
    ASSERT_GE(lines.size(), 4u);
    std::set<std::string> files;
    for (const std::string& entry : lines) {
        ASSERT_GT(entry.size(), 24u) << entry;
        const std::string file = trim(entry.substr(24));
        EXPECT_FALSE(trim(entry.substr(0, 24)).empty()) << "entry without a title: " << entry;
        EXPECT_EQ(check_smf(data_file(file)), "") << file;
        files.insert(file);
    }
    EXPECT_TRUE(files.count("hades.mid"));
}

TEST(Video, CrystalIsASmallUncompressedAvi) {
    const std::string a = data_file("crystal.avi");
    ASSERT_GT(a.size(), 200u);
    EXPECT_LT(a.size(), 1500u * 1024u);
    EXPECT_EQ(a.substr(0, 4), "RIFF");
    EXPECT_EQ(a.substr(8, 4), "AVI ");
    EXPECT_EQ(u32(a, 4), a.size() - 8);
    const size_t avih = a.find("avih");
    ASSERT_NE(avih, std::string::npos);
    // Past the avih chunk's eight-byte header, offset 16 is the total frame count and offsets 32
    // and 36 are the width and height.
    const uint32_t frames = u32(a, avih + 8 + 16), w = u32(a, avih + 8 + 32), h = u32(a, avih + 8 + 36);
    EXPECT_GT(frames, 1u);
    EXPECT_GT(w, 0u);
    EXPECT_GT(h, 0u);
    // Every frame is there as a raw 24-bit picture.
    size_t count = 0, at = a.find("movi");
    // Frames are raw 24-bit pictures whose rows are padded to four bytes, so every frame chunk has
    // this same size.
    const size_t frame_bytes = ((w * 3 + 3) & ~3u) * h;
    // Each search for the next 00db chunk starts past the previous frame's header and data, so a
    // frame's pixels are not searched.
    for (at = a.find("00db", at); at != std::string::npos; at = a.find("00db", at + 8 + frame_bytes)) {
        // The count stops at the first chunk whose id or size does not match a raw frame.
        if (a.compare(at, 4, "00db") != 0 || u32(a, at + 4) != frame_bytes) break;
        ++count;
        // A frame that reaches the end of the file is the last one.
        if (at + 8 + frame_bytes >= a.size()) break;
    }
    EXPECT_EQ(count, frames);
    // The file must also contain an idx1 index.
    EXPECT_NE(a.find("idx1"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Sample programs and scenarios.
std::vector<std::string> sample_programs() {
    std::vector<std::string> out;
    for (const auto& f : files_with("vorkins", ".ai")) out.push_back(f);
    return out;
}

class SampleProgram : public ::testing::TestWithParam<std::string> {};

TEST_P(SampleProgram, DecodesAndEveryJumpHasItsLabel) {
    NullHost host;
    Battle b{host};
    b.home = kData;
    // getaifile signals failure with these two fixed texts instead of the program's text.
    const std::string text = getaifile(b, kData + "/vorkins/" + GetParam());
    ASSERT_NE(text, "Error loading file...");
    ASSERT_NE(text, "Access denied...");
    std::set<std::string> labels;
    std::vector<std::string> jumps;
    bool named = false, commented = false;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string t = lower(trim(line));
        // Lines beginning with ';' are comments and are not scanned for labels or jumps.
        if (t.rfind(";", 0) == 0) {
            commented = true;
            continue;
        }
        if (t.rfind("name ", 0) == 0) named = true;
        // A line ending in ':' defines a label; the colon is dropped before storing it.
        if (!t.empty() && t.back() == ':') labels.insert(t.substr(0, t.size() - 1));
        for (const char* kw : {"goto ", "gosub "}) {
            size_t at = t.find(kw);
            // A keyword counts only at the start of the line or after a space; "if x then goto
            // loop" records the jump target loop.
            if (at != std::string::npos && (at == 0 || t[at - 1] == ' ')) jumps.push_back(trim(t.substr(at + strlen(kw))));
        }
    }
    EXPECT_TRUE(named) << GetParam() << " has no name line";
    EXPECT_TRUE(commented) << GetParam() << " has no comments";
    // Each target is compared in lower case, against the labels that were also lowered.
    for (const std::string& j : jumps) EXPECT_TRUE(labels.count(j)) << GetParam() << ": no label " << j;
}

// Instances are named after the part of the file name before its first dot.
INSTANTIATE_TEST_SUITE_P(Data, SampleProgram, ::testing::ValuesIn(sample_programs()), [](const auto& info) {
    return info.param.substr(0, info.param.find('.'));
});

TEST(SamplePrograms, TenDistinctStrategies) { EXPECT_GE(sample_programs().size(), 10u); }

TEST(Scenarios, EveryScenarioNamesFilesThatExist) {
    // Scenarios are the .scn files at the top of the data folder.
    const auto scenarios = files_with(".", ".scn");
    ASSERT_GE(scenarios.size(), 2u);
    ASSERT_TRUE(std::count(scenarios.begin(), scenarios.end(), "demo.scn"));
    for (const std::string& name : scenarios) {
        int units = 0;
        std::map<std::string, std::string> v;
        for (const std::string& raw : crlf_lines(data_file(name), name)) {
            const std::string line = lower(raw);  // the loader lower-cases every line
            size_t eq = line.find('=');
            ASSERT_NE(eq, std::string::npos) << line;
            // Keys keep their '=', so later lookups use names such as "map=".
            const std::string key = line.substr(0, eq + 1), value = trim(line.substr(eq + 1));
            if (key == "unit=") {
                ++units;
                EXPECT_TRUE(file_exists(resolve_path(kData, value))) << name << ": " << value;
            }
            // The music file name is read from column 30 of the line onward, not from just after
            // the '='.
            if (key == "music=") { EXPECT_TRUE(file_exists(resolve_path(kData, trim(line.substr(30))))) << name; }
            // When a key repeats, the last value wins; unit= lines were each checked above as they
            // were read.
            v[key] = value;
        }
        EXPECT_GE(units, 2) << name;
        EXPECT_LE(units, 10) << name;
        EXPECT_TRUE(file_exists(resolve_path(kData, v["map="]))) << name << ": " << v["map="];
        std::string title = v["mapbackbmp="];
        EXPECT_TRUE(lookup_background(data_file("bfield.dat"), title).has_value()) << name;
        // A click limit of zero, or one that is not a number, fails this check.
        EXPECT_GT(lead_num(v["clicklimit="]), 0) << name << " could run for ever";
    }
    // The demo is kept short so ./zentak.sh finishes in seconds.
    std::map<std::string, std::string> demo;
    // The demo is read without lower-casing, so its keys must be written exactly as "clicklimit=".
    for (const std::string& line : crlf_lines(data_file("demo.scn"), "demo.scn"))
        demo[line.substr(0, line.find('=') + 1)] = line.substr(line.find('=') + 1);
    EXPECT_LE(lead_num(demo["clicklimit="]), 2000);
}

}  // namespace
}  // namespace zentak
