#pragma once
// The sound controls of "Music, video and other settings": the music list of
// the chosen source (placed under the music options), and a row with the
// volume of the effects and of the music and the check box that shows the
// looping video (placed beside "OK").
#include <QObject>

class QCheckBox;
class QListWidget;
class QSlider;
class QWidget;

namespace zentak {
struct Battle;
}

namespace zentak::ui {

class QtHost;

class SoundSettings : public QObject {
    Q_OBJECT
public:
    // The controls are children of `panel`; the panel's layout places them.
    SoundSettings(QtHost& host, Battle& b, QWidget* panel);

    // `loadmidi` / `loadcd`: fills the list for the chosen source and selects
    // the chosen entry; the list is disabled for "None".
    void refresh();

    QListWidget* music_list() const { return list_; }
    QWidget* controls() const { return controls_; }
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
    QWidget* controls_ = nullptr;
    QSlider* effects_ = nullptr;
    QSlider* music_ = nullptr;
    QCheckBox* video_ = nullptr;
    bool updating_ = false;
};

}  // namespace zentak::ui
