/*
 * Runs the Battle Replay control window and the separate picture window it draws into.
 * ReplayWindow loads the chosen .rec file into a ReplayPlayer. A single-shot precise timer then
 * calls play_one_record, which asks the player for one slot record's drawing operations and passes
 * them to ReplayPicture::draw. After kMaxUnits slot records one click is complete, and the slider,
 * labels and mark captions are refreshed. ReplayPicture paints onto an off-screen image and keeps
 * the operations since the last clear, so a resize can redraw them. Seeking swaps in the player's
 * picture after a given click count; 3D playback copies a .r3d file over the script file and
 * starts the external viewer.
 */
#include "ui/replay/replay_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include "arena/map.h"
#include "arena/map_file.h"
#include "engine/battle.h"
#include "engine/script3d.h"
#include "ui/arena_picture.h"
#include "ui/qt_host.h"
#include "ui/qtext.h"
#include "ui/screen_style.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak::ui {

namespace {

// The 16-colour console palette the replay's circles and outline use.
QColor console_colour(int n) {
    static const QRgb kPalette[16] = {
        qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
        qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
        qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255),
    };
    // The mask keeps any n inside the table, so 17 picks entry 1.
    return QColor(kPalette[n & 15]);
}

// One idle step of `replay_delay` waits 10 microseconds: the opening value 2
// plays as fast as the picture can be drawn, each "-" adds 10 ms per slot
// record (a tenth of a second per click).
constexpr qint64 kIdleStepNs = 10'000;

// Shown in fixed_font above radio buttons that use the same font, so its columns line up character
// by character with the captions the player supplies.
constexpr const char* kHeading = "Mk Name      Am Dm  Fuel  OH  Burn  Score ";

}  // namespace

// ---------------------------------------------------------------------------

ReplayPicture::ReplayPicture(const QString& home, QWidget* parent) : QWidget(parent), home_(home) {
    setWindowTitle(QStringLiteral("Battle Replay"));
    // paintEvent covers the whole widget with image_, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // At least 4 pixels per cell on the 45 by 32 grid; the starting size gives 13 by 12 pixels,
    // the size sprites are loaded at.
    setMinimumSize(45 * 4, 32 * 4);
    resize(45 * 13, 32 * 12);
    // image_ always has the widget's size, so rcw() and rch() split it into cells; resizeEvent
    // makes a new one.
    image_ = QImage(size(), QImage::Format_RGB32);
    image_.fill(Qt::black);
}

// Sprites are cached by resource number modulo 100; an entry is loaded the first time it is null
// and reused afterwards.
const QImage& ReplayPicture::sprite(int resource) {
    QImage& s = sprites_[static_cast<size_t>(resource) % sprites_.size()];
    if (s.isNull()) {
        // Pure black is the colour key of every sprite.
        s = load_resource(home_, resource, QSize(13, 12)).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < s.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(s.scanLine(y));
            for (int x = 0; x < s.width(); ++x)
                if ((line[x] & 0xffffff) == 0) line[x] = 0;
        }
    }
    // A reference into sprites_, valid as long as this picture exists.
    return s;
}

void ReplayPicture::apply(const ReplayOp& op) {
    // Paints on the off-screen image, not the widget; paintEvent later copies the result to the
    // screen.
    QPainter p(&image_);
    // Grid position to pixels: on a 585 by 384 image a cell is 13 by 12, so col 2, row 3 starts at
    // (26, 36).
    const QRectF cell(op.col * rcw(), op.row * rch(), rcw(), rch());
    switch (op.kind) {
        // Clear ignores the cell and blanks the whole image.
        case ReplayOpKind::Clear: image_.fill(Qt::black); break;
        // The target is a rectangle, so the 13 by 12 sprite is scaled to whatever the cell size
        // is.
        case ReplayOpKind::Sprite: p.drawImage(cell, sprite(op.sprite)); break;
        case ReplayOpKind::FillBlack: p.fillRect(cell, Qt::black); break;
        case ReplayOpKind::Circle: {
            p.setPen(QPen(console_colour(op.colour), op.pen));
            // The divisor is at least 1, so a zero radius_div cannot divide by zero; with rch() 12
            // and radius_div 3 the radius is 4 pixels.
            const double r = rch() / std::max(1, op.radius_div);
            p.drawEllipse(cell.center(), r, r);
            break;
        }
        case ReplayOpKind::NodeOutline:
            p.setPen(QPen(console_colour(op.colour), 1));
            p.drawRect(cell);
            break;
    }
}

void ReplayPicture::draw(const std::vector<ReplayOp>& ops) {
    for (const ReplayOp& op : ops) {
        // A Clear empties drawn_ before it is stored itself, so drawn_ starts at the latest clear
        // and a resize redraws only what is still visible.
        if (op.kind == ReplayOpKind::Clear) drawn_.clear();
        drawn_.push_back(op);
        apply(op);
    }
    // One repaint request for the whole batch rather than one per operation.
    update();
}

void ReplayPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

void ReplayPicture::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Nothing to redraw when the size is unchanged.
    if (size() == image_.size()) return;
    // A new cell size: everything since the last clear drawn again.
    image_ = QImage(size(), QImage::Format_RGB32);
    image_.fill(Qt::black);
    // Replayed in the original order, so later operations still cover earlier ones at the new cell
    // size.
    for (const ReplayOp& op : drawn_) apply(op);
    update();
}

void ReplayPicture::closeEvent(QCloseEvent* e) {
    // The control window sets replay_stop_ on this signal, so closing the picture ends playback at
    // the next slot record.
    emit closedByUser();
    QWidget::closeEvent(e);
}

// ---------------------------------------------------------------------------

ReplayWindow::ReplayWindow(QtHost& host, Battle& b, QWidget* parent)
    : QWidget(parent, Qt::Window), host_(host), b_(b) {
    setWindowTitle(QStringLiteral("Battle Replay"));
    // No parent, so the picture is its own top-level window; the destructor deletes it.
    picture_ = new ReplayPicture(qs(b_.home), nullptr);
    connect(picture_, &ReplayPicture::closedByUser, this, [this] { replay_stop_ = true; });
    timer_ = new QTimer(this);
    // Each timeout plays one record and schedule_next restarts the timer, so every wait is worked
    // out afresh; when play_one_record returns false the timer is not restarted.
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (play_one_record()) schedule_next();
    });

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(4);
    auto* top = new QHBoxLayout;
    outer->addLayout(top, 1);

    auto* box2d = new QGroupBox(QStringLiteral("2D Recorded battles"), this);
    auto* l2 = new QVBoxLayout(box2d);
    list_2d_ = new QListWidget(box2d);
    l2->addWidget(list_2d_);
    top->addWidget(box2d, 1);

    auto* box3d = new QGroupBox(QStringLiteral("3D Recorded battles"), this);
    auto* l3 = new QVBoxLayout(box3d);
    list_3d_ = new QListWidget(box3d);
    l3->addWidget(list_3d_);
    auto* play3d = new QPushButton(QStringLiteral("< Play"), box3d);
    auto* last3d = new QPushButton(QStringLiteral("Replay last battle"), box3d);
    connect(play3d, &QPushButton::clicked, this, &ReplayWindow::play_3d);
    connect(last3d, &QPushButton::clicked, this, &ReplayWindow::replay_last_battle);
    auto* row3d = new QHBoxLayout;
    row3d->addWidget(play3d);
    row3d->addWidget(last3d);
    l3->addLayout(row3d);
    top->addWidget(box3d, 1);

    auto* mark_box = new QGroupBox(QStringLiteral("Mark Vorkin"), this);
    auto* ml = new QVBoxLayout(mark_box);
    ml->setSpacing(0);
    auto* heading = new QLabel(QString::fromLatin1(kHeading), mark_box);
    heading->setFont(fixed_font());
    ml->addWidget(heading);
    auto* group = new QButtonGroup(this);
    // Button ids are slot numbers 1..kMaxUnits, while marks_ is zero-based, so slot s sits at s -
    // 1.
    for (int s = 1; s <= kMaxUnits; ++s) {
        auto* r = new QRadioButton(mark_box);
        r->setObjectName(QStringLiteral("mark%1").arg(s));
        r->setFont(fixed_font());
        group->addButton(r, s);
        marks_[static_cast<size_t>(s - 1)] = r;
        ml->addWidget(r);
    }
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // Before a recording is loaded there is no player to tell; load_recording reads the
        // checked button instead.
        if (on && player_) player_->marked_slot = id;
    });
    outer->addWidget(mark_box);

    auto* info = new QHBoxLayout;
    info->addWidget(new QLabel(QStringLiteral("Battle Number:"), this));
    battle_number_ = new QLabel(this);
    battle_number_->setMinimumWidth(40);
    info->addWidget(battle_number_);
    info->addStretch();
    click_label_ = new QLabel(this);
    info->addWidget(click_label_);
    outer->addLayout(info);

    // Seeking: any click of the recording, one click either way, and the
    // picture as a PNG.
    auto* seek_row = new QHBoxLayout;
    back_ = new QPushButton(QStringLiteral("<|"), this);
    back_->setToolTip(QStringLiteral("One click back"));
    forward_ = new QPushButton(QStringLiteral("|>"), this);
    forward_->setToolTip(QStringLiteral("One click forward"));
    slider_ = new QSlider(Qt::Horizontal, this);
    // Empty range until show_state sets 0..frame_count for a loaded recording.
    slider_->setRange(0, 0);
    slider_->setToolTip(QStringLiteral("Jump to a click"));
    export_ = new QPushButton(QStringLiteral("Export &PNG"), this);
    connect(back_, &QPushButton::clicked, this, &ReplayWindow::step_back);
    connect(forward_, &QPushButton::clicked, this, &ReplayWindow::step_forward);
    connect(slider_, &QSlider::valueChanged, this, [this](int v) {
        // show_state sets the value from code with seeking_ raised, so only the user's moves
        // trigger a seek.
        if (!seeking_) seek(v);
    });
    // Called with the empty default path, so a file dialog asks for the name.
    connect(export_, &QPushButton::clicked, this, [this] { export_png(); });
    seek_row->addWidget(back_);
    seek_row->addWidget(slider_, 1);
    seek_row->addWidget(forward_);
    seek_row->addWidget(export_);
    outer->addLayout(seek_row);

    auto* buttons = new QHBoxLayout;
    start_ = new QPushButton(QStringLiteral("&Start"), this);
    stop_ = new QPushButton(QStringLiteral("S&top"), this);
    auto* plus = new QPushButton(QStringLiteral("+"), this);
    auto* minus = new QPushButton(QStringLiteral("-"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    plus->setToolTip(QStringLiteral("Faster"));
    minus->setToolTip(QStringLiteral("Slower"));
    connect(start_, &QPushButton::clicked, this, &ReplayWindow::start_replay);
    connect(stop_, &QPushButton::clicked, this, &ReplayWindow::stop_replay);
    connect(plus, &QPushButton::clicked, this, &ReplayWindow::faster);
    connect(minus, &QPushButton::clicked, this, &ReplayWindow::slower);
    connect(close, &QPushButton::clicked, this, &ReplayWindow::close_windows);
    for (QPushButton* btn : {start_, stop_, plus, minus}) buttons->addWidget(btn);
    buttons->addStretch();
    buttons->addWidget(close);
    outer->addLayout(buttons);

    for (const char* note : {"Score calculated without bonuses and penalties.",
                             "The last battle is always saved as 3DBattle.dat you can rename this file to a .r3d "
                             "file if you wish to save it."}) {
        auto* l = new QLabel(QString::fromLatin1(note), this);
        l->setWordWrap(true);
        outer->addWidget(l);
    }
    // Before any recording, this gives the starting colours (odd slots white, even light green)
    // and leaves the seek and export controls disabled.
    show_options();
    show_state();
    refresh_lists();
}

// picture_ has no Qt parent, so it is not deleted along with this window.
ReplayWindow::~ReplayWindow() { delete picture_; }

bool ReplayWindow::event(QEvent* e) {
    // The 2D list follows the program folder whenever the window comes up.
    if (e->type() == QEvent::WindowActivate) refresh_lists();
    return QWidget::event(e);
}

void ReplayWindow::closeEvent(QCloseEvent* e) {
    // Only sets the flag: playback stops when play_one_record next runs and sees it.
    replay_stop_ = true;
    QWidget::closeEvent(e);
}

void ReplayWindow::refresh_lists() {
    const QString home = qs(b_.home);
    auto fill = [&](QListWidget* list, const char* ext) {
        // The selection is kept by its text; if that file has gone, the list is left without a
        // current item.
        const QString keep = list->currentItem() ? list->currentItem()->text() : QString();
        list->clear();
        for (const std::string& name : list_files(b_.home, ext)) list->addItem(qs(name));
        if (!keep.isEmpty()) {
            const auto found = list->findItems(keep, Qt::MatchExactly);
            if (!found.isEmpty()) list->setCurrentItem(found.first());
        }
    };
    fill(list_2d_, ".rec");
    fill(list_3d_, ".r3d");
}

void ReplayWindow::show_options() {
    for (int s = 1; s <= kMaxUnits; ++s) {
        QRadioButton* r = marks_[static_cast<size_t>(s - 1)];
        // Without a player, slot 1 is white, slot 2 light green and so on; any other colour gets
        // an empty sheet.
        const OptionColour c = player_ ? player_->option_colour(s)
                                       : (s % 2 == 1 ? OptionColour::White : OptionColour::LightGreen);
        // The standard colour is the window's own button look.
        const QString sheet = c == OptionColour::White ? QStringLiteral("QRadioButton { background: #ffffff; color: #000000; }")
                              : c == OptionColour::LightGreen
                                  ? QStringLiteral("QRadioButton { background: #c0ffc0; color: #000000; }")
                                  : QString();
        // show_options runs after every click, so a sheet is set only when it actually changes.
        if (r->styleSheet() != sheet) r->setStyleSheet(sheet);
        // Until a recording is loaded the buttons have no caption.
        if (player_) r->setText(qs(player_->option_caption(s)));
    }
}

void ReplayWindow::show_state() {
    start_->setEnabled(!playing_);
    const bool loaded = player_ != nullptr;
    slider_->setEnabled(loaded);
    back_->setEnabled(loaded);
    forward_->setEnabled(loaded);
    export_->setEnabled(loaded);
    // Without a player, the labels keep whatever text they had.
    if (!player_) return;
    // A battle number of 0 shows as an empty label.
    battle_number_->setText(player_->battle_number() ? QString::number(player_->battle_number()) : QString());
    click_label_->setText(QStringLiteral("Click %1 of %2").arg(next_frame_).arg(player_->frame_count()));
    picture_->setWindowTitle(qs(player_->caption()));
    // setRange can clamp the value and emit valueChanged too, so both calls happen under the
    // guard.
    seeking_ = true;
    slider_->setRange(0, static_cast<int>(player_->frame_count()));
    slider_->setValue(static_cast<int>(next_frame_));
    seeking_ = false;
}

bool ReplayWindow::load_recording() {
    QListWidgetItem* item = list_2d_->currentItem();
    if (!item) {
        static_cast<Host&>(host_).message("Please select recording file.");
        return false;
    }
    const std::string path = resolve_path(b_.home, cs(item->text()));
    auto text = read_file(path);
    // A missing file and an unreadable recording end in the same message.
    std::optional<Recording> rec = text ? read_recording(*text) : std::nullopt;
    if (!rec) {
        static_cast<Host&>(host_).message("The recording could not be read: " + path, MessageIcon::Exclamation);
        return false;
    }
    // The map the recording names, found as the battle finds it.
    std::optional<MapText> map;
    // A map that cannot be read or parsed leaves map empty; the player is built anyway.
    if (auto map_text = read_map_file(b_, rec->map_file)) map = read_map_text(*map_text);
    const int marked = player_ ? player_->marked_slot : 0;
    // Replaces any earlier player; only its marked slot is carried over.
    player_ = std::make_unique<ReplayPlayer>(std::move(*rec), std::move(map));
    player_->marked_slot = marked;
    for (int s = 1; s <= kMaxUnits; ++s)
        if (marks_[static_cast<size_t>(s - 1)]->isChecked()) player_->marked_slot = s;
    return true;
}

void ReplayWindow::start_replay() {
    if (playing_) return;
    // Disabled at once and enabled again only if loading fails.
    start_->setEnabled(false);
    // Shown before loading, so the picture window appears even when the load fails.
    picture_->show();
    if (!load_recording()) {
        start_->setEnabled(true);
        return;
    }
    // Start always plays from the beginning: click 0, slot 1.
    next_frame_ = 0;
    next_slot_ = 1;
    picture_->draw(player_->start());
    show_options();
    if (player_->map_missing()) static_cast<Host&>(host_).message("Warning: The map that this movie uses is missing.");
    // Clears a stop left by an earlier Stop, Close or closed picture.
    replay_stop_ = false;
    playing_ = true;
    show_state();
    // Restarts the schedule at zero, so the first record is due after one replay_delay_ step.
    clock_.start();
    due_ns_ = 0;
    schedule_next();
}

bool ReplayWindow::play_one_record() {
    if (!player_ || next_frame_ >= player_->frame_count()) {
        finish();
        return false;
    }
    std::vector<ReplayOp> ops;
    player_->draw_record(next_frame_, next_slot_, ops);
    picture_->draw(ops);
    const QRadioButton* r = marks_[static_cast<size_t>(next_slot_ - 1)];
    // Captions and colours are refreshed only when this slot's caption has changed or the record
    // began with a clear.
    if (r->text() != qs(player_->option_caption(next_slot_)) || ops.front().kind == ReplayOpKind::Clear) show_options();
    // The last slot record ends the click: end_click runs first, then the counters move to slot 1
    // of the next click.
    if (++next_slot_ > kMaxUnits) {
        player_->end_click();
        next_slot_ = 1;
        ++next_frame_;
        show_options();
        show_state();
    }
    // A stop request is honoured only here, between slot records.
    if (replay_stop_ || next_frame_ >= player_->frame_count()) {
        finish();
        return false;
    }
    return true;
}

void ReplayWindow::schedule_next() {
    if (!playing_) return;
    // The wait of each slot record is kept on a running schedule, so short
    // waits add up to real time instead of rounding to nothing.
    due_ns_ += static_cast<qint64>(replay_delay_) * kIdleStepNs;
    // When playback is behind schedule the wait is 0 and the timer fires at once, so it catches
    // up; 1.9 ms left rounds down to 1 ms.
    const qint64 wait_ms = std::max<qint64>(0, (due_ns_ - clock_.nsecsElapsed()) / 1'000'000);
    timer_->start(static_cast<int>(wait_ms));
}

void ReplayWindow::finish() {
    timer_->stop();
    playing_ = false;
    // Enables Start again and updates the click label and slider.
    show_state();
}

void ReplayWindow::stop_replay() {
    // Set even when idle; start_replay clears it again.
    replay_stop_ = true;
    if (playing_) finish();
}

void ReplayWindow::faster() {
    // From 3002 the steps are 2002, 1002, 2; at 2 it stays, so the delay never drops below that
    // value.
    if (replay_delay_ > 1000) replay_delay_ -= 1000;
}

// Each step adds 10 ms per slot record; there is no upper limit.
void ReplayWindow::slower() { replay_delay_ += 1000; }

void ReplayWindow::close_windows() {
    stop_replay();
    // Both windows are only hidden; the loaded player stays.
    picture_->hide();
    hide();
}

void ReplayWindow::seek(int clicks) {
    if (!player_) return;
    // Out-of-range values are clamped, so -1 from step_back at click 0 shows the empty start.
    const int n = std::clamp(clicks, 0, static_cast<int>(player_->frame_count()));
    picture_->draw(player_->picture_after(static_cast<size_t>(n)));
    next_frame_ = static_cast<size_t>(n);
    // A seek always lands on a click boundary.
    next_slot_ = 1;
    picture_->show();
    show_options();
    show_state();
    if (playing_) {
        // While playing, the schedule restarts from now, so a jump neither waits out nor rushes
        // through the time already spent.
        due_ns_ = clock_.nsecsElapsed();
        if (next_frame_ >= player_->frame_count()) finish();
    }
}

void ReplayWindow::step_forward() {
    if (player_) seek(static_cast<int>(next_frame_) + 1);
}

void ReplayWindow::step_back() {
    // Part of a click drawn counts as that click's position.
    if (player_) seek(static_cast<int>(next_frame_) - (next_slot_ == 1 ? 1 : 0));
}

bool ReplayWindow::export_png(const QString& path) {
    QString file = path;
    if (file.isEmpty()) {
        // The suggested name carries the player's replay click, or 0 without a recording.
        const int click = player_ ? player_->replay_click() : 0;
        file = QFileDialog::getSaveFileName(this, QStringLiteral("Export replay picture"),
                                            QDir(qs(b_.home)).filePath(QStringLiteral("replay-click-%1.png").arg(click)),
                                            QStringLiteral("PNG pictures (*.png)"));
        if (file.isEmpty()) return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves an existing file untouched.
    QSaveFile out(file);
    // Stops at the first failure, and any failure produces the same message.
    if (!out.open(QIODevice::WriteOnly) || !picture_->image().save(&out, "PNG") || !out.commit()) {
        static_cast<Host&>(host_).message("The picture could not be saved: " + cs(file), MessageIcon::Exclamation);
        return false;
    }
    return true;
}

bool ReplayWindow::start_viewer() {
    // The host says so itself when the viewer is missing; if it stayed
    // silent, the player still hears about it.
    const size_t before = host_.messages.size();
    const std::string viewer = resolve_path(b_.home, "zentak3d.exe");
    if (host_.start_program(viewer)) return true;
    if (host_.messages.size() == before)
        static_cast<Host&>(host_).message("The 3D viewer could not be started: " + viewer, MessageIcon::Exclamation);
    return false;
}

void ReplayWindow::play_3d() {
    QListWidgetItem* item = list_3d_->currentItem();
    // Does nothing without a selection.
    if (!item) return;
    // The viewer is started on the script file, so the chosen recording is copied over it first.
    copy_file_over(resolve_path(b_.home, cs(item->text())), resolve_path(b_.home, kScriptFile));
    start_viewer();
}

// Copies nothing, so the viewer plays whatever the script file already holds.
void ReplayWindow::replay_last_battle() { start_viewer(); }

}  // namespace zentak::ui
