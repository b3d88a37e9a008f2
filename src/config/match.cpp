/*
 * Plays a match of many independent rounds between the same programs, then counts wins, ties and
 * losses and reports them as a text table or as JSON that can be read back. Rounds are numbered
 * from 0 and split into shards by remainder, so shard k of n plays rounds k-1, k-1+n, and so on.
 * run_match fights a shard's rounds on several threads, each round in a fresh Battle seeded with
 * the match seed plus its round number, so a round's result does not depend on the thread or
 * process that plays it. parse_match_json and merge_match add the JSON of the shards together into
 * one match.
 */
#include "config/match.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "config/settings.h"
#include "engine/battle.h"
#include "engine/host.h"
#include "engine/startup.h"

namespace zentak {

namespace {

// One round: a battle of its own with its own seed, Text Only, the program
// folder's settings; nothing written that nobody reads (no 3D script, no 2D
// recording, no debug watch).
struct RoundOutcome {
    bool ran = false;
    std::string error;
    int32_t clicks = 0;
    // Indexed by unit number from 1, so index 0 stays 0.
    std::array<int32_t, kMaxUnits + 1> score{};
};

RoundOutcome fight_round(const MatchSetup& m, int64_t r) {
    // The seed depends only on the match seed and the round number, so any thread or shard replays
    // round r the same way.
    const uint64_t seed = m.seed + static_cast<uint64_t>(r);
    NullHost host = NullHost::seeded(seed);
    host.texts_shown = false;
    auto battle = std::make_unique<Battle>(host);
    Battle& b = *battle;
    b.home = m.home;
    b.rng.seed_with(seed);
    read_startup_files(b);
    BattleSettings& s = b.settings;
    s.view_mode = ViewMode::TextOnly;
    s.use_tournament_settings = true;  // the click limit applies
    s.battle_count = "1";
    s.save_2d = false;
    s.save_3d = false;
    s.debug_marked = false;
    s.sound_on = false;
    s.show_settings = false;
    if (!m.map.empty()) s.map_file = m.map;
    if (!m.click_limit.empty()) s.click_limit = m.click_limit;
    b.script_sink = ScriptSink::None;
    // Slots past the match's line-up are cleared, so slot i holds either the i-th program or
    // nothing.
    for (size_t i = 0; i < b.battle_list.size(); ++i) b.battle_list[i] = i < m.programs.size() ? m.programs[i] : "";

    RoundOutcome out;
    const StartOutcome o = start_battles(b);
    if (o != StartOutcome::Ran) {
        // A refusal gets a fixed explanation. Any other failure reports the host's last message,
        // or a general one when no message was shown.
        out.error = o == StartOutcome::Refused
                        ? "the battle was refused: start ammo, max damage and start fuel must not be 0"
                        : (host.messages.empty() ? std::string("the arena or the programs could not be loaded")
                                                 : host.messages.back());
        return out;
    }
    out.ran = true;
    out.clicks = b.click;
    // Scores are copied for units 1 up to the number of programs, capped at kMaxUnits.
    for (size_t s2 = 1; s2 <= m.programs.size() && s2 <= kMaxUnits; ++s2) out.score[s2] = b.units[s2].score;
    return out;
}

// Wins, ties and losses of one round: the best score wins alone, or ties
// when several units share it.
void count_round(std::vector<MatchTally>& t, const RoundOutcome& o) {
    const size_t n = t.size();
    // Example with three programs scoring 5, 9 and 9: best is 9 and two units share it, so the
    // first loses and the other two tie.
    int32_t best = o.score[1];
    for (size_t s = 1; s <= n; ++s) best = std::max(best, o.score[s]);
    int at_best = 0;
    for (size_t s = 1; s <= n; ++s) at_best += o.score[s] == best ? 1 : 0;
    for (size_t s = 1; s <= n; ++s) {
        MatchTally& x = t[s - 1];
        if (o.score[s] != best)
            ++x.losses;
        else if (at_best == 1)
            ++x.wins;
        else
            ++x.ties;
        x.score_sum += o.score[s];
        // The round's click count is added to every program's sum, so each program's mean clicks
        // is the mean length of a round.
        x.clicks_sum += o.clicks;
    }
}

std::vector<MatchTally> empty_tallies(const MatchSetup& m) {
    std::vector<MatchTally> t(m.programs.size());
    // A program without a given name is listed under its entry in programs.
    for (size_t i = 0; i < t.size(); ++i) t[i].name = i < m.names.size() ? m.names[i] : m.programs[i];
    return t;
}

// ------------------------------------------------------------ JSON

void put_json_string(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);  // Windows-1252 bytes pass as they are
        }
    }
    out += '"';
}

// A small reader for the JSON this file writes: objects, arrays, strings,
// whole numbers.
struct JsonValue {
    // kind stays Null until a value is read into it, and only the member that matches kind is
    // filled.
    enum class Kind { Null, Number, String, Array, Object } kind = Kind::Null;
    int64_t number = 0;
    std::string text;
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> fields;
    // Returns null when the key is absent; the parsing below treats that as a missing field.
    const JsonValue* field(const std::string& k) const {
        auto it = fields.find(k);
        return it == fields.end() ? nullptr : &it->second;
    }
};

// Recursive-descent reader. It keeps a reference to the text, which must outlive it, and i_ is the
// index of the next unread character.
class JsonReader {
public:
    explicit JsonReader(const std::string& t) : t_(t) {}
    bool read(JsonValue& v) {
        if (!value(v, 0)) return false;
        blanks();
        // The whole text must be a single value: anything other than blanks after it makes the
        // read fail.
        return i_ == t_.size();
    }

private:
    const std::string& t_;
    size_t i_ = 0;

    void blanks() {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\r' || t_[i_] == '\n')) ++i_;
    }
    bool value(JsonValue& v, int depth) {
        // Nesting deeper than 16 levels is refused, which bounds the recursion.
        if (depth > 16) return false;
        blanks();
        if (i_ >= t_.size()) return false;
        const char c = t_[i_];
        if (c == '{') {
            v.kind = JsonValue::Kind::Object;
            ++i_;
            blanks();
            if (i_ < t_.size() && t_[i_] == '}') return ++i_, true;
            for (;;) {
                JsonValue key;
                blanks();
                if (!string(key)) return false;
                blanks();
                if (i_ >= t_.size() || t_[i_++] != ':') return false;
                if (!value(v.fields[key.text], depth + 1)) return false;
                blanks();
                if (i_ >= t_.size()) return false;
                // A comma followed directly by } fails, because the loop then requires another
                // quoted key.
                if (t_[i_] == ',') { ++i_; continue; }
                if (t_[i_] == '}') return ++i_, true;
                return false;
            }
        }
        if (c == '[') {
            v.kind = JsonValue::Kind::Array;
            ++i_;
            blanks();
            if (i_ < t_.size() && t_[i_] == ']') return ++i_, true;
            for (;;) {
                v.items.emplace_back();
                if (!value(v.items.back(), depth + 1)) return false;
                blanks();
                if (i_ >= t_.size()) return false;
                if (t_[i_] == ',') { ++i_; continue; }
                if (t_[i_] == ']') return ++i_, true;
                return false;
            }
        }
        if (c == '"') return string(v);
        if (c == '-' || (c >= '0' && c <= '9')) {
            v.kind = JsonValue::Kind::Number;
            // Only whole numbers parse. With "1.5" the reader stops after the 1 and its caller
            // then fails on the dot. A number outside the int64 range fails here.
            auto r = std::from_chars(t_.data() + i_, t_.data() + t_.size(), v.number);
            if (r.ec != std::errc()) return false;
            i_ = static_cast<size_t>(r.ptr - t_.data());
            return true;
        }
        // null is the only bare word accepted; true and false fail.
        if (t_.compare(i_, 4, "null") == 0) return i_ += 4, true;
        return false;
    }
    bool string(JsonValue& v) {
        if (i_ >= t_.size() || t_[i_] != '"') return false;
        ++i_;
        v.kind = JsonValue::Kind::String;
        while (i_ < t_.size() && t_[i_] != '"') {
            char c = t_[i_++];
            if (c == '\\') {
                if (i_ >= t_.size()) return false;
                const char e = t_[i_++];
                if (e == 'u') {
                    if (i_ + 4 > t_.size()) return false;
                    unsigned code = 0;
                    auto r = std::from_chars(t_.data() + i_, t_.data() + i_ + 4, code, 16);
                    if (r.ec != std::errc() || code > 0xFF) return false;
                    i_ += 4;
                    c = static_cast<char>(code);
                } else if (e == 'n') {
                    c = '\n';
                } else if (e == 'r') {
                    c = '\r';
                } else if (e == 't') {
                    c = '\t';
                } else {
                    // Any other escaped character stands for itself, which covers \" and \\.
                    c = e;
                }
            }
            v.text += c;
        }
        // A string with no closing quote fails.
        if (i_ >= t_.size()) return false;
        ++i_;
        return true;
    }
};

// Example: 0.4567 gives "45.7%".
std::string percent(double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f%%", 100.0 * x);
    return buf;
}

std::string mean(int64_t sum, int64_t n) {
    char buf[32];
    // With no rounds the mean is shown as 0.0 instead of dividing by zero.
    std::snprintf(buf, sizeof buf, "%.1f", n > 0 ? static_cast<double>(sum) / static_cast<double>(n) : 0.0);
    return buf;
}

// Both pads only add blanks. A longer text is kept whole and pushes its column wider.
std::string pad_left(const std::string& s, size_t w) { return s.size() >= w ? s : std::string(w - s.size(), ' ') + s; }
std::string pad_right(const std::string& s, size_t w) { return s.size() >= w ? s : s + std::string(w - s.size(), ' '); }

}  // namespace

// Counts the rounds r from 0 to rounds-1 with r mod shards equal to shard-1, and gives 0 for an
// impossible shard or for no rounds. Example: 10 rounds in 3 shards give shard 1 the rounds 0, 3,
// 6 and 9, that is (10-1-0)/3+1 = 4, and shard 3 the rounds 2, 5 and 8, that is 3; the three
// shards sum to 10.
int64_t shard_rounds(int64_t rounds, int shard, int shards) {
    if (shards < 1 || shard < 1 || shard > shards || rounds <= 0) return 0;
    const int64_t k = shard - 1;
    return k >= rounds ? 0 : (rounds - 1 - k) / shards + 1;
}

MatchResult run_match(const MatchSetup& m) {
    MatchResult result;
    result.seed = m.seed;
    result.rounds = m.rounds;
    result.shards_of = m.shards;
    result.shards = {m.shard};
    result.map = m.map;
    result.click_limit = m.click_limit;
    result.tallies = empty_tallies(m);

    // The rounds of this shard, handed out one by one to the workers; each
    // worker keeps its own counts, added up at the end (whole numbers, so the
    // order does not matter).
    const int64_t total = shard_rounds(m.rounds, m.shard, m.shards);
    std::atomic<int64_t> next{0}, done{0};
    std::atomic<bool> stop{false};
    std::mutex error_lock;
    std::string first_error;
    int64_t first_error_round = -1;
    // Runs between 1 and total workers, never more workers than rounds: 8 jobs for 3 rounds run 3
    // workers.
    const int jobs = static_cast<int>(std::clamp<int64_t>(m.jobs, 1, std::max<int64_t>(1, total)));
    // Each worker writes only to its own element of counts and of counted, so these need no lock.
    std::vector<std::vector<MatchTally>> counts(static_cast<size_t>(jobs), empty_tallies(m));
    std::vector<int64_t> counted(static_cast<size_t>(jobs), 0);

    auto worker = [&](size_t w) {
        while (!stop.load(std::memory_order_relaxed)) {
            // The atomic counter hands each position of the shard to exactly one worker, in
            // increasing order.
            const int64_t i = next.fetch_add(1);
            if (i >= total) break;
            // Position i maps to the match-wide round number that shard_rounds counted, so seeds
            // and error messages use the match-wide round.
            const int64_t r = static_cast<int64_t>(m.shard - 1) + i * m.shards;
            const RoundOutcome o = fight_round(m, r);
            if (!o.ran) {
                std::lock_guard<std::mutex> g(error_lock);
                // Rounds are handed out in increasing order, and a worker finishes its current
                // round before it checks stop. So every round below a failing one is still played,
                // and the lowest failing round is reported however the threads ran.
                if (first_error_round < 0 || r < first_error_round) {
                    first_error_round = r;
                    first_error = o.error;
                }
                // Stops further hand-outs. Rounds already being fought finish and are still
                // counted.
                stop = true;
                break;
            }
            count_round(counts[w], o);
            ++counted[w];
            done.fetch_add(1, std::memory_order_relaxed);
        }
    };

    std::vector<std::thread> threads;
    for (int w = 1; w < jobs; ++w) threads.emplace_back(worker, static_cast<size_t>(w));
    // With a progress callback, worker 0 gets its own thread and the calling thread polls done
    // every 200 ms. Without one, the calling thread itself is worker 0.
    if (m.progress) {
        // The calling thread reports progress while the workers fight.
        threads.emplace_back(worker, size_t{0});
        while (done.load() < total && !stop.load()) {
            m.progress(done.load(), total);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    } else {
        worker(0);
    }
    for (std::thread& t : threads) t.join();
    // A last report after the join gives the final count, which the polling loop may have missed.
    if (m.progress) m.progress(done.load(), total);

    // rounds_run adds up only the rounds that were counted, so after a stop it is below the
    // shard's total.
    for (size_t w = 0; w < counts.size(); ++w) {
        result.rounds_run += counted[w];
        for (size_t i = 0; i < result.tallies.size(); ++i) {
            MatchTally& to = result.tallies[i];
            const MatchTally& from = counts[w][i];
            to.wins += from.wins;
            to.ties += from.ties;
            to.losses += from.losses;
            to.score_sum += from.score_sum;
            to.clicks_sum += from.clicks_sum;
        }
    }
    // first_error is read here without the lock because every worker has already been joined.
    if (first_error_round >= 0) result.error = "round " + std::to_string(first_error_round) + ": " + first_error;
    return result;
}

// Wilson score interval for the share hits/n at about 95% confidence, with z the two-sided 95%
// normal quantile; with no rounds the whole range 0 to 1 is returned. Example: 5 wins in 10 rounds
// give p 0.5, denominator 1.384, centre 0.5 and half-width 0.263, so 0.237 to 0.763.
RateInterval wilson_interval(int64_t hits, int64_t n) {
    if (n <= 0) return {0, 1};
    const double z = 1.959963984540054;
    const double nn = static_cast<double>(n);
    const double p = static_cast<double>(hits) / nn;
    const double denom = 1 + z * z / nn;
    const double centre = (p + z * z / (2 * nn)) / denom;
    const double half = z * std::sqrt(p * (1 - p) / nn + z * z / (4 * nn * nn)) / denom;
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::string match_table(const MatchResult& r) {
    std::string out = "Match of " + std::to_string(r.rounds_run) + " rounds, seed " + std::to_string(r.seed);
    // The total is added when fewer rounds ran than the match has, which is also the case for any
    // single shard of several.
    if (r.rounds_run != r.rounds) out += " (of " + std::to_string(r.rounds) + ")";
    out += ", map " + (r.map.empty() ? std::string("(program folder's)") : r.map);
    if (!r.click_limit.empty()) out += ", click limit " + r.click_limit;
    out += "\n\n";
    // The name column is at least as wide as its heading "Program" and widens to fit the longest
    // name.
    size_t w = 7;
    for (const MatchTally& t : r.tallies) w = std::max(w, t.name.size());
    out += pad_right("Program", w) + "    Wins    Ties  Losses  Win rate  95% interval     Mean score  Mean clicks\n";
    for (const MatchTally& t : r.tallies) {
        // Rates and means are taken over the rounds that ran, not over the rounds asked for.
        const int64_t n = r.rounds_run;
        const RateInterval ci = wilson_interval(t.wins, n);
        const double rate = n > 0 ? static_cast<double>(t.wins) / static_cast<double>(n) : 0.0;
        out += pad_right(t.name, w);
        out += pad_left(std::to_string(t.wins), 8) + pad_left(std::to_string(t.ties), 8) +
               pad_left(std::to_string(t.losses), 8);
        out += pad_left(percent(rate), 10);
        out += "  " + pad_right(pad_left(percent(ci.low), 6) + " - " + percent(ci.high), 15);
        out += pad_left(mean(t.score_sum, n), 13) + pad_left(mean(t.clicks_sum, n), 13) + "\n";
    }
    if (!r.error.empty()) out += "\nStopped early: " + r.error + "\n";
    return out;
}

std::string match_json(const MatchResult& r) {
    // The key zentak_match carries the format version, which parse_match_json requires to be 1.
    std::string out = "{\n  \"zentak_match\": 1,\n  \"seed\": " + std::to_string(r.seed) +
                      ",\n  \"rounds\": " + std::to_string(r.rounds) + ",\n  \"shards_of\": " +
                      std::to_string(r.shards_of) + ",\n  \"shards\": [";
    for (size_t i = 0; i < r.shards.size(); ++i) out += (i ? ", " : "") + std::to_string(r.shards[i]);
    out += "],\n  \"rounds_run\": " + std::to_string(r.rounds_run) + ",\n  \"map\": ";
    put_json_string(out, r.map);
    out += ",\n  \"click_limit\": ";
    put_json_string(out, r.click_limit);
    out += ",\n  \"error\": ";
    put_json_string(out, r.error);
    out += ",\n  \"programs\": [";
    for (size_t i = 0; i < r.tallies.size(); ++i) {
        const MatchTally& t = r.tallies[i];
        const int64_t n = r.rounds_run;
        const RateInterval ci = wilson_interval(t.wins, n);
        out += i ? ",\n    {" : "\n    {";
        out += "\"name\": ";
        put_json_string(out, t.name);
        out += ", \"wins\": " + std::to_string(t.wins) + ", \"ties\": " + std::to_string(t.ties) +
               ", \"losses\": " + std::to_string(t.losses) + ", \"score_sum\": " + std::to_string(t.score_sum) +
               ", \"clicks_sum\": " + std::to_string(t.clicks_sum);
        // Derived figures, for readers; merge reads only the counts.
        char buf[160];
        // The derived figures are written as quoted strings, so the whole-number reader takes them
        // as strings, and parse_match_json never looks at them.
        std::snprintf(buf, sizeof buf,
                      ", \"win_rate\": \"%.4f\", \"win_rate_low\": \"%.4f\", \"win_rate_high\": \"%.4f\", "
                      "\"mean_score\": \"%.2f\", \"mean_clicks\": \"%.2f\"}",
                      n > 0 ? static_cast<double>(t.wins) / static_cast<double>(n) : 0.0, ci.low, ci.high,
                      n > 0 ? static_cast<double>(t.score_sum) / static_cast<double>(n) : 0.0,
                      n > 0 ? static_cast<double>(t.clicks_sum) / static_cast<double>(n) : 0.0);
        out += buf;
    }
    out += "\n  ]\n}\n";
    return out;
}

std::optional<MatchResult> parse_match_json(const std::string& text, std::string& error) {
    JsonValue v;
    // Anything other than one JSON object, including one followed by extra text, is rejected.
    if (!JsonReader(text).read(v) || v.kind != JsonValue::Kind::Object) {
        error = "not a match result (JSON expected)";
        return std::nullopt;
    }
    auto number = [&](const char* k, int64_t& into) {
        const JsonValue* f = v.field(k);
        if (!f || f->kind != JsonValue::Kind::Number) return false;
        into = f->number;
        return true;
    };
    auto text_field = [&](const JsonValue& o, const char* k, std::string& into) {
        const JsonValue* f = o.field(k);
        if (!f || f->kind != JsonValue::Kind::String) return false;
        into = f->text;
        return true;
    };
    MatchResult r;
    int64_t version = 0, seed = 0, shards_of = 0;
    const JsonValue* shards = v.field("shards");
    const JsonValue* programs = v.field("programs");
    // Every header field must be present with the right kind, shards_of must be between 1 and
    // 1000000, and the round counts must not be negative.
    if (!number("zentak_match", version) || version != 1 || !number("seed", seed) || !number("rounds", r.rounds) ||
        !number("shards_of", shards_of) || !number("rounds_run", r.rounds_run) || !text_field(v, "map", r.map) ||
        !text_field(v, "click_limit", r.click_limit) || !text_field(v, "error", r.error) || !shards ||
        shards->kind != JsonValue::Kind::Array || !programs || programs->kind != JsonValue::Kind::Array ||
        shards_of < 1 || shards_of > 1000000 || r.rounds < 0 || r.rounds_run < 0) {
        error = "not a match result of this version";
        return std::nullopt;
    }
    r.seed = static_cast<uint64_t>(seed);
    r.shards_of = static_cast<int>(shards_of);
    for (const JsonValue& s : shards->items) {
        // Each shard number must lie between 1 and shards_of.
        if (s.kind != JsonValue::Kind::Number || s.number < 1 || s.number > shards_of) {
            error = "a shard number is out of range";
            return std::nullopt;
        }
        r.shards.push_back(static_cast<int>(s.number));
    }
    for (const JsonValue& p : programs->items) {
        MatchTally t;
        auto count = [&](const char* k, int64_t& into) {
            const JsonValue* f = p.field(k);
            if (!f || f->kind != JsonValue::Kind::Number) return false;
            into = f->number;
            return true;
        };
        // A program entry needs its name and the five counts.
        if (p.kind != JsonValue::Kind::Object || !text_field(p, "name", t.name) || !count("wins", t.wins) ||
            !count("ties", t.ties) || !count("losses", t.losses) || !count("score_sum", t.score_sum) ||
            !count("clicks_sum", t.clicks_sum)) {
            error = "a program's counts are missing";
            return std::nullopt;
        }
        r.tallies.push_back(t);
    }
    return r;
}

bool merge_match(MatchResult& into, const MatchResult& part, std::string& error) {
    // All checks come before any change, so on false into is left as it was.
    if (into.seed != part.seed || into.rounds != part.rounds || into.shards_of != part.shards_of ||
        into.map != part.map || into.click_limit != part.click_limit ||
        into.tallies.size() != part.tallies.size()) {
        error = "the parts are not of the same match (seed, rounds, shard count, map, click limit or line-up differ)";
        return false;
    }
    // Programs must appear under the same names in the same order, because tallies are added by
    // position.
    for (size_t i = 0; i < into.tallies.size(); ++i)
        if (into.tallies[i].name != part.tallies[i].name) {
            error = "the parts are not of the same match (the line-up differs)";
            return false;
        }
    // A shard that is already in into is rejected, so its rounds are not counted twice.
    for (int s : part.shards)
        if (std::find(into.shards.begin(), into.shards.end(), s) != into.shards.end()) {
            error = "shard " + std::to_string(s) + " is given twice";
            return false;
        }
    into.shards.insert(into.shards.end(), part.shards.begin(), part.shards.end());
    // Shard numbers are kept sorted, whatever order the parts are merged in.
    std::sort(into.shards.begin(), into.shards.end());
    into.rounds_run += part.rounds_run;
    for (size_t i = 0; i < into.tallies.size(); ++i) {
        MatchTally& a = into.tallies[i];
        const MatchTally& b = part.tallies[i];
        a.wins += b.wins;
        a.ties += b.ties;
        a.losses += b.losses;
        a.score_sum += b.score_sum;
        a.clicks_sum += b.clicks_sum;
    }
    // The first non-empty error in merge order is kept.
    if (into.error.empty()) into.error = part.error;
    return true;
}

}  // namespace zentak
