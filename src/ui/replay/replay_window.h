#pragma once
// "Battle Replay": the lists of 2D and 3D recordings, the playing controls,
// the "Mark Vorkin" table, seeking and PNG export; and the replay picture
// window the recording is drawn in. The drawing steps come from the core's
// ReplayPlayer; these windows only carry them out and show the figures.
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "replay/replay.h"

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;

namespace zentak {
struct Battle;
}

namespace zentak::ui {

class QtHost;

// The black, resizable replay picture. It keeps the operations drawn so
// far, so a new size draws them again at the new cell size.
class ReplayPicture : public QWidget {
    Q_OBJECT
public:
    ReplayPicture(const QString& home, QWidget* parent = nullptr);

    // Carries out drawing operations on the picture.
    void draw(const std::vector<ReplayOp>& ops);
    // The picture as it stands.
    const QImage& image() const { return image_; }
    // Replay cell size in pixels: the picture's width / 45 by height / 32.
    double rcw() const { return image_.width() / 45.0; }
    double rch() const { return image_.height() / 32.0; }

signals:
    void closedByUser();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void apply(const ReplayOp& op);
    const QImage& sprite(int resource);

    QString home_;
    QImage image_;
    std::vector<ReplayOp> drawn_;  // since the last clear
    std::array<QImage, 100> sprites_;
};

class ReplayWindow : public QWidget {
    Q_OBJECT
public:
    ReplayWindow(QtHost& host, Battle& b, QWidget* parent = nullptr);
    ~ReplayWindow() override;

    // For the tests.
    QListWidget* list_2d() const { return list_2d_; }
    QListWidget* list_3d() const { return list_3d_; }
    QPushButton* start_button() const { return start_; }
    QPushButton* stop_button() const { return stop_; }
    QRadioButton* mark_button(int slot) const { return marks_[static_cast<size_t>(slot - 1)]; }
    QLabel* battle_number_label() const { return battle_number_; }
    QSlider* click_slider() const { return slider_; }
    ReplayPicture* picture() const { return picture_; }
    const ReplayPlayer* player() const { return player_.get(); }
    int replay_delay() const { return replay_delay_; }
    bool playing() const { return playing_; }
    // Click blocks drawn so far (the slider's position).
    int position() const { return static_cast<int>(next_frame_); }

public slots:
    // "&Start", "S&top", "+", "-", "Close".
    void start_replay();
    void stop_replay();
    void faster();
    void slower();
    void close_windows();
    // "< Play" and "Replay last battle".
    void play_3d();
    void replay_last_battle();
    // The lists of the program folder.
    void refresh_lists();
    // Draws the next slot record; false at the end of the recording.
    bool play_one_record();
    // Jumps to the picture after `clicks` whole click blocks.
    void seek(int clicks);
    void step_forward();
    void step_back();
    // "Export &PNG": the replay picture as it stands (asks for a file name
    // when `path` is empty). False when nothing was written.
    bool export_png(const QString& path = {});

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool load_recording();
    void show_state();
    void show_options();
    void finish();
    void schedule_next();
    bool start_viewer();

    QtHost& host_;
    Battle& b_;
    QListWidget* list_2d_ = nullptr;
    QListWidget* list_3d_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* forward_ = nullptr;
    std::array<QRadioButton*, kMaxUnits> marks_{};
    QLabel* battle_number_ = nullptr;
    QLabel* click_label_ = nullptr;
    QSlider* slider_ = nullptr;
    ReplayPicture* picture_ = nullptr;
    QTimer* timer_ = nullptr;

    std::unique_ptr<ReplayPlayer> player_;
    size_t next_frame_ = 0;
    int next_slot_ = 1;
    bool playing_ = false;
    bool replay_stop_ = false;
    int replay_delay_ = 2;
    QElapsedTimer clock_;
    qint64 due_ns_ = 0;
    bool seeking_ = false;
};

}  // namespace zentak::ui
