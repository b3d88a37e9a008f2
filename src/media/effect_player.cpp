#include "media/effect_player.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <QSoundEffect>
#include <QUrl>

namespace zentak::media {

namespace {
class SoundEffectVoice : public Voice {
public:
    void load(const QString& file) override { effect_.setSource(QUrl::fromLocalFile(file)); }
    bool busy() const override { return effect_.isPlaying(); }
    void start() override {
        effect_.stop();
        effect_.play();
    }
    void stop() override { effect_.stop(); }
    void set_volume(float v) override { effect_.setVolume(v); }

private:
    QSoundEffect effect_;
};
}  // namespace

std::unique_ptr<Voice> make_sound_effect_voice() { return std::make_unique<SoundEffectVoice>(); }

bool wave_file_whole(const QString& file) {
    // Qt Multimedia waits for the rest of a wave file that ends before its
    // header or its samples do, for ever; and once one voice waits so, the
    // next voice closed while it plays never returns (the game would hang
    // when it closes its sounds after a battle). Such a file is refused
    // here: the chunks are walked as Qt's decoder walks them (no pad byte
    // after an odd length), and "fmt " then "data" must lie wholly inside.
    // What they describe is left to the decoder: a format it cannot play
    // makes a voice report an error, which is harmless.
    if (!QFileInfo(file).isFile()) return false;  // a FIFO would block the reader
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const qint64 size = f.size();
    const QByteArray riff = f.read(12);
    if (riff.size() < 12 || riff.mid(8, 4) != "WAVE") return false;
    const bool big_endian = riff.startsWith("RIFX");  // Qt reads both
    if (!big_endian && !riff.startsWith("RIFF")) return false;
    auto length_at = [&](const QByteArray& b) {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i) {
            const quint32 byte = static_cast<unsigned char>(b[4 + (big_endian ? i : 3 - i)]);
            v = (v << 8) | byte;
        }
        return static_cast<qint64>(v);
    };
    bool format = false;
    for (qint64 at = 12; at + 8 <= size;) {
        if (!f.seek(at)) return false;
        const QByteArray chunk = f.read(8);
        if (chunk.size() < 8) return false;
        const qint64 length = length_at(chunk);
        if (at + 8 + length > size) return false;
        if (chunk.startsWith("data")) return format;
        if (chunk.startsWith("fmt ")) {
            if (length < 16) return false;
            format = true;
        }
        at += 8 + length;
    }
    return false;
}

EffectPlayer::EffectPlayer(VoiceFactory factory) : factory_(std::move(factory)) {}

bool EffectPlayer::open(const QString& file) {
    close();
    if (!wave_file_whole(file)) return false;
    file_ = file;
    for (int i = 0; i < kVoices; ++i) {
        auto v = factory_();
        if (!v) {
            close();
            return false;
        }
        v->load(file);
        v->set_volume(volume_);
        voices_.push_back(std::move(v));
        started_.push_back(-1);
    }
    return true;
}

void EffectPlayer::close() {
    for (auto& v : voices_) v->stop();
    voices_.clear();
    started_.clear();
    file_.clear();
}

void EffectPlayer::play() {
    if (voices_.empty()) return;
    size_t pick = 0;
    for (size_t i = 0; i < voices_.size(); ++i) {
        if (!voices_[i]->busy()) {
            pick = i;
            break;
        }
        if (started_[i] < started_[pick]) pick = i;
    }
    started_[pick] = plays_++;
    voices_[pick]->start();
}

void EffectPlayer::set_volume(int percent) {
    volume_ = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
    for (auto& v : voices_) v->set_volume(volume_);
}

}  // namespace zentak::media
