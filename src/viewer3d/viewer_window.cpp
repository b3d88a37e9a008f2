/*
 * A main window that plays a battle script: it holds the script, the Scene built from it and the
 * ArenaView that draws it, with a bar of playback controls below. A 15 ms timer calls `advance`,
 * which moves the time forward by the wall time measured with clock_ times speed_, and stops at
 * stop_at_. Every change of time goes through `show_time`, which clamps the time, passes it to the
 * view and updates the slider, label and button. Those controls are updated with their signals
 * blocked, so the update does not seek again. `open_script` reads and parses a file, and
 * `show_script` replaces the script and resets all the controls.
 */
#include "viewer3d/viewer_window.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

#include "arena/map_file.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak::viewer {

namespace {
// Speeds offered in the speed box, in clicks per second; index 3, 4 clicks/s, is the one selected
// at start.
constexpr double kSpeeds[] = {0.5, 1, 2, 4, 8, 16, 32};
}

// Loads the background's large picture and crops it to the arena's size at 22 x 21 pixels per
// cell. An empty image is returned if the picture cannot be loaded. `title` is a copy, so whatever
// find_background does to it stays here.
QImage floor_picture(const QString& home, const std::string& background_title) {
    std::string title = background_title;
    const Background bg = find_background(home.toStdString(), title);
    // The large picture: cells of 22 x 21 pixels.
    const std::string file = resolve_path(home.toStdString(), picture_for_size(bg, 3));
    QImage picture(QString::fromStdString(file));
    if (picture.isNull()) return {};
    return picture.copy(0, 0, std::min(picture.width(), kArenaW * 22), std::min(picture.height(), kArenaH * 21))
        .convertToFormat(QImage::Format_RGBA8888);
}

ViewerWindow::ViewerWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Zentak 3D"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Created without a parent; the window container made from it on the next line takes ownership
    // of it, as Qt's createWindowContainer does.
    view_ = new ArenaView;
    view_box_ = QWidget::createWindowContainer(view_, central);
    view_box_->setMinimumSize(320, 240);
    view_box_->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(view_box_, 1);
    // Keys pressed over the picture reach the window's shortcuts.
    connect(view_, &ArenaView::key_pressed, this, [this](QKeyEvent* e) { keyPressEvent(e); });

    auto* bar = new QWidget(central);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 4, 6, 4);
    play_button_ = new QPushButton(QStringLiteral("Play"), bar);
    play_button_->setToolTip(QStringLiteral("Play or pause (Space)"));
    step_button_ = new QPushButton(QStringLiteral("Step"), bar);
    step_button_->setToolTip(QStringLiteral("One click on (Right arrow)"));
    speed_box_ = new QComboBox(bar);
    for (double s : kSpeeds) speed_box_->addItem(QStringLiteral("%1 clicks/s").arg(s), s);
    speed_box_->setCurrentIndex(3);
    speed_box_->setToolTip(QStringLiteral("Speed (+ and -)"));
    slider_ = new QSlider(Qt::Horizontal, bar);
    slider_->setToolTip(QStringLiteral("Go to any click"));
    click_label_ = new QLabel(bar);
    click_label_->setMinimumWidth(120);
    follow_box_ = new QComboBox(bar);
    follow_box_->setToolTip(QStringLiteral("Camera: free, or following a unit (F)"));
    row->addWidget(play_button_);
    row->addWidget(step_button_);
    row->addWidget(speed_box_);
    row->addWidget(slider_, 1);
    row->addWidget(click_label_);
    row->addWidget(follow_box_);
    layout->addWidget(bar);
    setCentralWidget(central);
    statusBar()->showMessage(QStringLiteral("Left drag: orbit   Right drag: pan   Wheel: zoom   N: names   O: overlay   E: effects   Home: camera"));

    connect(play_button_, &QPushButton::clicked, this, &ViewerWindow::toggle_play);
    connect(step_button_, &QPushButton::clicked, this, &ViewerWindow::step_click);
    // Choosing a speed, by hand or through faster and slower, reaches set_speed through this
    // signal.
    connect(speed_box_, &QComboBox::currentIndexChanged, this,
            [this](int i) { set_speed(speed_box_->itemData(i).toDouble()); });
    connect(slider_, &QSlider::valueChanged, this, &ViewerWindow::seek);
    connect(follow_box_, &QComboBox::currentIndexChanged, this,
            [this](int i) { follow_unit(follow_box_->itemData(i).toInt()); });
    // Only the tick rate is fixed here; advance measures the real time that has passed, so a late
    // tick does not slow playback down.
    timer_.setInterval(15);
    connect(&timer_, &QTimer::timeout, this, &ViewerWindow::advance);
    // Gives the view an empty arena until a script is opened.
    show_script(BattleScript{}, QString());
}

ViewerWindow::~ViewerWindow() = default;

bool ViewerWindow::open_script(const QString& path, const QString& home, QString* error) {
    auto text = read_file(path.toStdString());
    if (!text) {
        if (error) *error = QStringLiteral("The 3D battle script could not be read: %1").arg(path);
        return false;
    }
    BattleScript s = read_script(*text);
    // A file that was read but is not a script is refused, and the shown script stays as it was.
    if (!s.is_script) {
        if (error) *error = QStringLiteral("This file is not a 3D battle script: %1").arg(path);
        return false;
    }
    show_script(std::move(s), home);
    setWindowTitle(QStringLiteral("Zentak 3D - %1").arg(QFileInfo(path).fileName()));
    // Lines the reader skipped are reported in the status bar instead of failing the open.
    if (script_.skipped > 0)
        statusBar()->showMessage(QStringLiteral("%1 lines of the script could not be read and were skipped.")
                                     .arg(script_.skipped));
    return true;
}

void ViewerWindow::show_script(BattleScript script, const QString& home) {
    // Playback stops before script_ is replaced, because the old Scene refers to it.
    pause();
    script_ = std::move(script);
    // Ensures at least one frame, so Scene::frame always has a frame to return.
    if (script_.frames.empty()) script_.frames.emplace_back();  // an empty arena
    // The Scene holds a reference to the member script_, not to the argument, which was moved
    // from.
    scene_ = std::make_unique<Scene>(script_);
    view_->set_scene(scene_.get(), home.isEmpty() ? QImage() : floor_picture(home, script_.background));
    // Signals are blocked so that resetting the slider does not call seek.
    slider_->blockSignals(true);
    slider_->setRange(0, script_.clicks());
    slider_->setValue(0);
    slider_->blockSignals(false);
    follow_box_->blockSignals(true);
    follow_box_->clear();
    follow_box_->addItem(QStringLiteral("Free camera"), 0);
    // Only slots active in the first frame can be followed; each entry's data is the slot number,
    // and 0 means the free camera.
    for (int k = 0; k < kMaxUnits; ++k)
        if (script_.frames.front().units[static_cast<size_t>(k)].active)
            follow_box_->addItem(QStringLiteral("Follow ") + scene_->unit_label(k + 1), k + 1);
    follow_box_->blockSignals(false);
    view_->set_follow(0);
    stop_at_ = script_.clicks();
    show_time(0);
}

QSize ViewerWindow::preferred_size() const {
    // Resolution 1 gives 640 x 480, 3 gives 1024 x 768, and any other value gives 800 x 600.
    switch (script_.resolution) {
        case 1: return {640, 480};
        case 3: return {1024, 768};
        default: return {800, 600};
    }
}

void ViewerWindow::show_time(double t) {
    t = std::clamp(t, 0.0, static_cast<double>(script_.clicks()));
    view_->set_time(t);
    refresh_controls();
}

void ViewerWindow::refresh_controls() {
    const int c = click();
    slider_->blockSignals(true);
    slider_->setValue(c);
    slider_->blockSignals(false);
    click_label_->setText(QStringLiteral("Click %1 of %2").arg(c).arg(script_.clicks()));
    play_button_->setText(playing_ ? QStringLiteral("Pause") : QStringLiteral("Play"));
}

void ViewerWindow::play() { play_until(script_.clicks()); }

void ViewerWindow::play_until(int target) {
    // When playback is already at the target, nothing happens if the target is before the end or
    // the script has no clicks. At the end itself it restarts from click 0.
    stop_at_ = std::clamp(target, 0, static_cast<int>(script_.clicks()));
    if (time() >= stop_at_) {
        if (stop_at_ < script_.clicks() || script_.clicks() == 0) return;
        show_time(0);  // at the end: play from the start again
    }
    playing_ = true;
    // The clock restarts here, so the first tick measures only the time since play began.
    clock_.start();
    timer_.start();
    refresh_controls();
}

void ViewerWindow::pause() {
    playing_ = false;
    timer_.stop();
    // Only refreshes the controls once the play button exists.
    if (play_button_) refresh_controls();
}

void ViewerWindow::toggle_play() {
    if (playing_)
        pause();
    else
        play();
}

void ViewerWindow::advance() {
    if (!playing_) return;
    // For example, 15 ms at 4 clicks/s moves the time on by 0.06 clicks.
    const double seconds = static_cast<double>(clock_.restart()) / 1000.0;
    double t = time() + seconds * speed_;
    // The time stops exactly on stop_at_, then playback pauses and `reached` is emitted with that
    // click.
    if (t >= stop_at_) {
        t = stop_at_;
        show_time(t);
        pause();
        emit reached(stop_at_);
        return;
    }
    show_time(t);
}

void ViewerWindow::step_click() {
    pause();
    // Goes to the next whole click: 2.5 goes to 3 and 3 goes to 4. show_time holds it at the last
    // click.
    show_time(std::floor(time() + 1e-9) + 1);
}

void ViewerWindow::seek(int click) {
    const bool was_playing = playing_;
    pause();
    show_time(click);
    // Playback resumes through play, which plays on to the last click.
    if (was_playing) play();
}

void ViewerWindow::go_to(double time) {
    pause();
    show_time(time);
}

void ViewerWindow::set_speed(double clicks_per_second) {
    // A speed that matches an item of the box selects that item with signals blocked; a speed that
    // matches none leaves the box as it is.
    speed_ = std::clamp(clicks_per_second, 0.1, 100.0);
    for (int i = 0; i < speed_box_->count(); ++i)
        if (std::abs(speed_box_->itemData(i).toDouble() - speed_) < 1e-9 && speed_box_->currentIndex() != i) {
            speed_box_->blockSignals(true);
            speed_box_->setCurrentIndex(i);
            speed_box_->blockSignals(false);
        }
}

void ViewerWindow::faster() {
    // Stops at the last item; changing the index sets the speed through the box's signal.
    const int i = std::min(speed_box_->currentIndex() + 1, speed_box_->count() - 1);
    speed_box_->setCurrentIndex(i);
}

void ViewerWindow::slower() {
    const int i = std::max(speed_box_->currentIndex() - 1, 0);
    speed_box_->setCurrentIndex(i);
}

void ViewerWindow::follow_unit(int slot) {
    view_->set_follow(slot);
    // A slot with no entry in the box is still followed, and the box is left unchanged.
    const int i = follow_box_->findData(slot);
    if (i >= 0 && i != follow_box_->currentIndex()) {
        follow_box_->blockSignals(true);
        follow_box_->setCurrentIndex(i);
        follow_box_->blockSignals(false);
    }
}

void ViewerWindow::toggle_names() {
    // The view's options are copied, one flag is flipped and the copy is set back.
    SceneOptions o = view_->options();
    o.names = !o.names;
    view_->set_options(o);
}

void ViewerWindow::toggle_overlay() {
    SceneOptions o = view_->options();
    o.overlay = !o.overlay;
    view_->set_options(o);
}

void ViewerWindow::toggle_effects() {
    SceneOptions o = view_->options();
    o.effects = !o.effects;
    view_->set_options(o);
}

void ViewerWindow::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Space: toggle_play(); break;
        case Qt::Key_Right: step_click(); break;
        // Goes one click back through seek, so playback that was running goes on.
        case Qt::Key_Left: seek(std::max(0, click() - 1)); break;
        case Qt::Key_Plus: case Qt::Key_Equal: faster(); break;
        case Qt::Key_Minus: slower(); break;
        case Qt::Key_N: toggle_names(); break;
        case Qt::Key_O: toggle_overlay(); break;
        case Qt::Key_E: toggle_effects(); break;
        case Qt::Key_Home: view_->reset_camera(); break;
        case Qt::Key_F: {
            // Goes through the follow entries in turn, from the last back to the free camera;
            // max(1, ...) prevents a modulo by zero when the box is empty.
            const int next = (follow_box_->currentIndex() + 1) % std::max(1, follow_box_->count());
            follow_box_->setCurrentIndex(next);
            break;
        }
        // Keys not handled here go to QMainWindow.
        default: QMainWindow::keyPressEvent(e); return;
    }
}

}  // namespace zentak::viewer
