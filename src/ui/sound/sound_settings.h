#pragma once
// "Music and video" on "Music, video and other settings": the music list of the
// chosen source, the volume of the effects and of the music, and the check
// box that shows the looping video.
#include <QGroupBox>

class QCheckBox;
class QListWidget;
class QSlider;

namespace zentak {
struct Battle;
}

namespace zentak::ui {

class QtHost;

class SoundSettings : public QGroupBox {
    Q_OBJECT
public:
    SoundSettings(QtHost& host, Battle& b, QWidget* parent = nullptr);

    // `loadmidi` / `loadcd`: fills the list for the chosen source and selects
    // the chosen entry; the list is disabled for "None".
    void refresh();

    QListWidget* music_list() const { return list_; }
    QSlider* effects_volume() const { return effects_; }
    QSlider* music_volume() const { return music_; }
    QCheckBox* video_box() const { return video_; }

public slots:
    void choose_entry();
    void volume_moved();
    void show_video(bool on);

private:
    QtHost& host_;
    Battle& b_;
    QListWidget* list_ = nullptr;
    QSlider* effects_ = nullptr;
    QSlider* music_ = nullptr;
    QCheckBox* video_ = nullptr;
    bool updating_ = false;
};

}  // namespace zentak::ui
