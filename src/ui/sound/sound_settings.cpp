/*
 * Builds the sound part of the settings page and ties it to the battle's music settings and the
 * host's audio and video. Its widgets are children of the panel, while this object only holds them
 * and reacts to their signals. `refresh` fills the list from `music_list` and selects the stored
 * entry; `choose_entry` writes the selection back into the battle, with `updating_` keeping
 * refills from doing so. The sliders send both volumes to the host and save them, and the check
 * box opens or closes the looping video.
 */
#include "ui/sound/sound_settings.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSlider>

#include "config/media_config.h"
#include "engine/battle.h"
#include "engine/music.h"
#include "ui/qt_host.h"
#include "ui/qtext.h"

namespace zentak::ui {

namespace {
QSlider* volume_slider(QWidget* parent, const QString& name) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(name);
    // Volumes run from 0 to 100; Page Up and Page Down move them by 10.
    s->setRange(0, 100);
    s->setPageStep(10);
    return s;
}
}  // namespace

SoundSettings::SoundSettings(QtHost& host, Battle& b, QWidget* panel) : QObject(panel), host_(host), b_(b) {
    list_ = new QListWidget(panel);
    list_->setObjectName(QStringLiteral("music list"));
    // Entries keep the tune's file name at character 25: a fixed pitch
    // shows the two columns.
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Room for three lines of the list's font plus 6 pixels.
    list_->setMinimumHeight(QFontMetrics(list_->font()).lineSpacing() * 3 + 6);
    connect(list_, &QListWidget::itemSelectionChanged, this, &SoundSettings::choose_entry);

    controls_ = new QWidget(panel);
    auto* row = new QHBoxLayout(controls_);
    row->setContentsMargins(0, 0, 0, 0);
    const MediaConfig m = read_media_config(b_.home);
    effects_ = volume_slider(controls_, QStringLiteral("effects volume"));
    music_ = volume_slider(controls_, QStringLiteral("music volume"));
    // The stored volumes are set before the sliders are connected, so building the panel neither
    // calls the host nor saves.
    effects_->setValue(m.effects_volume);
    music_->setValue(m.music_volume);
    connect(effects_, &QSlider::valueChanged, this, &SoundSettings::volume_moved);
    connect(music_, &QSlider::valueChanged, this, &SoundSettings::volume_moved);
    row->addWidget(new QLabel(QStringLiteral("Effects volume"), controls_));
    row->addWidget(effects_, 1);
    row->addWidget(new QLabel(QStringLiteral("Music volume"), controls_));
    row->addWidget(music_, 1);

    video_ = new QCheckBox(QStringLiteral("Looping video"), controls_);
    video_->setObjectName(QStringLiteral("video"));
    connect(video_, &QCheckBox::toggled, this, &SoundSettings::show_video);
    // Closed elsewhere (the help panel, the window's close box): untick.
    connect(&host_, &QtHost::videoClosed, this, [this] {
        // The blocker keeps unticking from calling `show_video(false)` and closing the video a
        // second time.
        const QSignalBlocker block(video_);
        video_->setChecked(false);
    });
    row->addWidget(video_);
    refresh();
}

void SoundSettings::refresh() {
    // Clearing and selecting items fires selection signals; the flag stops `choose_entry` from
    // writing them into the battle.
    updating_ = true;
    list_->clear();
    const std::vector<std::string> entries = zentak::music_list(b_);
    bool chosen_listed = false;
    for (const std::string& e : entries) {
        auto* item = new QListWidgetItem(qs(e), list_);
        if (e == b_.settings.music_entry) {
            item->setSelected(true);
            list_->setCurrentItem(item);
            chosen_listed = true;
        }
    }
    // An entry of the other source's list means nothing here.
    if (!chosen_listed) b_.settings.music_entry.clear();
    list_->setEnabled(b_.settings.music_source != MusicSource::None);
    updating_ = false;
}

void SoundSettings::choose_entry() {
    if (updating_) return;
    const auto items = list_->selectedItems();
    // No selection clears the stored entry; otherwise the first selected item's text is stored.
    b_.settings.music_entry = items.isEmpty() ? std::string() : cs(items.first()->text());
}

void SoundSettings::volume_moved() {
    // Both sliders share this slot, so each move sends and saves both volumes.
    host_.set_volumes(effects_->value(), music_->value());
    save_volumes(b_.home, effects_->value(), music_->value());
}

void SoundSettings::show_video(bool on) {
    if (!on) {
        host_.close_video();
        return;
    }
    if (!host_.open_video("crystal.avi")) {
        // Unticking without signals avoids re-entering this slot with `on` false.
        const QSignalBlocker block(video_);
        video_->setChecked(false);  // no clip: nothing to show
    }
}

}  // namespace zentak::ui
