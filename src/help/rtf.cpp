/*
 * Turns help text into a Document of paragraphs made of formatted runs. parse_rtf sends input that
 * starts with {\rtf, after any leading whitespace, to Reader; anything else goes to plain_lines,
 * which makes one unformatted paragraph per line. Reader walks the bytes once and keeps a stack of
 * State copies: opening a group pushes a copy of the current state and closing it pops, so
 * formatting, destination and paragraph settings end with their group. Control words change that
 * state, build the font and colour tables or add characters. Text bytes go to the current
 * destination, and in the text destination they extend the last run while its format matches;
 * paragraph settings are copied in when a paragraph ends.
 */
#include "help/rtf.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <map>

#include "util/text.h"

namespace zentak::help {

// A paragraph's text is its runs joined with nothing between them, and the formatting is dropped.
std::string Paragraph::text() const {
    std::string out;
    for (const Run& r : runs) out += r.text;
    return out;
}

// Paragraphs are joined by one '\n' with no final line end, so an empty paragraph still shows as
// an empty line.
std::string Document::plain_text() const {
    std::string out;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) out += '\n';
        out += paragraphs[i].text();
    }
    return out;
}

namespace {

// Groups nest deeper than this only in broken or hostile files; deeper
// groups share the innermost kept state instead of growing the stack.
constexpr size_t kMaxDepth = 512;
// Control word parameters are held to this size; RTF's own are 16 or 32 bits.
constexpr long long kMaxParam = 1'000'000'000;

// Where text bytes go: Text into the document, Skip nowhere, and the two table destinations into
// the font or colour entry being built.
enum class Dest { Text, Skip, FontTable, ColourTable };

struct Font {
    std::string name;
    bool monospace = false;
};

// Everything a group inherits and gets back when it closes. run is the format that new text gets.
struct State {
    RunFormat run;
    int font = -1;
    Dest dest = Dest::Text;
    int uc = 1;  // characters to skip after \uN
    // Paragraph properties travel with the group, like the character ones.
    int left_indent = 0, first_indent = 0, space_before = 0, space_after = 0;
    Align align = Align::Left;
};

// Encodes one code point as 1 to 4 UTF-8 bytes, and 0, surrogate halves and values above 0x10FFFF
// become U+FFFD. Example: 0xE9 is below 0x800, so it gives 0xC3 then 0xA9.
void append_utf8(std::string& out, uint32_t cp) {
    if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Lower-cases the name and matches substrings, so any name containing "mono" or "courier", in any
// case, counts as monospace.
bool looks_monospace(const std::string& name) {
    std::string n;
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* m : {"courier", "mono", "consol", "fixed", "lucida console", "terminal"})
        if (n.find(m) != std::string::npos) return true;
    return false;
}

// A Reader serves one read only: read pushes the first state and moves doc_ out.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}

    Document read() {
        // The base state is never popped, so st() always has a state, even after extra closing
        // braces.
        states_.push_back(State{});
        while (pos_ < in_.size()) {
            const char c = in_[pos_];
            if (c == '{') {
                ++pos_;
                open_group();
            } else if (c == '}') {
                ++pos_;
                close_group();
            } else if (c == '\\') {
                ++pos_;
                control();
            } else if (c == '\r' || c == '\n') {
                ++pos_;  // line ends in RTF source are not text
            } else {
                ++pos_;
                byte_char(static_cast<unsigned char>(c));
            }
        }
        // A font entry or paragraph still open when the input ends is finished here.
        finish_font_entry();
        end_paragraph(false);
        return std::move(doc_);
    }

private:
    State& st() { return states_.back(); }

    void open_group() {
        // Past kMaxDepth only a count is kept. Control words then change the deepest kept state,
        // and the matching closes just count back down.
        if (states_.size() >= kMaxDepth) {
            ++overflow_;
            return;
        }
        states_.push_back(states_.back());
        // A \* applies only to the next control word in the same group.
        star_pending_ = false;
    }

    void close_group() {
        if (overflow_ > 0) {
            --overflow_;
            return;
        }
        // The last entry of a font table is stored when its group closes.
        if (st().dest == Dest::FontTable) finish_font_entry();
        if (states_.size() > 1) states_.pop_back();  // an extra '}' closes nothing
        star_pending_ = false;
    }

    // A control word or control symbol after a backslash.
    void control() {
        // A backslash at the very end of the input does nothing.
        if (pos_ >= in_.size()) return;
        const char c = in_[pos_];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            symbol(c);
            return;
        }
        std::string word;
        // A word keeps at most 32 letters; the rest of a longer word is skipped, and the cut word
        // matches none of the names below.
        while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_])) && word.size() < 32) {
            word += in_[pos_++];
        }
        while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_]))) ++pos_;  // overlong word
        bool has_param = false;
        bool negative = false;
        long long param = 0;
        // A '-' is taken as a sign even without digits. In that case has_param stays false and the
        // word acts as if it had no parameter.
        if (pos_ < in_.size() && in_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) {
            has_param = true;
            // The running value stops growing at kMaxParam, so a long digit string cannot overflow
            // and still fits in int: \fs99999999999 reads as 1000000000.
            param = std::min(kMaxParam, param * 10 + (in_[pos_] - '0'));
            ++pos_;
        }
        if (negative) param = -param;
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiter blank belongs to the word
        word_control(word, has_param, static_cast<int>(param));
    }

    void symbol(char c) {
        switch (c) {
            case '\\':
            case '{':
            case '}': text_char(static_cast<unsigned char>(c)); break;
            case '~': append_code(0xA0); break;
            case '_': append_code(0x2011); break;
            case '-': break;  // optional hyphen
            case '*': star_pending_ = true; break;
            case '\'': hex_char(); break;
            case '\r':
            case '\n': end_paragraph(true); break;  // "\" + line end is a \par
            default: break;
        }
    }

    void hex_char() {
        int value = 0;
        int digits = 0;
        while (digits < 2 && pos_ < in_.size() && std::isxdigit(static_cast<unsigned char>(in_[pos_]))) {
            const char h = static_cast<char>(std::tolower(static_cast<unsigned char>(in_[pos_++])));
            value = value * 16 + (h <= '9' ? h - '0' : h - 'a' + 10);
            ++digits;
        }
        if (digits == 0) return;
        if (skip_ > 0) {
            --skip_;
            return;
        }
        // escaped=true keeps byte_char from taking a second skip for the same character.
        byte_char(static_cast<unsigned char>(value), true);
    }

    void word_control(const std::string& w, bool has_param, int p) {
        // A destination marked with \* that we do not know is skipped whole.
        if (star_pending_) {
            star_pending_ = false;
            st().dest = Dest::Skip;
            return;
        }
        State& s = st();
        // A toggle word with no number or a nonzero one switches on, while \b0 or \i0 switches
        // off.
        const bool on = !has_param || p != 0;
        if (w == "par") {
            end_paragraph(true);
        } else if (w == "line") {
            append_code(0x2028);
        } else if (w == "tab") {
            text_char('\t');
        } else if (w == "pard") {
            s.left_indent = s.first_indent = s.space_before = s.space_after = 0;
            s.align = Align::Left;
        } else if (w == "ql" || w == "qc" || w == "qr" || w == "qj") {
            s.align = w == "qc" ? Align::Centre : w == "qr" ? Align::Right : w == "qj" ? Align::Justify : Align::Left;
        } else if (w == "plain") {
            // \plain resets the character format to its defaults and reselects the document's
            // default font, along with that font's monospace flag.
            s.run = RunFormat{};
            s.run.monospace = font_is_mono(default_font_);
            s.font = default_font_;
        } else if (w == "b") {
            s.run.bold = on;
        } else if (w == "i") {
            s.run.italic = on;
        } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw") {
            s.run.underline = on;
        } else if (w == "ulnone") {
            s.run.underline = false;
        } else if (w == "fs") {
            // Sizes are in half points. Zero, negative or missing sizes are ignored, and the rest
            // are held to 2..3276.
            if (has_param && p > 0) s.run.half_points = std::clamp(p, 2, 3276);
        } else if (w == "cf") {
            set_colour(has_param ? p : 0);
        } else if (w == "f") {
            // Inside the font table, \fN stores the previous entry and starts a new one. Elsewhere
            // it selects font N for the text that follows.
            if (s.dest == Dest::FontTable) {
                finish_font_entry();
                font_entry_ = has_param ? p : -1;
                font_entry_open_ = true;
            } else {
                s.font = has_param ? p : -1;
                s.run.monospace = font_is_mono(s.font);
            }
        } else if (w == "deff") {
            default_font_ = has_param ? p : -1;
        } else if (w == "fmodern") {
            if (s.dest == Dest::FontTable) font_mono_hint_ = true;
        } else if (w == "li") {
            s.left_indent = p;
        } else if (w == "fi") {
            s.first_indent = p;
        } else if (w == "sb") {
            s.space_before = p;
        } else if (w == "sa") {
            s.space_after = p;
        } else if (w == "red" || w == "green" || w == "blue") {
            // The colour parts build a 0xRRGGBB value for the entry being read. The entry is
            // stored when its ';' arrives in byte_char.
            const uint32_t v = static_cast<uint32_t>(std::clamp(p, 0, 255));
            if (w == "red") colour_ = (colour_ & 0x00FFFF) | (v << 16);
            if (w == "green") colour_ = (colour_ & 0xFF00FF) | (v << 8);
            if (w == "blue") colour_ = (colour_ & 0xFFFF00) | v;
            colour_given_ = true;
        } else if (w == "u") {
            // \uN: a Unicode character (negative N counts from 65536),
            // followed by \uc characters for readers without Unicode.
            long long cp = p;
            if (cp < 0) cp += 65536;
            if (cp < 0 || cp > 0x10FFFF) cp = 0xFFFD;
            append_code(static_cast<uint32_t>(cp));
            skip_ = s.uc;
        } else if (w == "uc") {
            s.uc = std::clamp(p, 0, 16);
        } else if (w == "bin") {
            // Raw bytes follow; never text.
            const size_t n = has_param && p > 0 ? static_cast<size_t>(p) : 0;
            // \bin moves past its N raw bytes, stopping at the end of the input.
            pos_ = std::min(in_.size(), pos_ + n);
        } else if (w == "fonttbl") {
            s.dest = Dest::FontTable;
        } else if (w == "colortbl") {
            s.dest = Dest::ColourTable;
        } else if (w == "fldinst") {
            s.dest = Dest::Skip;
        } else if (w == "fldrslt") {
            // A field result is shown unless the field sits in a skipped group, which stays
            // skipped.
            if (s.dest != Dest::Skip) s.dest = Dest::Text;
        } else if (is_skipped_destination(w)) {
            s.dest = Dest::Skip;
        } else if (w == "emdash") {
            append_code(0x2014);
        } else if (w == "endash") {
            append_code(0x2013);
        } else if (w == "bullet") {
            append_code(0x2022);
        } else if (w == "lquote") {
            append_code(0x2018);
        } else if (w == "rquote") {
            append_code(0x2019);
        } else if (w == "ldblquote") {
            append_code(0x201C);
        } else if (w == "rdblquote") {
            append_code(0x201D);
        }
        // Every other control word changes nothing we show.
    }

    // Destinations whose text never appears on the help page. Their groups are still read, but
    // nothing from them is kept.
    static bool is_skipped_destination(const std::string& w) {
        static const char* const kSkip[] = {"stylesheet", "info",    "pict",     "header",  "footer",    "headerl",
                                            "headerr",    "headerf", "footerl",  "footerr", "footerf",   "footnote",
                                            "object",     "themedata", "colorschememapping", "latentstyles",
                                            "listtable",  "listoverridetable", "rsidtbl", "generator", "xmlnstbl",
                                            "filetbl",    "revtbl",  "datastore", "mmathPr", "pnseclvl"};
        for (const char* k : kSkip)
            if (w == k) return true;
        return false;
    }

    bool font_is_mono(int f) const {
        const auto it = fonts_.find(f);
        return it != fonts_.end() && it->second.monospace;
    }

    // Index 0, and any index not yet in the table, clears the colour.
    void set_colour(int index) {
        State& s = st();
        if (index <= 0 || static_cast<size_t>(index) >= colours_.size()) {
            s.run.has_colour = false;
            s.run.colour = 0;
            return;
        }
        // An entry with no colour parts, such as a bare ';', keeps has_colour false.
        s.run.has_colour = colours_[static_cast<size_t>(index)].first;
        s.run.colour = colours_[static_cast<size_t>(index)].second;
    }

    // Trailing ';' and blanks are removed from the collected name, and a \fmodern hint or the name
    // itself makes the font monospace. The entry is stored under font_entry_, which is -1 when \f
    // had no number.
    void finish_font_entry() {
        if (!font_entry_open_) return;
        std::string name = font_name_;
        while (!name.empty() && (name.back() == ';' || name.back() == ' ')) name.pop_back();
        fonts_[font_entry_] = Font{name, font_mono_hint_ || looks_monospace(name)};
        font_entry_open_ = false;
        font_name_.clear();
        font_mono_hint_ = false;
    }

    // A byte of the file's text (Windows-1252), or of an \'hh escape.
    void byte_char(unsigned char c, bool escaped = false) {
        if (!escaped && skip_ > 0) {
            --skip_;
            return;
        }
        switch (st().dest) {
            case Dest::Skip: return;
            case Dest::FontTable:
                // Font names are capped at 200 bytes.
                if (font_entry_open_ && font_name_.size() < 200) font_name_ += static_cast<char>(c);
                return;
            case Dest::ColourTable:
                if (c == ';') {
                    // Each ';' stores one entry in order, so entry N belongs to the Nth ';',
                    // counting from 0.
                    colours_.push_back({colour_given_, colour_});
                    colour_ = 0;
                    colour_given_ = false;
                }
                return;
            default: break;
        }
        // NUL and control bytes other than tab never reach the text. Bytes from 0x80 up are read
        // as Windows-1252 and converted to UTF-8.
        if (c == 0) return;
        if (c < 0x20 && c != '\t') return;  // control bytes are never text
        if (c < 0x80) {
            append_text(std::string(1, static_cast<char>(c)));
        } else {
            append_text(cp1252_to_utf8(std::string(1, static_cast<char>(c))));
        }
    }

    void text_char(unsigned char c) {
        skip_ = 0;
        byte_char(c);
    }

    void append_code(uint32_t cp) {
        // Characters from control words only reach the text destination.
        if (st().dest != Dest::Text) return;
        std::string s;
        if (cp == 0x2028) {
            s = "\n";  // a line break inside the paragraph
        } else {
            append_utf8(s, cp);
        }
        append_text(s);
    }

    void append_text(const std::string& s) {
        Paragraph& p = current();
        const RunFormat& f = st().run;
        // A run lasts while the format stays the same: "ab" in bold followed by "c" in plain gives
        // two runs.
        if (p.runs.empty() || !(p.runs.back().format == f)) p.runs.push_back(Run{"", f});
        p.runs.back().text += s;
    }

    Paragraph& current() {
        // Paragraphs open on their first text, so groups that hold only control words add none.
        if (!open_) {
            doc_.paragraphs.emplace_back();
            open_ = true;
        }
        return doc_.paragraphs.back();
    }

    // Ends the current paragraph; `forced` makes an empty one too (\par).
    void end_paragraph(bool forced) {
        const State& s = states_.back();
        // A \par inside a skipped or table group ends nothing.
        if (s.dest != Dest::Text) return;
        // At the end of the input only an open paragraph is closed. A \par always makes one, so
        // two \par in a row leave an empty paragraph.
        if (!open_ && !forced) return;
        Paragraph& p = current();
        // Paragraph settings are read from the state at the end, so a setting given anywhere
        // before the \par applies to the whole paragraph.
        p.left_indent = s.left_indent;
        p.first_indent = s.first_indent;
        p.space_before = s.space_before;
        p.space_after = s.space_after;
        p.align = s.align;
        open_ = false;
    }

    // in_ only views the input, so the input must outlive read().
    std::string_view in_;
    size_t pos_ = 0;
    std::vector<State> states_;
    // Groups opened past kMaxDepth that are still open.
    size_t overflow_ = 0;
    bool star_pending_ = false;
    int skip_ = 0;
    Document doc_;
    // Whether the last paragraph of doc_ still takes text.
    bool open_ = false;
    std::map<int, Font> fonts_;
    int default_font_ = 0;
    int font_entry_ = -1;
    bool font_entry_open_ = false;
    bool font_mono_hint_ = false;
    std::string font_name_;
    // The colour table entries in order, each holding whether any part was given and its 0xRRGGBB
    // value.
    std::vector<std::pair<bool, uint32_t>> colours_;
    uint32_t colour_ = 0;
    bool colour_given_ = false;
};

// Makes one plain paragraph per line of Windows-1252 text and drops a '\r' before each '\n'.
// "a\r\nb\r\n" gives two paragraphs, and empty input gives one empty paragraph.
Document plain_lines(std::string_view text) {
    Document d;
    const std::string utf8 = cp1252_to_utf8(text);
    size_t start = 0;
    while (start <= utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string::npos) end = utf8.size();
        std::string line = utf8.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Paragraph p;
        if (!line.empty()) p.runs.push_back(Run{line, RunFormat{}});
        d.paragraphs.push_back(std::move(p));
        if (end == utf8.size()) break;
        start = end + 1;
    }
    // A final line end does not start another paragraph.
    if (d.paragraphs.size() > 1 && d.paragraphs.back().runs.empty()) d.paragraphs.pop_back();
    return d;
}

}  // namespace

Document parse_rtf(std::string_view rtf) {
    size_t first = 0;
    while (first < rtf.size() && std::isspace(static_cast<unsigned char>(rtf[first]))) ++first;
    // Leading whitespace is skipped only for this test; Reader gets the whole input.
    if (rtf.substr(first, 5) != "{\\rtf") return plain_lines(rtf);
    return Reader(rtf).read();
}

}  // namespace zentak::help
