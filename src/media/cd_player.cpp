/*
 * Plays the audio tracks of a CD, from the drive or from a BIN/CUE image, through libcdio into an
 * audio sink. play_skip opens the disc as a CdDisc and takes the sectors from the chosen track
 * through the audio tracks that follow it. It then starts a sink made by the factory. pump reads
 * whole sectors into the sink as far as its free space allows, on a timer when the player is
 * timed. A read error or the played end of the range stops the player; otherwise each pump reports
 * the position through the status signal.
 */
#include "media/cd_player.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <QAudioFormat>
#include <QAudioSink>
#include <QFileInfo>
#include <QIODevice>
#include <QMediaDevices>
#include <algorithm>
#include <mutex>

namespace zentak::media {

namespace {
constexpr int kPumpMs = 100;
constexpr int kReadSectors = 25;  // a third of a second per read

// A disc that is missing or unreadable is silent, and so is libcdio.
void quiet_cdio() {
    // std::call_once installs the silent log handler once per process, however many discs are
    // opened.
    static std::once_flag once;
    std::call_once(once, [] { cdio_log_set_handler([](cdio_log_level_t, const char*) {}); });
}

// Converts sectors to milliseconds by integer division; if kCdSectorsPerSecond is 75, 150 sectors
// give 2000 ms.
long long sectors_ms(long sectors) { return static_cast<long long>(sectors) * 1000 / kCdSectorsPerSecond; }

class AudioSink : public CdSink {
public:
    // 44100 Hz stereo 16-bit takes 176400 bytes a second, so the buffer of 88200 bytes holds half
    // a second.
    explicit AudioSink(const QAudioDevice& device) {
        QAudioFormat f;
        f.setSampleRate(44100);
        f.setChannelCount(2);
        f.setSampleFormat(QAudioFormat::Int16);
        sink_ = std::make_unique<QAudioSink>(device, f);
        sink_->setBufferSize(44100 * 4 / 2);
    }
    ~AudioSink() override { stop(); }
    bool start() override {
        io_ = sink_->start();
        return io_ != nullptr;
    }
    // Before start or after stop there is no device, so bytes_free reports 0 and pump writes
    // nothing.
    long long bytes_free() override { return io_ ? sink_->bytesFree() : 0; }
    void write(const char* data, long long bytes) override {
        if (io_) io_->write(data, bytes);
    }
    // Counts what Qt has processed since start, not a disc position; CdPlayer adds the start
    // sector's time.
    long long played_ms() override { return sink_->processedUSecs() / 1000; }
    void pause(bool pause) override {
        if (pause)
            sink_->suspend();
        else
            sink_->resume();
    }
    void stop() override {
        sink_->stop();
        io_ = nullptr;
    }
    void set_volume(float v) override { sink_->setVolume(v); }

private:
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* io_ = nullptr;
};
}  // namespace

std::unique_ptr<CdSink> make_audio_sink() {
    // Without any audio output there is no sink, so play_skip fails.
    if (QMediaDevices::audioOutputs().isEmpty()) return nullptr;
    return std::make_unique<AudioSink>(QMediaDevices::defaultAudioOutput());
}

// The disc in the drive or an image: its tracks and its audio sectors.
class CdDisc {
public:
    static std::unique_ptr<CdDisc> open(const QString& image) {
        quiet_cdio();
        CdIo_t* p = nullptr;
        // An empty image name opens the default drive. A non-empty name must be an existing file
        // and is opened as BIN/CUE; otherwise there is no disc.
        if (image.isEmpty()) {
            p = cdio_open(nullptr, DRIVER_DEVICE);
        } else if (QFileInfo(image).isFile()) {
            p = cdio_open(image.toLocal8Bit().constData(), DRIVER_BINCUE);
        }
        if (!p) return nullptr;
        auto disc = std::unique_ptr<CdDisc>(new CdDisc(p, image.isEmpty()));
        // A disc without usable tracks opens as null. This includes a drive that cdparanoia could
        // not open.
        if (disc->tracks_.empty()) return nullptr;
        return disc;
    }
    ~CdDisc() {
        // Frees in reverse order of setup: paranoia first, then the cdda drive. The drive's close
        // leaves the libcdio handle to cdio_destroy.
        if (paranoia_) cdio_paranoia_free(paranoia_);
        if (drive_) cdio_cddap_close_no_free_cdio(drive_);
        cdio_destroy(cdio_);
    }
    const std::vector<CdTrack>& tracks() const { return tracks_; }
    const CdTrack* track(int number) const {
        for (const CdTrack& t : tracks_)
            if (t.number == number) return &t;
        return nullptr;
    }
    // Reads `count` audio sectors from `lsn` into `out`; false on a read error.
    bool read(long lsn, int count, char* out) {
        if (!drive_) return cdio_read_audio_sectors(cdio_, out, lsn, static_cast<uint32_t>(count)) == DRIVER_OP_SUCCESS;
        // A real drive: cdparanoia corrects jitter and scratches.
        if (lsn != paranoia_at_) cdio_paranoia_seek(paranoia_, lsn, SEEK_SET);
        for (int i = 0; i < count; ++i) {
            int16_t* s = cdio_paranoia_read(paranoia_, nullptr);
            if (!s) return false;
            std::copy_n(reinterpret_cast<const char*>(s), kCdSectorBytes, out + static_cast<long>(i) * kCdSectorBytes);
        }
        paranoia_at_ = lsn + count;
        return true;
    }

private:
    CdDisc(CdIo_t* p, bool drive) : cdio_(p) {
        const track_t first = cdio_get_first_track_num(p);
        const track_t count = cdio_get_num_tracks(p);
        if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK) return;
        for (int n = first; n < first + count; ++n) {
            CdTrack t;
            t.number = n;
            t.start = cdio_get_track_lsn(p, static_cast<track_t>(n));
            t.sectors = static_cast<long>(cdio_get_track_sec_count(p, static_cast<track_t>(n)));
            t.audio = cdio_get_track_format(p, static_cast<track_t>(n)) == TRACK_FORMAT_AUDIO;
            // Tracks whose start cannot be read are left out, so a track number is not always its
            // index in tracks_.
            if (t.start != CDIO_INVALID_LSN) tracks_.push_back(t);
        }
        if (drive) {
            drive_ = cdio_cddap_identify_cdio(p, CDDA_MESSAGE_FORGETIT, nullptr);
            if (drive_ && cdio_cddap_open(drive_) == 0) {
                paranoia_ = cdio_paranoia_init(drive_);
                // Full checking without NEVERSKIP lets paranoia give up on a spot it cannot read
                // instead of retrying forever.
                cdio_paranoia_modeset(paranoia_, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
            } else {
                tracks_.clear();  // no readable audio
            }
        }
    }
    CdIo_t* cdio_;
    cdrom_drive_t* drive_ = nullptr;
    cdrom_paranoia_t* paranoia_ = nullptr;
    long paranoia_at_ = -1;
    std::vector<CdTrack> tracks_;
};

CdPlayer::CdPlayer(SinkFactory sinks, bool timed, QObject* parent)
    : QObject(parent), sinks_(std::move(sinks)), timed_(timed) {
    timer_.setInterval(kPumpMs);
    connect(&timer_, &QTimer::timeout, this, &CdPlayer::pump);
}

CdPlayer::~CdPlayer() { stop(); }

// skip is an index into tracks(), not a track number. With tracks 1..3 audio and track 4 data,
// skip 0 plays tracks 1 to 3 and skip 3 fails. Every failure leaves the player stopped.
bool CdPlayer::play_skip(int skip) {
    stop();
    if (skip < 0) return false;
    disc_ = CdDisc::open(image_);
    if (!disc_) return false;
    const std::vector<CdTrack>& t = disc_->tracks();
    const size_t at = static_cast<size_t>(skip);
    if (at >= t.size() || !t[at].audio) {
        stop();
        return false;
    }
    // On to the end of the disc: every audio track that follows.
    size_t last = at;
    while (last + 1 < t.size() && t[last + 1].audio) ++last;
    play_start_ = next_ = t[at].start;
    end_ = t[last].start + t[last].sectors;
    // An empty factory fails like a sink that will not start.
    sink_ = sinks_ ? sinks_() : nullptr;
    if (!sink_ || !sink_->start()) {
        stop();
        return false;
    }
    sink_->set_volume(volume_);
    paused_ = false;
    if (timed_) timer_.start();
    // The first pump fills the sink at once instead of waiting for a tick. An untimed player gets
    // no later pumps from the timer.
    pump();
    return true;
}

void CdPlayer::stop() {
    timer_.stop();
    if (sink_) sink_->stop();
    sink_.reset();
    disc_.reset();
    paused_ = false;
}

void CdPlayer::pause(bool pause) {
    // Does nothing while stopped or when the state would not change, so the sink never receives
    // two suspends or two resumes in a row.
    if (!sink_ || pause == paused_) return;
    paused_ = pause;
    sink_->pause(pause);
}

bool CdPlayer::playing() const { return sink_ != nullptr && !paused_; }

std::vector<CdTrack> CdPlayer::tracks() const { return disc_ ? disc_->tracks() : std::vector<CdTrack>{}; }

bool CdPlayer::track_times(int track, long long& start_ms, long long& length_ms) const {
    const CdTrack* t = disc_ ? disc_->track(track) : nullptr;
    if (!t || !t->audio) return false;
    start_ms = sectors_ms(t->start);
    length_ms = sectors_ms(t->sectors);
    return true;
}

long long CdPlayer::position_ms() const {
    if (!sink_) return 0;
    // Counts from the disc's start: the start sector's time plus what the sink has played,
    // matching start_ms from track_times.
    return sectors_ms(play_start_) + sink_->played_ms();
}

void CdPlayer::set_volume(int percent) {
    volume_ = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
    if (sink_) sink_->set_volume(volume_);
}

void CdPlayer::pump() {
    if (!sink_ || !disc_ || paused_) return;
    std::vector<char> buf(static_cast<size_t>(kReadSectors) * kCdSectorBytes);
    while (next_ < end_) {
        // room is the sink's free space in whole sectors. n is the smallest of room, the sectors
        // left and 25, so a full sink ends the loop until the next pump.
        const long room = static_cast<long>(sink_->bytes_free() / kCdSectorBytes);
        const int n = static_cast<int>(std::min<long>({room, end_ - next_, kReadSectors}));
        if (n <= 0) break;
        if (!disc_->read(next_, n, buf.data())) {
            stop();  // a read error ends the play silently
            return;
        }
        sink_->write(buf.data(), static_cast<long long>(n) * kCdSectorBytes);
        next_ += n;
    }
    const long long pos = position_ms();
    // Stops only when every sector has been written and the sink has played up to the end's time,
    // so the last buffered audio is still heard.
    if (next_ >= end_ && pos >= sectors_ms(end_)) {
        stop();  // the end of the disc
        return;
    }
    emit status(pos);  // last: the owner may restart the player from here
}

}  // namespace zentak::media
