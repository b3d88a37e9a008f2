// The players of src/media on a machine without a sound device: what each
// one plays, at the level of files, samples and notifications.
#include <QDir>
#include <QFile>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtTest>
#include <cmath>
#include <map>

#include "engine/battle.h"
#include "engine/host.h"
#include "engine/music.h"
#include "engine/services.h"
#include "media/cd_player.h"
#include "media/effect_player.h"
#include "media/midi_player.h"
#include "media/video_player.h"

using namespace zentak;
using namespace zentak::media;

namespace {

// --- effects ---

struct VoiceLog {
    std::vector<int> starts;  // voice index of every start, in order
    std::vector<int> stops;   // voice index of every stop while it played
};

// A voice that plays for `length` starts of the player (the test's clock).
class FakeVoice : public Voice {
public:
    // `all_done` is a reference to a flag the test owns, so setting that one flag makes every
    // voice report not busy at once.
    FakeVoice(VoiceLog& log, int index, const bool& all_done) : log_(log), index_(index), all_done_(all_done) {}
    void load(const QString&) override {}
    // A started voice stays busy until the test sets `all_done`; stop() also ends it.
    bool busy() const override { return playing_ && !all_done_; }
    void start() override {
        // A start on a voice that is still busy counts as cutting it off, so `stops` holds only
        // interrupted plays, not starts of idle voices.
        if (busy()) log_.stops.push_back(index_);
        playing_ = true;
        log_.starts.push_back(index_);
    }
    void stop() override { playing_ = false; }
    void set_volume(float) override {}

private:
    VoiceLog& log_;
    int index_;
    const bool& all_done_;
    bool playing_ = false;
};

// --- MIDI ---

// Length in seconds of a standard MIDI file, read from its tempo map.
double smf_seconds(const QString& path) {
    QFile f(path);
    // -1 tells the caller the file could not be read or is not a MIDI file.
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray d = f.readAll();
    // Reads byte `i` as 0..255; `be` joins `n` such bytes big-endian, as the MIDI header and track
    // lengths are stored.
    auto u = [&](qsizetype i) { return static_cast<unsigned>(static_cast<unsigned char>(d.at(i))); };
    auto be = [&](qsizetype i, int n) {
        unsigned v = 0;
        for (int k = 0; k < n; ++k) v = (v << 8) | u(i + k);
        return v;
    };
    // The header chunk is "MThd", its 4-byte length, then format, track count and division at
    // offsets 8, 10 and 12.
    if (!d.startsWith("MThd")) return -1;
    const unsigned division = be(12, 2);
    const unsigned tracks = be(10, 2);
    std::map<unsigned long, unsigned> tempo;  // tick -> microseconds per quarter
    unsigned long last_tick = 0;
    // The first track chunk follows the header chunk, normally at 8 + 6 = 14.
    qsizetype at = 8 + be(4, 4);
    for (unsigned t = 0; t < tracks && at + 8 <= d.size(); ++t) {
        // A track chunk is "MTrk", a 4-byte length, then `length` bytes of events, so its end is
        // its start plus 8 plus that length.
        const qsizetype end = at + 8 + be(at + 4, 4);
        qsizetype i = at + 8;
        unsigned long tick = 0;
        unsigned status = 0;
        // Variable-length number, 7 bits per byte with the high bit meaning more follow: 0x83 0x60
        // gives 3 * 128 + 0x60 = 480.
        auto vlq = [&] {
            unsigned long v = 0;
            unsigned b;
            do {
                b = u(i++);
                v = (v << 7) | (b & 0x7f);
            } while (b & 0x80);
            return v;
        };
        while (i < end) {
            tick += vlq();
            unsigned b = u(i);
            // Running status: a byte with the high bit set is a new status, otherwise the previous
            // status applies and this byte is already data.
            if (b & 0x80) {
                status = b;
                ++i;
            }
            // Meta event: type, length, data; type 0x51 sets the tempo as 3 bytes of microseconds
            // per quarter note. Meta events do not carry running status, hence the reset.
            if (status == 0xff) {
                const unsigned type = u(i++);
                const unsigned long len = vlq();
                if (type == 0x51) tempo[tick] = be(i, 3);
                i += static_cast<qsizetype>(len);
                status = 0;
            } else if (status == 0xf0 || status == 0xf7) {
                i += static_cast<qsizetype>(vlq());
            } else {
                // Program change (0xc0) and channel pressure (0xd0) have one data byte; the other
                // channel messages have two.
                const unsigned kind = status & 0xf0;
                i += (kind == 0xc0 || kind == 0xd0) ? 1 : 2;
            }
        }
        // Tracks play together, so the tune ends at the latest last tick of any track.
        last_tick = std::max(last_tick, tick);
        at = end;
    }
    double seconds = 0;
    unsigned long from = 0;
    // 500000 microseconds per quarter (120 beats a minute) holds until the first tempo event.
    unsigned us = 500000;
    // Sums each stretch at the tempo in force. Division 96, a tempo of 250000 at tick 480 and a
    // last tick of 960 give 480 * 500000 / 96 / 1e6 = 2.5 s plus 480 * 250000 / 96 / 1e6 = 1.25 s,
    // which is 3.75 s.
    for (const auto& [tick, value] : tempo) {
        // Tempo changes at or after the last event cannot lengthen the tune.
        if (tick >= last_tick) break;
        seconds += double(tick - from) * us / division / 1e6;
        from = tick;
        us = value;
    }
    return seconds + double(last_tick - from) * us / division / 1e6;
}

// How long the last notes may ring after the tune's last event.
constexpr double kRingSeconds = 6.0;

// sox's "stat" figures of a sound file.
std::map<QString, double> sox_stat(const QString& wav) {
    QProcess p;
    // "sox file -n stat" reads the file, writes no output file and prints its figures on standard
    // error.
    p.start(QStringLiteral("sox"), {wav, QStringLiteral("-n"), QStringLiteral("stat")});
    // If sox cannot start or does not finish in 60 s, the map comes back empty or partial, and
    // callers read a missing figure as 0.
    p.waitForFinished(60000);
    std::map<QString, double> out;
    const QString text = QString::fromLocal8Bit(p.readAllStandardError());
    // Matches lines such as "Length (seconds):   12.345"; the name is simplified so it can be used
    // as a key.
    static const QRegularExpression line(QStringLiteral("^([A-Za-z() ]+):\\s+(-?[0-9.eE+-]+)\\s*$"),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out[m.captured(1).simplified()] = m.captured(2).toDouble();
    }
    return out;
}

// Root mean square as a fraction of full scale: samples all at 16384 give 0.5; an empty run gives
// 0.
double rms(const std::vector<int16_t>& s) {
    double sum = 0;
    for (int16_t v : s) sum += double(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / double(s.size())) / 32768.0;
}

// --- CD ---

constexpr double kBytesPerMs = 44100.0 * 4 / 1000;

// The CD tests' only time: it moves only in CdRig::run, and the fake sink measures play and buffer
// space against it.
struct FakeClock {
    long long ms = 0;
};

// What a CD play delivered to the output: one run of samples per start.
struct Delivery {
    std::vector<std::vector<int16_t>> runs;  // left channel of each run
};

// An output that plays in real time against FakeClock, so the player can only write as fast as the
// clock lets the buffer drain.
class FakeSink : public CdSink {
public:
    FakeSink(FakeClock& clock, Delivery& out) : clock_(clock), out_(out) {}
    // Each start opens a new run, so `runs.size()` counts how often a track was started.
    bool start() override {
        start_ms_ = clock_.ms;
        out_.runs.emplace_back();
        return true;
    }
    // Half a second of buffer ahead of what has been played.
    long long bytes_free() override {
        // Allowed bytes are the elapsed time plus 500 ms at 176.4 bytes per ms, rounded down to
        // whole 4-byte frames: at start 500 * 176.4 = 88200 bytes, after one 100 ms step 105840,
        // less what was already written.
        const long long may = static_cast<long long>((clock_.ms - start_ms_ + 500) * kBytesPerMs) / 4 * 4;
        return std::max(0LL, may - written_);
    }
    void write(const char* data, long long bytes) override {
        const auto* s = reinterpret_cast<const int16_t*>(data);
        // The data are interleaved 16-bit stereo frames; every other sample, starting at the
        // first, is the left channel.
        for (long long i = 0; i + 1 < bytes / 2; i += 2) out_.runs.back().push_back(s[i]);
        written_ += bytes;
    }
    long long played_ms() override {
        // Played time is elapsed clock time, but never more than the samples written, so a starved
        // sink does not report time it had nothing to play for.
        return std::min<long long>(clock_.ms - start_ms_, static_cast<long long>(written_ / kBytesPerMs));
    }
    void pause(bool) override {}
    void stop() override {}

private:
    FakeClock& clock_;
    Delivery& out_;
    long long start_ms_ = 0;
    long long written_ = 0;
};

// A CUE/BIN image of three tracks of 5, 6 and 7 seconds, each one tone.
struct DiscTrack {
    int seconds;
    double hz;
};
const DiscTrack kDisc[] = {{5, 300}, {6, 600}, {7, 1200}};

// Returns the cue file's path, or an empty string if either file cannot be opened for writing.
QString make_disc(const QString& dir) {
    QFile bin(dir + QStringLiteral("/tunes.bin"));
    if (!bin.open(QIODevice::WriteOnly)) return {};
    // CUE index times are minutes, seconds and frames of 75 per second, counted in sectors from
    // the start of the bin file.
    QString cue = QStringLiteral("FILE \"tunes.bin\" BINARY\r\n");
    long sector = 0;
    int n = 1;
    for (const DiscTrack& t : kDisc) {
        // Track 1 starts at sector 0 ("00:00:00"), track 2 at 375 ("00:05:00"), track 3 at 825
        // ("00:11:00").
        cue += QStringLiteral("  TRACK %1 AUDIO\r\n    INDEX 01 %2:%3:%4\r\n")
                   .arg(n++, 2, 10, QLatin1Char('0'))
                   .arg(sector / 75 / 60, 2, 10, QLatin1Char('0'))
                   .arg(sector / 75 % 60, 2, 10, QLatin1Char('0'))
                   .arg(sector % 75, 2, 10, QLatin1Char('0'));
        QByteArray pcm;
        const long frames = t.seconds * 44100L;
        for (long i = 0; i < frames; ++i) {
            const auto v = static_cast<int16_t>(12000 * std::sin(2 * M_PI * t.hz * double(i) / 44100.0));
            const char lo = static_cast<char>(v & 0xff), hi = static_cast<char>((v >> 8) & 0xff);
            // The same little-endian 16-bit sample goes to both channels, so each frame is 4
            // bytes.
            pcm.append(lo).append(hi).append(lo).append(hi);
        }
        bin.write(pcm);
        // Each second is 75 sectors, matching the frames of the index times.
        sector += t.seconds * 75;
    }
    QFile c(dir + QStringLiteral("/tunes.cue"));
    if (!c.open(QIODevice::WriteOnly)) return {};
    c.write(cue.toLatin1());
    return c.fileName();
}

// The tone of a run of samples, from its zero crossings.
double tone_hz(const std::vector<int16_t>& s, size_t from, size_t count) {
    int crossings = 0;
    for (size_t i = from + 1; i < from + count && i < s.size(); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    return crossings / 2.0 / (double(count) / 44100.0);
}

// The core's CD calls reach the player, and its status goes to the core,
// as in the game.
struct CdHost : NullHost {
    // Must point at the player before the core calls in; CdRig sets it in its constructor.
    CdPlayer* cd = nullptr;
    int plays = 0;
    // Counts every play request from the core, so a restart shows as a second play.
    void play_cd_track(int skip) override {
        ++plays;
        cd->play_skip(skip);
    }
    void stop_cd() override { cd->stop(); }
    bool cd_track_times(int track, long long& start, long long& length) override {
        return cd->track_times(track, start, length);
    }
};

// Members are built in order: the dir, clock and delivery exist before `player`, whose sink
// factory captures them, and `host` exists before the battle that takes it.
struct CdRig {
    QTemporaryDir dir;
    FakeClock clock;
    Delivery delivered;
    CdPlayer player{[this] { return std::make_unique<FakeSink>(clock, delivered); }, false};
    CdHost host;
    Battle b{host};
    explicit CdRig(bool with_disc = true) {
        host.cd = &player;
        // Without a disc the player gets a cue path that does not exist in the empty temporary
        // folder.
        player.set_image(with_disc ? make_disc(dir.path()) : dir.path() + QStringLiteral("/missing.cue"));
        b.settings.music_source = MusicSource::Cd;
        // The player's position reports go to the core's cd_status, so any play request the core
        // makes in reply reaches the player through CdHost.
        QObject::connect(&player, &CdPlayer::status, [this](qint64 pos) { cd_status(b, pos); });
    }
    // Time passes in steps of `step` ms; the player is fed at every step.
    void run(long long ms, long long step = 100) {
        // The clock moves before each pump, so run(2900) with the default step pumps 29 times at
        // 100, 200 … 2900 ms.
        for (long long t = 0; t < ms; t += step) {
            clock.ms += step;
            player.pump();
        }
    }
};

}  // namespace

class MediaPlayersTest : public QObject {
    Q_OBJECT
private slots:
    void overlapping_cues_use_several_voices();
    void effects_missing_file_is_silent();
    void midi_tunes_render_with_sound_of_their_length_data();
    void midi_tunes_render_with_sound_of_their_length();
    void midi_end_notification_and_pause();
    void midi_missing_file_is_silent();
    void midi_without_soundfont_or_output_is_silent_data();
    void midi_without_soundfont_or_output_is_silent();
    void cd_track_entry_plays_the_next_disc_track_data();
    void cd_track_entry_plays_the_next_disc_track();
    void cd_restarts_three_seconds_before_the_track_ends();
    void cd_pause_holds_the_position();
    void cd_missing_image_is_silent();
    void video_loops();
};

// The voice log shows the player's voices cycling 0..3, so ten cues fill all four voices and then
// reuse them.
void MediaPlayersTest::overlapping_cues_use_several_voices() {
    VoiceLog log;
    bool all_done = false;
    int made = 0;
    // Voices get their index in the order the player makes them.
    EffectPlayer p([&] { return std::make_unique<FakeVoice>(log, made++, all_done); });
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("boom.wav"));
    // Works on a copy so the player opens a file in a fresh folder.
    QVERIFY(QFile::copy(QStringLiteral(ZENTAK_DATA "/boom.wav"), wav));
    QVERIFY(p.open(wav));
    // Ten guns in one click: the first four sound together, then the one
    // that started longest ago gives way.
    for (int i = 0; i < 10; ++i) p.play();
    QCOMPARE(log.starts, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1}));
    // Cues 5 to 10 each land on a voice that is still busy: 6 stops.
    QCOMPARE(log.stops.size(), size_t(6));
    // Once they have played out, a cue takes a free voice and stops nothing.
    all_done = true;
    // Cleared so the next check sees only the next cue.
    log = {};
    p.play();
    QCOMPARE(log.starts.size(), size_t(1));
    QVERIFY(log.stops.empty());
}

void MediaPlayersTest::effects_missing_file_is_silent() {
    VoiceLog log;
    bool all_done = false;
    int made = 0;
    EffectPlayer p([&] { return std::make_unique<FakeVoice>(log, made++, all_done); });
    // A failed open leaves the player closed, and play() then starts nothing.
    QVERIFY(!p.open(QStringLiteral("/nowhere/boom.wav")));
    p.play();
    QVERIFY(log.starts.empty());
    QVERIFY(!p.is_open());
}

void MediaPlayersTest::midi_tunes_render_with_sound_of_their_length_data() {
    QTest::addColumn<QString>("tune");
    const QStringList tunes = QDir(QStringLiteral(ZENTAK_DATA)).entryList({QStringLiteral("*.mid")});
    // A data folder without tunes fails here, so the test cannot pass with no rows.
    QVERIFY(!tunes.isEmpty());
    for (const QString& t : tunes) QTest::newRow(qPrintable(t)) << t;
}

void MediaPlayersTest::midi_tunes_render_with_sound_of_their_length() {
    QFETCH(QString, tune);
    if (!QFile::exists(soundfont_path())) QSKIP(qPrintable(QStringLiteral("no soundfont at ") + soundfont_path()));
    if (QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty()) QSKIP("sox is not installed");
    QTemporaryDir dir;
    const QString midi = QStringLiteral(ZENTAK_DATA "/") + tune;
    const QString wav = dir.filePath(QStringLiteral("tune.wav"));
    QVERIFY(render_midi_to_wav(midi, wav));
    const double expected = smf_seconds(midi);
    // Longer than 10 s, so the last five seconds checked below lie inside the tune.
    QVERIFY2(expected > 10, qPrintable(QString::number(expected)));
    // The file runs for the tune and the ring of its last notes (FluidSynth
    // lets the voices fade for a few seconds before it reports the end).
    const auto whole = sox_stat(wav);
    const double length = whole.count(QStringLiteral("Length (seconds)")) ? whole.at(QStringLiteral("Length (seconds)")) : 0;
    // May end 50 ms before the tempo map says, or up to kRingSeconds after it while the last notes
    // fade.
    QVERIFY2(length >= expected - 0.05 && length <= expected + kRingSeconds,
             qPrintable(QStringLiteral("rendered %1 s, tune %2 s").arg(length).arg(expected)));
    // Sound all through: the whole and its last five seconds.
    const struct { double from, to; } parts[] = {{0, expected}, {expected - 5, expected}};
    for (const auto& part : parts) {
        const QString cut = dir.filePath(QStringLiteral("part.wav"));
        QProcess trim;
        // "trim start duration" cuts out that stretch of the rendered file.
        trim.start(QStringLiteral("sox"), {wav, cut, QStringLiteral("trim"), QString::number(part.from),
                                           QString::number(part.to - part.from)});
        QVERIFY(trim.waitForFinished(60000) && trim.exitCode() == 0);
        const auto stat = sox_stat(cut);
        const double loud = stat.count(QStringLiteral("RMS amplitude")) ? stat.at(QStringLiteral("RMS amplitude")) : 0;
        // Below 0.01 RMS the window counts as silent.
        QVERIFY2(loud > 0.01, qPrintable(QStringLiteral("RMS amplitude %1 from %2 s").arg(loud).arg(part.from)));
    }
}

void MediaPlayersTest::midi_end_notification_and_pause() {
    if (!QFile::exists(soundfont_path())) QSKIP(qPrintable(QStringLiteral("no soundfont at ") + soundfont_path()));
    const QString midi = QStringLiteral(ZENTAK_DATA "/title.mid");
    const double seconds = smf_seconds(midi);
    MidiPlayer p(MidiOutput::Manual);
    QSignalSpy ended(&p, &MidiPlayer::ended);
    QVERIFY(p.play(midi));
    // 4410 frames are a tenth of a second at 44100 Hz; `played` counts the seconds rendered while
    // playing.
    const int block = 4410;  // a tenth of a second
    double played = 0;
    std::vector<int16_t> first;
    for (int i = 0; i < 20; ++i, played += 0.1) {
        auto s = p.render(block);
        first.insert(first.end(), s.begin(), s.end());
    }
    QVERIFY2(rms(first) > 0.005, "the tune sounds");
    // Paused far longer than the tune: no end, no sound, no progress.
    p.pause(true);
    // The tick is taken after the pause, so any change afterwards would be progress made while
    // paused.
    const int tick = p.current_tick();
    std::vector<int16_t> quiet;
    // Twice the tune's length in blocks, so a paused player that still counted time would reach
    // the end and emit `ended`.
    for (int i = 0; i < int(seconds * 20); ++i) {
        auto s = p.render(block);
        // The first 21 blocks (2.1 s) are left out so notes cut off by the pause may fade first.
        if (i > 20) quiet.insert(quiet.end(), s.begin(), s.end());  // after the release
    }
    QCOMPARE(ended.count(), 0);
    QCOMPARE(p.current_tick(), tick);
    QVERIFY(p.paused());
    QVERIFY2(rms(quiet) < 0.001, "silent while paused");
    // Resumed: it goes on from where it stood and ends once.
    p.pause(false);
    // Resuming may advance the tick, but never moves it back.
    QVERIFY(p.current_tick() >= tick);
    // Gives up after three times the tune's length so a missing `ended` fails rather than loops
    // for ever.
    while (ended.count() == 0 && played < seconds * 3) {
        p.render(block);
        played += 0.1;
    }
    QCOMPARE(ended.count(), 1);
    // `played` holds the 2 s before the pause and the time after it, not the paused time, so it
    // should equal the tune's length plus at most its ring.
    QVERIFY2(played >= seconds - 0.2 && played <= seconds + kRingSeconds, qPrintable(QStringLiteral("ended after %1 s of a %2 s tune")
                                                               .arg(played).arg(seconds)));
    // Rendering past the end must not emit `ended` again.
    for (int i = 0; i < 20; ++i) p.render(block);
    QCOMPARE(ended.count(), 1);
    QVERIFY(!p.playing());
    // Played again from the start, it ends again.
    QVERIFY(p.play(midi));
    QCOMPARE(p.current_tick(), 0);
    for (double t = 0; t < seconds + kRingSeconds; t += 0.1) p.render(block);
    QCOMPARE(ended.count(), 2);
}

void MediaPlayersTest::midi_missing_file_is_silent() {
    MidiPlayer p(MidiOutput::Manual);
    QSignalSpy ended(&p, &MidiPlayer::ended);
    // Refused both when the file is missing and when its bytes are not a MIDI file.
    QVERIFY(!p.play(QStringLiteral("/nowhere/hades.mid")));
    QTemporaryDir dir;
    QFile junk(dir.filePath(QStringLiteral("junk.mid")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a tune");
    junk.close();
    QVERIFY(!p.play(junk.fileName()));
    // After refusals, rendering yields only exact zeros.
    for (int i = 0; i < 10; ++i) QCOMPARE(rms(p.render(4410)), 0.0);
    QCOMPARE(ended.count(), 0);
    // A refused play leaves no file set.
    QVERIFY(p.file().isEmpty());
}

void MediaPlayersTest::midi_without_soundfont_or_output_is_silent_data() {
    QTest::addColumn<bool>("device");
    QTest::addColumn<QString>("soundfont");
    QTest::newRow("no soundfont") << false << QStringLiteral("/nowhere/none.sf2");
    QTest::newRow("no sound output") << true << QString();
}

void MediaPlayersTest::midi_without_soundfont_or_output_is_silent() {
    QFETCH(bool, device);
    QFETCH(QString, soundfont);
    // With a real output the Device row would open, so it can only check the case without one.
    if (device && !QMediaDevices::audioOutputs().isEmpty()) QSKIP("this machine has a sound output");
    // The variable is set for one row and put back afterwards, so the tests after it see the
    // machine's own setting.
    const QByteArray was = qgetenv("ZENTAK_SOUNDFONT");
    if (!soundfont.isEmpty()) qputenv("ZENTAK_SOUNDFONT", soundfont.toLocal8Bit());
    MidiPlayer p(device ? MidiOutput::Device : MidiOutput::Manual);
    QSignalSpy ended(&p, &MidiPlayer::ended);
    const QString midi = QStringLiteral(ZENTAK_DATA "/title.mid");
    // Twice: a failed set-up is not half kept for the next tune.
    QVERIFY(!p.play(midi));
    QVERIFY(!p.play(midi));
    // Restored before the remaining checks, so a failing check below cannot leave the bad
    // soundfont set.
    if (was.isEmpty())
        qunsetenv("ZENTAK_SOUNDFONT");
    else
        qputenv("ZENTAK_SOUNDFONT", was);
    QVERIFY(!p.playing());
    QVERIFY(p.file().isEmpty());
    // Polling after a failed set-up must not report an end.
    p.poll();
    QCOMPARE(ended.count(), 0);
}

void MediaPlayersTest::cd_track_entry_plays_the_next_disc_track_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("track");
    QTest::addColumn<double>("hz");
    // Each entry plays the disc track after it: nothing selected gives track 1 (300 Hz), "Track 1"
    // gives disc track 2 (600 Hz).
    QTest::newRow("nothing selected") << QString() << 1 << 300.0;
    QTest::newRow("Track 1") << QStringLiteral("Track 1") << 2 << 600.0;
    QTest::newRow("Track 2") << QStringLiteral("Track 2") << 3 << 1200.0;
    // The disc has three tracks, so "Track 3" asks for a fourth that does not exist; 0 marks that
    // nothing should play.
    QTest::newRow("Track 3: past the last track") << QStringLiteral("Track 3") << 0 << 0.0;
}

void MediaPlayersTest::cd_track_entry_plays_the_next_disc_track() {
    QFETCH(QString, entry);
    QFETCH(int, track);
    QFETCH(double, hz);
    CdRig rig;
    rig.b.settings.music_entry = entry.toStdString();
    rig.b.settings.sound_on = false;  // cue 1 does not need the effects switch
    // Cue 1 is the music cue; with the CD source it goes to CdHost::play_cd_track.
    play_cue(rig.b, 1);
    // The core asks for the track even when the disc has none there.
    QCOMPARE(rig.host.plays, 1);
    if (track == 0) {
        rig.run(1000);
        QVERIFY(rig.delivered.runs.empty());
        QVERIFY(!rig.player.playing());
        return;
    }
    QVERIFY(rig.player.playing());
    QCOMPARE(rig.player.tracks().size(), size_t(3));
    long long start = 0, length = 0;
    QVERIFY(rig.player.track_times(track, start, length));
    // Playback starts at the track's start on the disc, such as 5000 ms for track 2.
    QCOMPARE(rig.player.position_ms(), start);
    rig.run(2000);
    QCOMPARE(rig.delivered.runs.size(), size_t(1));
    const std::vector<int16_t>& s = rig.delivered.runs[0];
    // After 2 s the sink has let 2500 ms be written; at least 2 s of left samples (88200) must
    // have arrived, in a single run.
    QVERIFY(s.size() >= 44100 * 2);
    // Within 5 Hz of the track's tone: the right track was read from the bin.
    QVERIFY2(std::abs(tone_hz(s, 0, 44100) - hz) < 5, qPrintable(QString::number(tone_hz(s, 0, 44100))));
    QCOMPARE(rig.player.position_ms(), start + 2000);
}

void MediaPlayersTest::cd_restarts_three_seconds_before_the_track_ends() {
    CdRig rig;
    rig.b.settings.music_entry = "Track 1";  // disc track 2: 5 s .. 11 s
    play_cue(rig.b, 1);
    rig.run(2900);
    QCOMPARE(rig.host.plays, 1);
    // Track 2 starts at 5000 ms, so after 2900 ms it stands at 7900.
    QCOMPARE(rig.player.position_ms(), 7900LL);
    rig.run(100);  // 8 s = 11 s - 3 s
    QCOMPARE(rig.host.plays, 2);
    QCOMPARE(rig.player.position_ms(), 5000LL);  // track 2 from its start again
    // Another 3 s reaches 8 s into the disc again, and the core asks for the track a third time.
    rig.run(3000);
    QCOMPARE(rig.host.plays, 3);
    // Every run holds track 2's tone only: the 3 s before its end never play.
    QCOMPARE(rig.delivered.runs.size(), size_t(3));
    for (const auto& run : rig.delivered.runs) {
        // At most 3500 ms of samples: 3 s from start to restart plus the 500 ms the sink lets the
        // player write ahead.
        QVERIFY(run.size() <= size_t(3500 * 44.1));
        QVERIFY2(std::abs(tone_hz(run, 0, run.size()) - 600) < 5, qPrintable(QString::number(tone_hz(run, 0, run.size()))));
    }
}

void MediaPlayersTest::cd_pause_holds_the_position() {
    CdRig rig;
    // "Track 2" plays disc track 3, 7 s long.
    rig.b.settings.music_entry = "Track 2";
    play_cue(rig.b, 1);
    rig.run(1000);
    rig.player.pause(true);
    QVERIFY(!rig.player.playing());
    // Left samples delivered in the first second (plus the sink's lead) before the pause.
    const size_t delivered = rig.delivered.runs[0].size();
    // Ten seconds are longer than the 7 s track, so a position that kept running while paused
    // would lead to a restart and a second play.
    rig.run(10000);
    // No samples are written while paused.
    QCOMPARE(rig.delivered.runs[0].size(), delivered);
    QCOMPARE(rig.host.plays, 1);
    rig.player.pause(false);
    QVERIFY(rig.player.playing());
}

void MediaPlayersTest::cd_missing_image_is_silent() {
    // Built without a disc: the image path does not exist.
    CdRig rig(false);
    QSignalSpy status(&rig.player, &CdPlayer::status);
    play_cue(rig.b, 1);
    rig.run(1000);
    QVERIFY(rig.delivered.runs.empty());
    // A missing image never reports a position, so the core never acts on one.
    QCOMPARE(status.count(), 0);
    long long start = 0, length = 0;
    // Track times of a missing image are unknown.
    QVERIFY(!rig.player.track_times(2, start, length));
    QVERIFY(!rig.player.playing());
}

void MediaPlayersTest::video_loops() {
    const QString clip = QStringLiteral(ZENTAK_DATA "/crystal.avi");
    VideoPlayer v;
    QVideoSink sink;
    int frames = 0;
    connect(&sink, &QVideoSink::videoFrameChanged, this, [&](const QVideoFrame& f) {
        if (f.isValid()) ++frames;
    });
    // A missing clip is refused before any playing.
    QVERIFY(!v.open(QStringLiteral("/nowhere/crystal.avi"), &sink));
    QVERIFY(v.open(clip, &sink));
    QMediaPlayer* p = v.media_player();
    // Waits up to 10 s for loading to end or fail, since loading runs in the backend.
    QTRY_VERIFY_WITH_TIMEOUT(p->mediaStatus() != QMediaPlayer::LoadingMedia || p->error() != QMediaPlayer::NoError,
                             10000);
    // Machines whose backend cannot decode the clip skip rather than fail.
    if (p->error() != QMediaPlayer::NoError || p->mediaStatus() == QMediaPlayer::InvalidMedia)
        QSKIP(qPrintable(QStringLiteral("GStreamer cannot play the clip here: ") + p->errorString()));
    // The clip lasts two seconds: within ten it has been rewound and played again.
    QTRY_VERIFY_WITH_TIMEOUT(v.rewinds() >= 2, 10000);
    // More than 24 valid frames show the clip was drawn, not just rewound.
    QVERIFY2(frames > 24, qPrintable(QString::number(frames)));
    QVERIFY(v.is_open());
    // The spy is made before close() so the `closed` emission is counted.
    QSignalSpy closed(&v, &VideoPlayer::closed);
    v.close();
    // Closing emits `closed` exactly once.
    QCOMPARE(closed.count(), 1);
    QVERIFY(!v.is_open());
}

QTEST_MAIN(MediaPlayersTest)
#include "test_media_players.moc"
