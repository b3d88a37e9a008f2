#include "media/effect_player.h"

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

EffectPlayer::EffectPlayer(VoiceFactory factory) : factory_(std::move(factory)) {}

bool EffectPlayer::open(const QString& file) {
    close();
    if (!QFileInfo(file).isFile()) return false;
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
