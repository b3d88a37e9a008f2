// Broken sound and music files handed to the players the way the game hands
// them: the effect player with Qt Multimedia's voices, the MIDI player with
// FluidSynth. The files are read by those libraries, not by code of ours, so
// no fuzzer reaches them; this table of broken files does. None may crash,
// block or run on without end; each is refused, or plays nothing and says so
// the way the player's interface promises.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "media/effect_player.h"
#include "media/midi_player.h"

using namespace zentak::media;

namespace {

// Ends the test program with a message when a step has not come back in
// time: a player that opened a FIFO or read an endless file blocks for ever,
// which must fail the test rather than hang the test run.
class Watchdog {
public:
    Watchdog(const QString& what, std::chrono::seconds limit)
        : what_(what.toStdString()), thread_([this, limit] {
              std::unique_lock lock(m_);
              if (!cv_.wait_for(lock, limit, [this] { return done_; })) {
                  std::fprintf(stderr, "FAIL: blocked for more than %lld s: %s\n",
                               static_cast<long long>(limit.count()), what_.c_str());
                  std::fflush(stderr);
                  std::_Exit(1);
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(m_);
            done_ = true;
        }
        cv_.notify_one();
        thread_.join();
    }

private:
    std::string what_;
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread thread_;
};

enum class Make { Missing, Bytes, Folder, Fifo, LinkToFifo, Device };

// A little-endian field of a RIFF header.
QByteArray le(quint32 v, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xff));
    return out;
}
QByteArray be(quint32 v, int bytes) {
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i) out.append(static_cast<char>((v >> (8 * i)) & 0xff));
    return out;
}

// A wave header: PCM, `channels` x `bits` at `rate`, claiming `data_bytes`
// of samples (whatever follows).
QByteArray wave_header(quint32 channels, quint32 rate, quint32 bits, quint32 data_bytes) {
    const quint32 block = channels * bits / 8;
    return QByteArray("RIFF") + le(data_bytes + 36, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(channels, 2) +
           le(rate, 4) + le(rate * block, 4) + le(block, 2) + le(bits, 2) + "data" + le(data_bytes, 4);
}

// A second of a 440 Hz tone: the well-formed file the broken ones are made from.
QByteArray good_wave() {
    QByteArray samples;
    for (int i = 0; i < 22050; ++i)
        samples += le(static_cast<quint16>(static_cast<qint16>(8000 * std::sin(i * 2 * M_PI * 440 / 22050))), 2);
    return wave_header(1, 22050, 16, static_cast<quint32>(samples.size())) + samples;
}

// The same bytes on every run.
QByteArray noise(int n, quint32 seed) {
    QByteArray out;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        out.append(static_cast<char>(seed >> 24));
    }
    return out;
}

// A standard MIDI file of one track: header fields as given, the track's
// length field as given (`track_length` < 0: the real length).
QByteArray midi_file(quint32 format, quint32 tracks, quint32 division, const QByteArray& events,
                     qint64 track_length = -1) {
    const quint32 length = track_length < 0 ? static_cast<quint32>(events.size()) : static_cast<quint32>(track_length);
    return QByteArray("MThd") + be(6, 4) + be(format, 2) + be(tracks, 2) + be(division, 2) + "MTrk" + be(length, 4) +
           events;
}

// Half a second of a middle C on the piano, then the end of the track.
QByteArray good_events() {
    return QByteArray::fromHex("00c000") + QByteArray::fromHex("00903c64") + QByteArray::fromHex("8360803c00") +
           QByteArray::fromHex("00ff2f00");
}

// Makes `name` in `dir` as the row says; false when this machine cannot
// (a device node needs root).
bool make_file(const QTemporaryDir& dir, const QString& name, Make make, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    const QByteArray local = path.toLocal8Bit();
    switch (make) {
        case Make::Missing: return true;
        case Make::Bytes: {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        }
        case Make::Folder: return QDir(dir.path()).mkdir(name);
        case Make::Fifo: return ::mkfifo(local.constData(), 0600) == 0;
        case Make::LinkToFifo: {
            const QByteArray fifo = dir.filePath(QStringLiteral("pipe")).toLocal8Bit();
            return ::mkfifo(fifo.constData(), 0600) == 0 && ::symlink(fifo.constData(), local.constData()) == 0;
        }
        case Make::Device:
            // A copy of /dev/zero: endless bytes. Never the machine's own node.
            return ::mknod(local.constData(), S_IFCHR | 0600, makedev(1, 5)) == 0;
    }
    return false;
}

// Lets Qt Multimedia's loader threads and queued signals run for a while.
void settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

double rms(const std::vector<int16_t>& s) {
    double sum = 0;
    for (int16_t v : s) sum += double(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / double(s.size())) / 32768.0;
}

}  // namespace

class BrokenMediaTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void effect_player_refuses_or_stays_silent_data();
    void effect_player_refuses_or_stays_silent();
    void shipped_sounds_are_whole_data();
    void shipped_sounds_are_whole();
    void midi_player_refuses_or_stays_silent_data();
    void midi_player_refuses_or_stays_silent();
};

void BrokenMediaTest::initTestCase() {
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        static QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
}

// ------------------------------------------------------------ effects

void BrokenMediaTest::effect_player_refuses_or_stays_silent_data() {
    QTest::addColumn<int>("make");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("opens");   // else refused: the player stays closed
    QTest::addColumn<bool>("sounds");  // opened, its cues play (else they play nothing)
    const QByteArray good = good_wave();
    const QByteArray samples = good.mid(44, 2000);
    const auto row = [](const char* name, Make m, const QByteArray& b, bool opens, bool sounds) {
        QTest::newRow(name) << static_cast<int>(m) << b << opens << sounds;
    };
    row("well-formed tone", Make::Bytes, good, true, true);
    row("a chunk before the samples", Make::Bytes, good.left(36) + "LIST" + le(4, 4) + "INFO" + good.mid(36), true, true);
    // Nobody reads the RIFF size: the samples are whole, the file plays.
    row("RIFF size of 4 GB", Make::Bytes, QByteArray("RIFF") + le(0xfffffff0u, 4) + good.mid(8), true, true);
    // Whole, but Qt Multimedia's decoder refuses what it describes.
    row("no channels, no rate", Make::Bytes, wave_header(0, 0, 16, 2000) + samples, true, false);
    row("65535 channels of 0 bits", Make::Bytes, wave_header(65535, 22050, 0, 2000) + samples, true, false);
    row("compressed samples", Make::Bytes, good.left(20) + le(2, 2) + good.mid(22), true, false);
    // Files that end before their header or their samples do: Qt
    // Multimedia would wait for the rest for ever.
    row("empty file", Make::Bytes, {}, false, false);
    row("header cut after RIFF", Make::Bytes, good.left(12), false, false);
    row("header cut inside fmt", Make::Bytes, good.left(30), false, false);
    row("header without samples", Make::Bytes, good.left(44), false, false);
    row("samples cut short", Make::Bytes, good.left(good.size() / 2), false, false);
    row("data size of 4 GB", Make::Bytes, wave_header(1, 22050, 16, 0xfffffff0u) + samples, false, false);
    row("fmt chunk of 4 GB", Make::Bytes, good.left(16) + le(0xfffffff0u, 4) + good.mid(20, 2000), false, false);
    row("fmt chunk of 8 bytes", Make::Bytes, good.left(16) + le(8, 4) + good.mid(20, 8) + good.mid(36), false, false);
    row("samples before fmt", Make::Bytes, good.left(12) + good.mid(36) + good.mid(12, 24), false, false);
    row("random bytes", Make::Bytes, noise(8192, 7), false, false);
    row("RIFF then random bytes", Make::Bytes, good.left(12) + noise(8192, 11), false, false);
    // What is not a regular file is never handed over: a FIFO would block.
    row("missing", Make::Missing, {}, false, false);
    row("a folder", Make::Folder, {}, false, false);
    row("a FIFO", Make::Fifo, {}, false, false);
    row("a link to a FIFO", Make::LinkToFifo, {}, false, false);
    row("an endless device", Make::Device, {}, false, false);
    // Last, after all the broken ones: it still plays, and closing it while
    // it plays returns.
    row("well-formed tone after the broken files", Make::Bytes, good, true, true);
}

// Every row in one program, one after the other, as a game meets its
// sound files: a voice left waiting for the rest of a file made the next
// playing voice that was closed wait for ever.
void BrokenMediaTest::effect_player_refuses_or_stays_silent() {
    QFETCH(int, make);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, opens);
    QFETCH(bool, sounds);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("boom.wav"));
    if (!make_file(dir, QStringLiteral("boom.wav"), static_cast<Make>(make), bytes))
        QSKIP("this machine cannot make such a file here");

    const Watchdog watchdog(QStringLiteral("effect player with %1").arg(QTest::currentDataTag()), std::chrono::seconds(60));
    std::vector<Voice*> voices;
    {
        EffectPlayer player([&] {
            auto v = make_sound_effect_voice();
            voices.push_back(v.get());
            return v;
        });
        const bool opened = player.open(file);
        QCOMPARE(player.is_open(), opened);
        if (!opened) {
            QVERIFY(voices.empty());  // nothing was handed to Qt Multimedia
            player.play();
        } else {
            QCOMPARE(voices.size(), size_t(EffectPlayer::kVoices));
            settle(500);  // the voices load the file in Qt Multimedia's thread
            for (int i = 0; i < EffectPlayer::kVoices; ++i) player.play();
        }
        // A cue given while the file loads counts as playing until the
        // decoder gives up on it; a busy machine may take a while. Without a
        // sound device a playing voice "plays" for ever, so the well-formed
        // tone shows the check can tell.
        const auto any_busy = [&] {
            bool busy = false;
            for (Voice* v : voices) busy = busy || v->busy();
            return busy;
        };
        QElapsedTimer waited;
        waited.start();
        while (any_busy() != sounds && waited.elapsed() < 10000) settle(50);
        QCOMPARE(any_busy(), sounds);
        QCOMPARE(opened, opens);
        // Closed (or destroyed) while it plays, as the game does after a battle.
    }
}

// The check that keeps cut files from Qt Multimedia lets every sound the
// game ships through (else the game would fall silent).
void BrokenMediaTest::shipped_sounds_are_whole_data() {
    QTest::addColumn<QString>("sound");
    const QStringList sounds = QDir(QStringLiteral(ZENTAK_DATA)).entryList({QStringLiteral("*.wav")});
    QVERIFY(sounds.size() >= 4);
    for (const QString& w : sounds) QTest::newRow(qPrintable(w)) << w;
}

void BrokenMediaTest::shipped_sounds_are_whole() {
    QFETCH(QString, sound);
    QVERIFY(wave_file_whole(QStringLiteral(ZENTAK_DATA "/") + sound));
}

// ------------------------------------------------------------ MIDI

void BrokenMediaTest::midi_player_refuses_or_stays_silent_data() {
    QTest::addColumn<int>("make");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("refused");    // play() says false
    QTest::addColumn<bool>("may_sound");  // FluidSynth plays what it can of it
    QFile title(QStringLiteral(ZENTAK_DATA "/title.mid"));
    QVERIFY(title.open(QIODevice::ReadOnly));
    const QByteArray tune = title.readAll();
    const QByteArray events = good_events();
    const auto row = [](const char* name, Make m, const QByteArray& b, bool refused, bool may_sound) {
        QTest::newRow(name) << static_cast<int>(m) << b << refused << may_sound;
    };
    row("well-formed note", Make::Bytes, midi_file(0, 1, 96, events), false, true);
    // Not a MIDI file, or not a regular file: refused before FluidSynth
    // sees it (a FIFO would block its reader).
    row("missing", Make::Missing, {}, true, false);
    row("empty file", Make::Bytes, {}, true, false);
    row("random bytes", Make::Bytes, noise(4096, 3), true, false);
    row("a folder", Make::Folder, {}, true, false);
    row("a FIFO", Make::Fifo, {}, true, false);
    row("a link to a FIFO", Make::LinkToFifo, {}, true, false);
    row("an endless device", Make::Device, {}, true, false);
    // A MIDI header with a broken rest: FluidSynth reads the file when the
    // tune starts, finds it broken and plays nothing; the tune ends at once.
    row("header cut short", Make::Bytes, tune.left(10), false, false);
    row("header then random bytes", Make::Bytes, tune.left(14) + noise(4096, 5), false, false);
    row("tune cut in half", Make::Bytes, tune.left(tune.size() / 2), false, false);
    row("tune cut inside the first track", Make::Bytes, tune.left(30), false, false);
    row("track length of 4 GB", Make::Bytes, midi_file(0, 1, 96, events, 0xfffffff0u), false, false);
    row("65535 tracks, one there", Make::Bytes, midi_file(1, 65535, 96, events), false, false);
    row("no tracks", Make::Bytes, QByteArray("MThd") + be(6, 4) + be(0, 2) + be(0, 2) + be(96, 2), false, false);
    row("header chunk of 4 GB", Make::Bytes,
        QByteArray("MThd") + be(0xfffffff0u, 4) + midi_file(0, 1, 96, events).mid(8), false, false);
    row("event length of 4 GB", Make::Bytes,
        midi_file(0, 1, 96, QByteArray::fromHex("00ff01") + QByteArray::fromHex("8fffffff7f") + "text"), false, false);
    // Odd but readable: FluidSynth plays the note and the tune ends.
    row("track length past the end", Make::Bytes, midi_file(0, 1, 96, events, events.size() + 100), false, true);
    row("division of 0 ticks", Make::Bytes, midi_file(0, 1, 0, events), false, true);
}

// "False (and silence) on a missing or broken file": a file that is no MIDI
// file is refused; one FluidSynth cannot read is taken, plays nothing and
// ends within the first moments, once, so the game goes on (its music rule
// starts the tune again, which ends again). Never a crash, never a block.
void BrokenMediaTest::midi_player_refuses_or_stays_silent() {
    QFETCH(int, make);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, refused);
    QFETCH(bool, may_sound);
    if (!QFile::exists(soundfont_path())) QSKIP(qPrintable(QStringLiteral("no soundfont at ") + soundfont_path()));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("hades.mid"));
    if (!make_file(dir, QStringLiteral("hades.mid"), static_cast<Make>(make), bytes))
        QSKIP("this machine cannot make such a file here");

    const Watchdog watchdog(QStringLiteral("MIDI player with %1").arg(QTest::currentDataTag()), std::chrono::seconds(60));
    MidiPlayer player(MidiOutput::Manual);
    QSignalSpy ended(&player, &MidiPlayer::ended);
    QCOMPARE(player.play(file), !refused);
    QCOMPARE(player.file().isEmpty(), refused);
    // Ten seconds of the tune, a tenth of a second at a time.
    std::vector<int16_t> sound;
    for (int i = 0; i < 100; ++i) {
        const auto block = player.render(4410);
        sound.insert(sound.end(), block.begin(), block.end());
    }
    QVERIFY(!player.playing());
    QCOMPARE(ended.count(), refused ? 0 : 1);
    // FluidSynth's dither leaves a trace far below anything audible.
    if (!may_sound) QVERIFY2(rms(sound) < 1e-4, qPrintable(QString::number(rms(sound))));
    if (QTest::currentDataTag() == QByteArray("well-formed note")) QVERIFY2(rms(sound) > 1e-3, "the note sounds");
}

QTEST_MAIN(BrokenMediaTest)
#include "test_broken_media.moc"
