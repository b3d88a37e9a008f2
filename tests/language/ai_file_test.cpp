// A.I. files: the keyed cipher, both layouts, the battle loader and the
// editor's loader and writer.
#include "language/ai_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "engine/host.h"
#include "support/test_support.h"
#include "util/files.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {
namespace {

using testing::fixture;
using testing::temp_dir;

// A null host that also keeps what the loader shows.
struct LoaderHost : NullHost {
    // Every window caption, in order, so tests can count and compare the loader's progress
    // captions.
    std::vector<std::string> captions;
    // Only the latest list text is kept, so tests see what the load list showed last.
    std::string load_list;
    std::vector<int> progress;
    int yields = 0;
    // Set once the load panel is hidden and never reset, so it records that hiding happened at
    // some point.
    bool load_panel_hidden = false;

    void set_text(UiText which, const std::string& text) override {
        if (which == UiText::WindowCaption) captions.push_back(text);
        if (which == UiText::LoadList) load_list = text;
    }
    void set_progress(int value) override { progress.push_back(value); }
    void show(UiPanel panel, bool visible) override {
        if (panel == UiPanel::LoadPanel && !visible) load_panel_hidden = true;
    }
    void yield() override { ++yields; }
    // Counts the captions containing " line: ". The loader shows one of these for each stored line
    // it reads from a low-layout file, and none for keyed files in these tests.
    int line_captions() const {
        int n = 0;
        for (const std::string& c : captions) n += contains(c, " line: ");
        return n;
    }
};

// A program folder in a temporary directory with a battle around it.
struct Folder {
    LoaderHost host;
    // Declared after host, so host is already built when b is constructed from it.
    Battle b{host};
    std::string dir = temp_dir("aifile");

    Folder() {
        // The loader resolves slot paths against home. battle_active must be 1, because open_ai
        // treats 0 as a cancelled load.
        b.home = dir;
        b.battle_active = 1;
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    void write(const std::string& name, const std::string& data) const { ASSERT_TRUE(write_file_atomic(path(name), data)); }
    void config(const std::string& text) const { write("zentak_config.ini", text); }
    // Saves program text (LF line ends, as in the fixtures) in a layout.
    void save(const std::string& name, const std::string& text, AiLayout layout = AiLayout::Keyed) {
        ASSERT_TRUE(save_ai_as(b, name, text, layout));
    }
    void slots(std::initializer_list<std::string> files) {
        int s = 1;
        // Fills units from slot 1 upward and leaves slot 0 alone.
        for (const std::string& f : files) b.units[static_cast<size_t>(s++)].ai_file = f;
    }
    const std::string& line(int slot, int n) const {
        return b.programs[static_cast<size_t>(slot)].code_lines[static_cast<size_t>(n)];
    }
};

// Lines are joined by LF with no line end after the last, so a count of 2 gives "move forward ;
// step 1\nmove forward ; step 2".
std::string numbered_lines(int count, const std::string& stem = "move forward ; step ") {
    std::string text;
    for (int i = 1; i <= count; ++i) text += (i > 1 ? "\n" : "") + stem + plain_text(i);
    return text;
}

std::string all_bytes() {
    std::string s;
    for (int c = 0; c < 256; ++c) s.push_back(static_cast<char>(c));
    return s;
}

// --- the keyed cipher ---

TEST(Cipher, RoundTripsEveryKindOfText) {
    const std::string key(kKeyPhrase);
    const std::string cases[] = {
        "",
        "A",
        "ab",
        "abc",
        "if scan found enemy then fire weapon",
        "\r\nname Hunter\r\nauthor Dana\r\n",
        "author Kai M\xFCller \x80 \xA9 \xFF\xFE",  // Windows-1252 upper half
        all_bytes(),
        fixture("language/scout.txt"),
        std::string(5001, 'x'),
    };
    for (const std::string& plain : cases) {
        SCOPED_TRACE(plain.substr(0, 40));
        // Each character becomes three digits, and the digits are paired into alphabet characters.
        // Three characters make 9 digits: four pairs and a lone digit, 5 in all, which equals (9 +
        // 1) / 2.
        std::string cipher = cipher_encode(plain, key);
        // Three digits per character, two digits per cipher character.
        EXPECT_EQ(cipher.size(), (plain.size() * 3 + 1) / 2);
        for (size_t i = 0; i < cipher.size(); ++i) {
            bool digit_end = plain.size() % 2 == 1 && i + 1 == cipher.size();
            if (digit_end)
                EXPECT_TRUE(cipher[i] >= '0' && cipher[i] <= '9') << "an odd length ends in one digit";
            else
                EXPECT_NE(kPairAlphabet.find(cipher[i]), std::string_view::npos) << "position " << i;
        }
        EXPECT_EQ(cipher_decode(cipher, key), plain);
    }
}

// A one-character key repeats for every character: "B" (66) plus "I" gives 139, the same key added
// again.
TEST(Cipher, PairsOfDigitsBecomeAlphabetCharacters) {
    // "A" (65) + "I" (73) = 138: the pair 13 and the lone digit 8.
    EXPECT_EQ(cipher_encode("A", "I"), (std::string{kPairAlphabet[13], '8'}));
    // "AB" with key "I": 138 and 139 give 13 81 39.
    EXPECT_EQ(cipher_encode("AB", "I"), (std::string{kPairAlphabet[13], kPairAlphabet[81], kPairAlphabet[39]}));
    // A final digit reads as that digit, not as an alphabet character.
    EXPECT_EQ(cipher_decode((std::string{kPairAlphabet[13], '8'}), "I"), "A");
}

TEST(Cipher, WrongKeyFailsAsAWhole) {
    // 255 + 'Z' under the right key is 345; minus 'A' it leaves the byte range.
    std::string cipher = cipher_encode("\xFF\xFFok", "Zentak");
    // On failure the unchecked decoder returns its input unchanged rather than a partial decode,
    // while the checked one returns no value.
    EXPECT_EQ(cipher_decode(cipher, "Aentak"), cipher);
    EXPECT_FALSE(cipher_decode_checked(cipher, "Aentak").has_value());
    EXPECT_EQ(cipher_decode(cipher, "Zentak"), "\xFF\xFFok");
}

TEST(Cipher, ForeignTextIsRejectedWhole) {
    const std::string key(kKeyPhrase);
    std::string good = cipher_encode("move forward", key);
    const std::string cases[] = {
        good.substr(0, 5) + " " + good.substr(5),   // a blank inside
        good.substr(0, 5) + "7" + good.substr(5),   // a digit before the end
        good.substr(0, 5) + "\x81" + good.substr(5),  // outside the alphabet
        good.substr(0, good.size() - 1),            // digits no longer in threes
        "hello world",
        std::string(1, '\0'),
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(cipher_decode_checked(c, key).has_value());
        EXPECT_EQ(cipher_decode(c, key), c);
    }
    EXPECT_EQ(cipher_decode(good, ""), good) << "an empty key deciphers nothing";
}

TEST(Cipher, LinesOfSeventyFiveKeepEveryCharacter) {
    struct Case {
        size_t length;
        std::vector<size_t> line_lengths;
    };
    const Case cases[] = {{1, {1}}, {75, {75}}, {76, {75, 1}}, {150, {75, 75}}, {151, {75, 75, 1}}, {226, {75, 75, 75, 1}}};
    for (const Case& c : cases) {
        std::string cipher;
        // Pair values run from 00 to 99, so alphabet indexes 0 to 99 give valid cipher characters.
        for (size_t i = 0; i < c.length; ++i) cipher.push_back(kPairAlphabet[i % 100]);
        std::string cut = cut_cipher_lines(cipher);
        std::vector<std::string> lines = split_lines(cut);
        ASSERT_EQ(lines.size(), c.line_lengths.size()) << c.length;
        std::string joined;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].size(), c.line_lengths[i]);
            joined += lines[i];
        }
        EXPECT_EQ(joined, cipher);
        // The last line also ends in CR LF, even when it is shorter than 75.
        EXPECT_TRUE(ends_with(cut, "\r\n"));
    }
}

TEST(KeyedLayout, SaveWritesHeaderAndFullLines) {
    // 97 characters + CR LF on both sides = 101, an odd count: 152 cipher
    // characters, two full lines and a last one of two ending in a digit.
    Folder f;
    std::string text(97, 'q');
    f.save("odd.ai", text);
    std::string data = *read_file(f.path("odd.ai"));
    std::vector<std::string> lines = split_lines(data);
    ASSERT_EQ(lines.size(), 4u);
    // A keyed file starts with the header line, followed by the cipher cut into lines of 75.
    EXPECT_EQ(lines[0], "<v4ai>");
    EXPECT_EQ(lines[1].size(), 75u);
    EXPECT_EQ(lines[2].size(), 75u);
    EXPECT_EQ(lines[3].size(), 2u);
    EXPECT_TRUE(lines[3][1] >= '0' && lines[3][1] <= '9');
    EXPECT_EQ(to_crlf(data), data) << "every line ends with CR LF";
    // The saver puts CR LF before and after the text, and these are counted in the cipher length.
    EXPECT_EQ(cipher_decode(lines[1] + lines[2] + lines[3], std::string(kKeyPhrase)), "\r\n" + text + "\r\n");
}

// --- the low layout ---

TEST(LowLayout, FieldsHoldOffsetCodes) {
    NullHost host;
    Battle b(host);
    std::string file = low_encode(b, "\r\nbeep\xE9  ");
    std::vector<std::string> lines = split_lines(file);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "<start>");
    // The offset line holds kLowBias plus r. Subtracting the bias recovers r, which every field
    // adds to its character code.
    int r = static_cast<int>(lead_num(lines[1])) - kLowBias;
    EXPECT_GE(r, 1);
    EXPECT_LE(r, 20);
    EXPECT_EQ(lines[1], sign_text(kLowBias + r));
    // CR LF, "beep", 0xE9, CR LF: trailing blanks dropped, 9 fields on one line.
    const int codes[] = {13, 10, 'b', 'e', 'e', 'p', 0xE9, 13, 10};
    std::string want;
    // Each field is the code plus r, written by sign_text and fitted to four places. With r = 5,
    // 'b' (98) becomes the field for 103.
    for (int c : codes) want += fit(sign_text(r + c), 4);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], want);
    EXPECT_EQ(mid(lines[2], 25, 4), sign_text(r + 0xE9)) << "a field of three digits fills all four places";
}

TEST(LowLayout, OffsetIsDrawnFromTheReseededGenerator) {
    // The same clock gives the same file; the offset stays within 1..20.
    NullHost h1, h2;
    Battle b1(h1), b2(h2);
    b2.rng.seed_with(12345);  // the draw does not depend on the generator's earlier state
    EXPECT_EQ(low_encode(b1, "\r\nmove forward"), low_encode(b2, "\r\nmove forward"));
    // Two hundred draws in a row check the 1 to 20 range.
    for (int i = 0; i < 200; ++i) {
        int r = static_cast<int>(lead_num(split_lines(low_encode(b1, "x"))[1])) - kLowBias;
        ASSERT_GE(r, 1);
        ASSERT_LE(r, 20);
    }
}

TEST(LowLayout, FifteenFieldsPerLine) {
    NullHost host;
    Battle b(host);
    std::string text = "\r\n" + std::string(29, 'w');
    std::vector<std::string> lines = split_lines(low_encode(b, text));
    // 2 + 29 + 2 = 33 fields: lines of 15, 15 and 3.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2].size(), 60u);
    EXPECT_EQ(lines[3].size(), 60u);
    EXPECT_EQ(lines[4].size(), 12u);
}

// --- the battle loader ---

TEST(OpenAi, KeyedAndLowLoadTheSameLines) {
    for (AiLayout layout : {AiLayout::Keyed, AiLayout::Low}) {
        SCOPED_TRACE(layout == AiLayout::Low ? "low" : "keyed");
        Folder f;
        std::string text = fixture("language/hunter.txt");
        f.save("hunter.ai", text, layout);
        f.slots({"hunter.ai"});
        ASSERT_TRUE(open_ai(f.b));
        std::vector<std::string> want = split_lines(text);
        EXPECT_EQ(f.line(1, 1), "") << "the writer's leading line";
        for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(f.line(1, static_cast<int>(i) + 2), want[i]);
        EXPECT_EQ(f.line(1, static_cast<int>(want.size()) + 2), "");
        // A complete load clears redo, so a later open_ai can reuse it.
        EXPECT_EQ(f.b.unit_count, 1);
        EXPECT_FALSE(f.b.redo);
        EXPECT_EQ(f.host.load_list, "Vorkins Participating:\r\nhunter.ai (" + plain_text(static_cast<long long>(want.size()) + 1) + " lines)")
            << "the closing line end of the text counts, the writer's first one does not";
    }
}

TEST(OpenAi, ShowsProgressCaptionsAndListLabel) {
    Folder f;
    f.save("Scout.ai", fixture("language/scout.txt"));
    f.b.load_list = "Vorkins in Simulation:";
    f.b.load_progress = 0;
    f.slots({"Scout.ai"});
    // The list shows the slot name in lower case, so Scout.ai appears as scout.ai.
    ASSERT_TRUE(open_ai(f.b));
    ASSERT_EQ(f.host.captions.size(), 10u);
    for (int c = 1; c <= 10; ++c) EXPECT_EQ(f.host.captions[static_cast<size_t>(c - 1)], "Zentak - Compiling AI: " + plain_text(c));
    EXPECT_EQ(f.host.progress.back(), 100);
    EXPECT_EQ(f.b.load_progress, 100);
    EXPECT_EQ(f.host.yields, 10);
    EXPECT_TRUE(f.host.load_panel_hidden);
    // 16 player lines and the empty line after the text's last line end.
    EXPECT_EQ(f.host.load_list, "Vorkins in Simulation:\r\nscout.ai (17 lines)");
    // A second load starts the list afresh.
    f.b.redo = true;
    // With redo set the file is read again, and the list is rebuilt from its label rather than
    // appended to.
    ASSERT_TRUE(open_ai(f.b));
    EXPECT_EQ(f.host.load_list, "Vorkins in Simulation:\r\nscout.ai (17 lines)");
}

TEST(OpenAi, LowLayoutCaptionsEveryStoredLine) {
    Folder f;
    f.save("count.ai", "a\nb\nc", AiLayout::Low);
    f.slots({"count.ai"});
    ASSERT_TRUE(open_ai(f.b));
    // "", a, b, c: four stored lines, each announced.
    std::vector<std::string> lines;
    for (const std::string& c : f.host.captions)
        if (contains(c, " line: ")) lines.push_back(c);
    EXPECT_EQ(lines, (std::vector<std::string>{"Zentak - Compiling AI: 1 line: 1", "Zentak - Compiling AI: 1 line: 2",
                                                "Zentak - Compiling AI: 1 line: 3", "Zentak - Compiling AI: 1 line: 4"}));
    EXPECT_EQ(f.line(1, 4), "c");
}

TEST(OpenAi, TextBeforeTheHeaderIsSkipped) {
    Folder f;
    f.write("mail.ai", fixture("language/scout_mail.ai"));
    f.slots({"mail.ai"});
    ASSERT_TRUE(open_ai(f.b));
    EXPECT_EQ(f.line(1, 2), "; Scout - runs for the flags, keeps its shield up when hit");
    // Upper-half bytes reach the program lines as stored, with no conversion.
    EXPECT_EQ(f.line(1, 4), "author Kai M\xFCller");
    EXPECT_EQ(f.line(1, 7), "\tif damage is > 30 then raise shield") << "tabs are kept";
}

TEST(OpenAi, GamePathsFindTheFileInAnyCase) {
    Folder f;
    std::filesystem::create_directories(f.path("vorkins"));
    f.save("vorkins/hunter.ai", "name Hunter\nmove forward");
    f.slots({"VORKINS\\Hunter.AI"});
    // The slot path uses upper case and a backslash, yet the file is found on disk. The list shows
    // the path in lower case.
    ASSERT_TRUE(open_ai(f.b));
    EXPECT_EQ(f.line(1, 3), "move forward");
    EXPECT_TRUE(contains(f.host.load_list, "vorkins\\hunter.ai (2 lines)"));
}

TEST(OpenAi, LongKeyedProgramPilesIntoTheLastLine) {
    Folder f;
    f.save("long.ai", numbered_lines(2100));
    f.slots({"long.ai"});
    ASSERT_TRUE(open_ai(f.b));
    EXPECT_EQ(f.line(1, 2), "move forward ; step 1");
    EXPECT_EQ(f.line(1, 2001), "move forward ; step 2000");
    EXPECT_EQ(f.line(1, 2002), "move forward ; step 2100") << "lines 2002 and beyond land on 2002, the last wins";
    EXPECT_TRUE(ends_with(f.host.load_list, " (2100 lines)"));
}

TEST(OpenAi, DuplicatesAreReadOnce) {
    Folder f;
    f.save("twin.ai", "name Twin\nturn left\nmove forward", AiLayout::Low);
    f.save("other.ai", "name Other");
    f.slots({"twin.ai", "other.ai", "twin.ai"});
    ASSERT_TRUE(open_ai(f.b));
    EXPECT_EQ(f.b.unit_count, 3);
    // The third slot repeats the first slot's path, so its program is copied from slot 1 instead
    // of being read again.
    EXPECT_EQ(f.b.programs[3].code_lines, f.b.programs[1].code_lines);
    EXPECT_EQ(f.line(3, 4), "move forward");
    EXPECT_EQ(f.host.line_captions(), 4) << "the low file's four lines were read once";
    // Every slot still gets its own entry in the list, duplicates included.
    EXPECT_EQ(f.host.load_list,
              "Vorkins Participating:\r\ntwin.ai (3 lines)\r\nother.ai (1 lines)\r\ntwin.ai (3 lines)");
}

TEST(OpenAi, DuplicatesCompareThePathExactly) {
    Folder f;
    f.save("twin.ai", "name Twin", AiLayout::Low);
    f.slots({"twin.ai", "TWIN.AI"});
    ASSERT_TRUE(open_ai(f.b));
    // Slot paths are compared as strings, so TWIN.AI is read a second time: 2 stored lines per
    // read, times 2 reads, gives 4 captions.
    EXPECT_EQ(f.host.line_captions(), 4) << "another spelling of the path is read again";
    EXPECT_EQ(f.line(2, 2), "name Twin");
}

TEST(OpenAi, BlankSlotStopsTheLoad) {
    Folder f;
    f.save("one.ai", "name One");
    f.save("three.ai", "name Three");
    f.slots({"one.ai", "", "three.ai"});
    // The slot after a blank one is never loaded, so this earlier content shows whether slot 3 was
    // touched.
    f.b.programs[3].code_lines.set(2, "left from before");
    ASSERT_TRUE(open_ai(f.b));
    EXPECT_EQ(f.b.unit_count, 1);
    EXPECT_EQ(f.line(1, 2), "name One");
    EXPECT_EQ(f.line(3, 2), "left from before");
    EXPECT_FALSE(contains(f.host.load_list, "three"));
}

TEST(OpenAi, WithoutRedoTheLastLoadServes) {
    Folder f;
    f.save("one.ai", "name One");
    f.slots({"one.ai"});
    ASSERT_TRUE(open_ai(f.b));
    f.save("one.ai", "name Changed");  // Save sets redo ...
    EXPECT_TRUE(f.b.redo);
    f.b.redo = false;                  // ... pretend it did not
    f.b.unit_count = 7;
    ASSERT_TRUE(open_ai(f.b));
    // Without redo, open_ai returns true at once and keeps the earlier program and unit_count, but
    // it still hides the load panel.
    EXPECT_EQ(f.line(1, 2), "name One");
    EXPECT_EQ(f.b.unit_count, 7);
    EXPECT_TRUE(f.host.load_panel_hidden);
    f.b.redo = true;
    ASSERT_TRUE(open_ai(f.b));
    EXPECT_EQ(f.line(1, 2), "name Changed");
    EXPECT_EQ(f.b.unit_count, 1);
}

TEST(OpenAi, CancelStopsAtOnceAndKeepsRedo) {
    Folder f;
    f.save("one.ai", "name One");
    f.slots({"one.ai"});
    f.b.unit_count = 4;
    f.b.battle_active = 0;
    // With battle_active at 0 the load counts as cancelled: open_ai returns false before reading
    // anything, shows no message and keeps unit_count.
    EXPECT_FALSE(open_ai(f.b));
    EXPECT_TRUE(f.b.redo);
    EXPECT_EQ(f.b.unit_count, 4);
    EXPECT_EQ(f.line(1, 2), "");
    EXPECT_TRUE(f.host.load_panel_hidden);
    EXPECT_TRUE(f.host.messages.empty());
}

// A keyed file with a header and nothing under it is an empty program; one
// whose body cannot be deciphered is refused (see BadFilesRefuseTheBattleStart).
TEST(OpenAi, KeyedHeaderAloneIsAnEmptyProgram) {
    Folder f;
    f.write("empty.ai", "<v4ai>\r\n");
    f.slots({"empty.ai"});
    f.b.programs[1].code_lines.set(2, "old");
    ASSERT_TRUE(open_ai(f.b));
    for (int n = 1; n <= kMaxLines; ++n) ASSERT_EQ(f.line(1, n), "") << n;
    EXPECT_EQ(f.b.unit_count, 1);
}

TEST(OpenAi, BadFilesRefuseTheBattleStart) {
    struct Case {
        const char* what;
        std::string name;
        std::string data;  // empty: the file is not written
    };
    NullHost tmp_host;
    Battle tmp(tmp_host);
    // The empty first line plus 2002 lines make 2003 stored lines. A low file over the limit is
    // refused, unlike a long keyed file, whose extra lines pile into the last line.
    std::string long_low = low_encode(tmp, "\r\n" + to_crlf(numbered_lines(2002, "beep ")));  // 2003 stored lines
    // The field line of a valid low file, reused under an offset of 1E300.
    std::string low_body = split_lines(low_encode(tmp, "\r\nbeep"))[2];
    const Case cases[] = {
        {"missing", "gone.ai", ""},
        {"no header", "plain.ai", "name Plain\r\nmove forward\r\n"},
        {"header misspelt", "typo.ai", "<v4a1>\r\nabc\r\n"},
        {"low over 2002 lines", "long.ai", long_low},
        {"low without offset line", "short.ai", "<start>\r\n"},
        {"low field not a byte", "wide.ai", "<start>\r\n 440\r\n 999 \r\n"},
        {"low field below zero", "neg.ai", "<start>\r\n 440\r\n 1  \r\n"},
        {"low field huge", "huge.ai", "<start>\r\n 1E300\r\n" + low_body + "\r\n"},
        {"a folder", "folder.ai", ""},
        {"keyed junk", "noise.ai", "<v4ai>\r\nthis is not cipher text\r\n"},
        {"keyed under another key phrase", "foreign.ai", keyed_encode(fixture("language/hunter.txt"), "Another Phrase Entirely")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f;
        if (!c.data.empty()) f.write(c.name, c.data);
        if (std::string(c.what) == "a folder") std::filesystem::create_directories(f.path(c.name));
        // A good file in slot 1 means the failure happens at slot 2. The message must name that
        // slot's path exactly as written.
        f.save("good.ai", "name Good");
        f.slots({"good.ai", c.name});
        EXPECT_FALSE(open_ai(f.b));
        ASSERT_EQ(f.host.messages.size(), 1u);
        EXPECT_EQ(f.host.messages[0], "A.I. File corruption detected or file not found: " + c.name);
        // A refused file ends the battle start by clearing battle_active.
        EXPECT_EQ(f.b.battle_active, 0);
        EXPECT_TRUE(f.b.redo) << "a failed load is not a complete one";
    }
}

TEST(OpenAi, LowProgramOfExactly2002LinesLoads) {
    Folder f;
    f.save("full.ai", numbered_lines(2001, "beep "), AiLayout::Low);  // the empty first line and 2001
    f.slots({"full.ai"});
    ASSERT_TRUE(open_ai(f.b));
    // The empty first line plus 2001 lines is exactly the limit, so nothing is refused and the
    // last line lands on 2002.
    EXPECT_EQ(f.line(1, 2002), "beep 2001");
    EXPECT_TRUE(f.host.messages.empty());
}

TEST(OpenAi, RandomGarbageNeverBreaksTheLoaders) {
    // A fixed seed makes the 300 rounds the same on every run.
    std::mt19937 gen(2026);
    std::uniform_int_distribution<int> byte(0, 255), small(0, 400), pick(0, 5);
    NullHost tmp_host;
    Battle tmp(tmp_host);
    std::string keyed = keyed_encode(fixture("language/hunter.txt"), std::string(kKeyPhrase));
    std::string low = low_encode(tmp, "\r\n" + fixture("language/hunter.txt"));
    Folder f;
    for (int round = 0; round < 300; ++round) {
        std::string data;
        switch (pick(gen)) {
            case 0: data = "<v4ai>\r\n"; break;
            case 1: data = "<start>\r\n"; break;
            case 2: data = keyed; break;
            case 3: data = low; break;
            default: break;
        }
        // Mutate or append random bytes, including line ends and digits.
        int n = small(gen);
        for (int i = 0; i < n; ++i) {
            char c = static_cast<char>(byte(gen));
            // Once the data has bytes, one draw in six overwrites a random byte instead of
            // appending.
            if (!data.empty() && pick(gen) == 0)
                data[static_cast<size_t>(gen() % data.size())] = c;
            else
                data.push_back(c);
        }
        f.write("junk.ai", data);
        // A failed load clears battle_active and keeps redo set, so both are reset before each
        // round.
        f.b.battle_active = 1;
        f.b.redo = true;
        f.slots({"junk.ai"});
        bool ok = open_ai(f.b);
        // Success and failure must agree: true only while battle_active is still 1 and no message
        // was shown.
        EXPECT_EQ(ok, f.b.battle_active == 1);
        EXPECT_EQ(ok, f.host.messages.empty()) << round;
        f.host.messages.clear();
        // If the mutated file asks for a password, the prompt gets an answer.
        f.host.answers.push_back("whatever");
        std::string text = getaifile(f.b, "junk.ai");
        f.host.answers.clear();
        (void)text;
    }
}

// --- the editor's loader and writer ---

TEST(GetAiFile, RoundTripsBothLayouts) {
    for (AiLayout layout : {AiLayout::Keyed, AiLayout::Low}) {
        SCOPED_TRACE(layout == AiLayout::Low ? "low" : "keyed");
        Folder f;
        std::string text = fixture("language/scout.txt");
        f.save("scout.ai", text + "   ", layout);
        // The editor loader trims trailing blanks and gives CR LF line ends, so the three spaces
        // added on save never come back.
        std::string want = trim_ws(to_crlf(text));
        EXPECT_EQ(getaifile(f.b, "scout.ai"), want);
        // Loading and saving again changes nothing.
        f.save("again.ai", getaifile(f.b, "scout.ai"), layout);
        EXPECT_EQ(getaifile(f.b, "again.ai"), want);
        // The scout fixture sets no password, so the editor never prompts.
        EXPECT_TRUE(f.host.prompts.empty()) << "no password, no question";
    }
}

TEST(GetAiFile, SkipsTextBeforeTheHeader) {
    Folder f;
    f.write("mail.ai", fixture("language/scout_mail.ai"));
    EXPECT_EQ(getaifile(f.b, "mail.ai"), trim_ws(to_crlf(fixture("language/scout.txt"))));
}

TEST(GetAiFile, BlankPathAndBadFiles) {
    Folder f;
    f.write("plain.ai", "name Plain\r\n");
    f.write("broken.ai", "<v4ai>\r\nno cipher here\r\n");
    f.write("lowbad.ai", "<start>\r\n 440\r\n abc\r\n");
    // A blank path yields empty text with status Ok, not an error.
    EXPECT_EQ(getaifile(f.b, "   "), "");
    EXPECT_EQ(load_ai_text(f.b, "").status, EditorLoad::Ok);
    for (const char* name : {"missing.ai", "plain.ai", "broken.ai", "lowbad.ai"}) {
        EXPECT_EQ(getaifile(f.b, name), "Error loading file...") << name;
        EXPECT_EQ(load_ai_text(f.b, name).status, EditorLoad::Error) << name;
    }
}

TEST(GetAiFile, PasswordRules) {
    struct Case {
        std::string answer;
        bool opens;
    };
    const Case cases[] = {
        {"Steel Trap", true}, {"steel trap", true}, {"  STEEL TRAP  ", true}, {"sTeEl tRaP", true},
        {"gizmo", true},      {" GIZMO ", true},     {"steeltrap", false},    {"steel", false},
        {"", false},          {"Steel Trap!", false},
    };
    for (AiLayout layout : {AiLayout::Keyed, AiLayout::Low}) {
        Folder f;
        std::string text = fixture("language/hunter.txt");
        f.save("hunter.ai", text, layout);
        for (const Case& c : cases) {
            SCOPED_TRACE((layout == AiLayout::Low ? "low: " : "keyed: ") + c.answer);
            f.host.prompts.clear();
            f.host.answers = {c.answer};
            EditorText got = load_ai_text(f.b, "hunter.ai");
            // Every load of the protected file prompts exactly once, whether or not the answer
            // opens it.
            EXPECT_EQ(f.host.prompts, std::vector<std::string>{"Password required:"});
            if (c.opens) {
                EXPECT_EQ(got.status, EditorLoad::Ok);
                EXPECT_EQ(got.text, trim_ws(to_crlf(text)));
            } else {
                EXPECT_EQ(got.status, EditorLoad::AccessDenied);
                EXPECT_EQ(got.text, "Access denied...");
            }
        }
    }
}

TEST(GetAiFile, WhereEachLayoutFindsThePassword) {
    Folder f;
    // Keyed: the first "password" anywhere, the rest of its line.
    f.save("k.ai", "; the password is below\npassword Alpha\n");
    f.host.answers = {"is below"};
    // The keyed layout takes the rest of the line after the first "password" anywhere in the text,
    // here inside a comment line.
    EXPECT_EQ(load_ai_text(f.b, "k.ai").status, EditorLoad::Ok);
    // Low: the last line that starts with the word, from position 10.
    f.save("l.ai", "  PASSWORD first\n; password is below\npassword Second\nmove forward", AiLayout::Low);
    // In "password Second", position 10 is the S, so the password read is "Second", compared
    // without regard to case.
    f.host.answers = {"second"};
    EXPECT_EQ(load_ai_text(f.b, "l.ai").status, EditorLoad::Ok);
    // Only the last line that starts with the word counts, so the earlier "first" is refused.
    f.host.answers = {"first"};
    EXPECT_EQ(load_ai_text(f.b, "l.ai").status, EditorLoad::AccessDenied);
    // A blank password asks nothing.
    f.host.prompts.clear();
    f.save("blank.ai", "password   \nbeep");
    // A password that is all blanks asks nothing, and the text comes back with CR LF line ends.
    EXPECT_EQ(getaifile(f.b, "blank.ai"), "password   \r\nbeep");
    EXPECT_TRUE(f.host.prompts.empty());
}

TEST(Settings, KeyPhraseAndMasterPasswordComeFromTheConfig) {
    Folder f;
    EXPECT_EQ(key_phrase(f.b), kKeyPhrase);
    EXPECT_EQ(master_password(f.b), kMasterPassword);
    f.config("vorkins=\r\nkeyphrase=Tin Soldiers March At Dawn\r\nmasterpassword=Sesame\r\n");
    EXPECT_EQ(key_phrase(f.b), "Tin Soldiers March At Dawn");
    EXPECT_EQ(master_password(f.b), "Sesame");

    std::string text = fixture("language/hunter.txt");
    f.save("hunter.ai", text);
    std::string data = *read_file(f.path("hunter.ai"));
    // The saver encodes with the configured key phrase, not the built-in one.
    EXPECT_NE(data, keyed_encode(to_crlf(text), std::string(kKeyPhrase)));
    EXPECT_EQ(data, keyed_encode(to_crlf(text), "Tin Soldiers March At Dawn"));
    f.host.answers = {"sesame"};
    EXPECT_EQ(getaifile(f.b, "hunter.ai"), trim_ws(to_crlf(text)));
    f.host.answers = {"gizmo"};
    EXPECT_EQ(getaifile(f.b, "hunter.ai"), "Access denied...") << "the built-in master gives way to the setting";

    f.slots({"hunter.ai"});
    // The battle loader also deciphers with the configured key phrase.
    ASSERT_TRUE(open_ai(f.b));
    EXPECT_EQ(f.line(1, 3), "name Hunter");

    // Blank settings fall back to the built-in values.
    f.config("keyphrase=\r\nmasterpassword=  \r\n");
    EXPECT_EQ(key_phrase(f.b), kKeyPhrase);
    EXPECT_EQ(master_password(f.b), kMasterPassword);
}

TEST(SaveAi, LayoutFollowsSaveAs) {
    struct Case {
        const char* config;  // nullptr: no zentak_config.ini
        const char* header;
    };
    const Case cases[] = {
        {nullptr, "<v4ai>"},
        {"vorkins=\r\n", "<v4ai>"},
        {"SaveAs=Keyed\r\n", "<v4ai>"},
        {"SaveAs=Low\r\n", "<start>"},
        {"SaveAs=  Low  \r\n", "<start>"},
        {"SaveAs=Low\r\nSaveAs=\r\n", "<v4ai>"},  // the last line wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config ? c.config : "no config");
        Folder f;
        if (c.config) f.config(c.config);
        f.b.redo = false;
        ASSERT_TRUE(save_ai(f.b, "out.ai", "name Out\r\nbeep"));
        // Any successful save sets redo, so the next battle start reads the files again.
        EXPECT_TRUE(f.b.redo);
        std::string data = *read_file(f.path("out.ai"));
        EXPECT_EQ(split_lines(data)[0], c.header);
        EXPECT_EQ(getaifile(f.b, "out.ai"), "name Out\r\nbeep");
        // The temporary file used for the atomic write must be gone after a successful save.
        EXPECT_FALSE(file_exists(f.path("out.ai.tmp~")));
    }
}

TEST(SaveAi, RefusesWhatCannotBeWritten) {
    Folder f;
    f.b.redo = false;
    EXPECT_FALSE(save_ai(f.b, "  ", "beep"));
    EXPECT_FALSE(save_ai(f.b, "no/such/folder/out.ai", "beep"));
    // A refused save leaves redo as it was.
    EXPECT_FALSE(f.b.redo);
}

TEST(SaveAi, LineEndsBecomeCrLf) {
    Folder f;
    f.save("lf.ai", "name A\nbeep\rturn left\r\nmove forward");
    f.save("crlf.ai", "name A\r\nbeep\r\nturn left\r\nmove forward");
    // The keyed layout gives the same bytes for the same text and key. LF, lone CR and CR LF all
    // become CR LF, so the two files match byte for byte.
    EXPECT_EQ(*read_file(f.path("lf.ai")), *read_file(f.path("crlf.ai")));
}

}  // namespace
}  // namespace zentak
