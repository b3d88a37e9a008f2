#pragma once
// zentak3d's window: the 3D picture and the player's controls (play, pause,
// speed, one click on, a slider to any click, the unit the camera follows).
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>
#include <memory>

#include "replay/script_reader.h"
#include "viewer3d/arena_view.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace zentak::viewer {

class ViewerWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ViewerWindow(QWidget* parent = nullptr);
    ~ViewerWindow() override;

    // Reads a script file; false (and `error` says why) when it is not one.
    bool open_script(const QString& path, const QString& home, QString* error);
    // Shows a script already read (`home` holds the background pictures).
    void show_script(BattleScript script, const QString& home);

    const BattleScript& script() const { return script_; }
    ArenaView* view() const { return view_; }
    QWidget* view_box() const { return view_box_; }  // the view's place among the widgets
    double time() const { return view_->time(); }
    int click() const { return Scene::click_at(view_->time()); }
    bool playing() const { return playing_; }
    double speed() const { return speed_; }
    // The window size the script's resolution switches ask for.
    QSize preferred_size() const;

public slots:
    void play();
    // Plays up to the given click and stops there (the last click by default).
    void play_until(int click);
    void pause();
    void toggle_play();
    void step_click();
    void seek(int click);
    // Shows any moment, between clicks too (2.5: half way through click 3).
    void go_to(double time);
    void set_speed(double clicks_per_second);
    void faster();
    void slower();
    void follow_unit(int slot);
    void toggle_names();
    void toggle_overlay();
    void toggle_effects();

signals:
    void reached(int click);  // playing stopped at its end click

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void advance();
    void show_time(double t);
    void refresh_controls();

    BattleScript script_;
    std::unique_ptr<Scene> scene_;
    ArenaView* view_ = nullptr;
    QWidget* view_box_ = nullptr;
    QPushButton* play_button_ = nullptr;
    QPushButton* step_button_ = nullptr;
    QComboBox* speed_box_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* click_label_ = nullptr;
    QComboBox* follow_box_ = nullptr;
    QTimer timer_;
    QElapsedTimer clock_;
    bool playing_ = false;
    double speed_ = 4.0;  // clicks per second
    int stop_at_ = 0;
};

// The background picture of a script for the floor: the title's large
// picture from bfield.dat of the program folder, cut to the 45 x 32 cells.
QImage floor_picture(const QString& home, const std::string& background_title);

}  // namespace zentak::viewer
