/*
 * Builds the windows that sit beside the main window. The follow camera crops the host's arena
 * picture around the unit whose slot the battle holds in `followbug`, places it inside a frame
 * image, prints status lines onto a copy and shows it in a label. It shares `followcam_open`,
 * `followbug` and the units with the battle, and `open_camera` must run before `compose`, which
 * returns early until that flag is set. The statistics window keeps one label per unit slot, fed
 * by the host's signals, and the 3D and placeholder windows are fixed text panels.
 */
#include "ui/side_windows.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "engine/battle.h"
#include "engine/host.h"
#include "ui/qt_host.h"
#include "ui/qtext.h"
#include "ui/screen_style.h"
#include "util/text.h"

namespace zentak::ui {

namespace {
constexpr int kFrameResource = 300;
constexpr int kNoSignalResource = 301;
const QSize kFollowSize(340, 320);

// How many cells the camera looks left of and above the followed unit.
QPoint camera_reach(int view_size) {
    // View size 2 looks 9 cells left and 10 above, 3 looks 7 and 7, and any other value 13 and 13.
    switch (view_size) {
        case 2: return {9, 10};
        case 3: return {7, 7};
        default: return {13, 13};
    }
}

// Used when a frame resource has no file: a dark fill, with grey noise for the no-signal picture,
// and a one-pixel border.
QImage stand_in_frame(bool no_signal) {
    QImage img(kFollowSize, QImage::Format_RGB32);
    img.fill(QColor(6, 10, 16));
    QPainter p(&img);
    if (no_signal) {
        // Static noise of a lost signal.
        uint32_t x = 2463534242u;
        // The noise is drawn in 2×2 blocks, so only every second row and column starts a block.
        for (int y = 0; y < img.height(); y += 2)
            for (int xx = 0; xx < img.width(); xx += 2) {
                // A 32-bit xorshift step from a fixed seed, so every call paints the same pattern;
                // `% 160` keeps each grey between 0 and 159.
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                const int g = static_cast<int>(x % 160);
                p.fillRect(xx, y, 2, 2, QColor(g, g, g));
            }
    }
    p.setPen(QColor(80, 120, 180));
    // Shrinking the rectangle by one pixel keeps its right and bottom edges inside the image.
    p.drawRect(img.rect().adjusted(0, 0, -1, -1));
    return img;
}
}  // namespace

FollowWindow::FollowWindow(QtHost& host, Battle& b, QWidget* parent)
    : QWidget(parent, Qt::Window), host_(host), b_(b) {
    setWindowTitle(QStringLiteral("Following"));
    auto* l = new QVBoxLayout(this);
    view_ = new QLabel(this);
    view_->setFixedSize(kFollowSize);
    l->addWidget(view_, 0, Qt::AlignHCenter);
    header_ = new QLabel(this);
    header_->setFont(fixed_font());
    // The column widths here (10, 5, 7, 5, 7, 5) are the ones the figures line from `set_status2`
    // must follow.
    header_->setText(qs(fit("Score", 10) + " " + fit("Dam", 5) + " " + fit("Fuel", 7) + " " + fit("Ammo", 5) + " " +
                        fit("Burn", 7) + " " + fit("Heat", 5)));
    values_ = new QLabel(this);
    values_->setFont(fixed_font());
    l->addWidget(header_);
    l->addWidget(values_);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    // Slots start at 1, so index 0 of `buttons_` is never filled; each lambda captures its own
    // slot number.
    for (int s = 1; s <= kMaxUnits; ++s) {
        auto* btn = new QPushButton(QString::number(s), this);
        btn->setFixedWidth(26);
        connect(btn, &QPushButton::clicked, this, [this, s] { follow_unit(s); });
        buttons_[static_cast<size_t>(s)] = btn;
        row->addWidget(btn);
    }
    auto* birds = new QPushButton(QStringLiteral("Birds Eye"), this);
    connect(birds, &QPushButton::clicked, this, &FollowWindow::birds_eye);
    row->addWidget(birds);
    l->addLayout(row);
    // Every frame the host announces recomposes the picture; `compose` ignores it while the camera
    // is closed.
    connect(&host_, &QtHost::followFrame, this, &FollowWindow::compose);
    base_ = stand_in_frame(false);
    picture_ = base_;
}

void FollowWindow::open_camera() {
    const QString home = qs(b_.home);
    frame_ = load_resource(home, kFrameResource, kFollowSize);
    if (resource_file(home, kFrameResource).isEmpty()) frame_ = stand_in_frame(false);
    no_signal_ = load_resource(home, kNoSignalResource, kFollowSize);
    if (resource_file(home, kNoSignalResource).isEmpty()) no_signal_ = stand_in_frame(true);
    base_ = frame_;
    picture_ = frame_;
    // The label takes the loaded frame's own size.
    view_->setFixedSize(picture_.size());
    // Clamping keeps the stored slot a valid index into `units` and `buttons_`.
    const int slot = std::clamp<int>(b_.followbug, 1, kMaxUnits);
    setWindowTitle(QStringLiteral("Following ") + qs(b_.units[static_cast<size_t>(slot)].unit_name));
    status_.clear();
    set_status(QStringLiteral("Loading Matrix..."));
    // The flag is set before the first `compose` can run, since `compose` does nothing without it.
    b_.followcam_open = true;
    for (int s = 1; s <= kMaxUnits; ++s) {
        QPushButton* btn = buttons_[static_cast<size_t>(s)];
        // A button is usable only for a slot within the unit count whose unit is not dead.
        btn->setEnabled(s <= b_.unit_count && b_.units[static_cast<size_t>(s)].is_dead == 0);
    }
    show();
    raise();
    if (buttons_[static_cast<size_t>(slot)]->isEnabled()) buttons_[static_cast<size_t>(slot)]->setFocus();
}

void FollowWindow::set_status(const QString& s) {
    status_ = s;
    print_labels();
    show_picture();
}

void FollowWindow::set_status2(const QString& s) {
    // The followed unit's figures: printed into the picture and shown under
    // the header, whose columns they share.
    status2_ = s;
    values_->setText(s);
    print_labels();
    show_picture();
}

QString FollowWindow::figures() const { return values_->text(); }

void FollowWindow::set_counter(const QString& s) { counter_ = s; }

void FollowWindow::follow_unit(int slot) {
    // The new slot is also what `compose` reads; composing at once shows the switch without
    // waiting for the next frame.
    b_.followbug = static_cast<int16_t>(slot);
    setWindowTitle(QStringLiteral("Following ") + qs(b_.units[static_cast<size_t>(slot)].unit_name));
    compose();
}

// Closing runs `closeEvent`, which clears the battle's camera flag.
void FollowWindow::birds_eye() { close(); }

void FollowWindow::closeEvent(QCloseEvent* e) {
    b_.followcam_open = false;
    // The signal tells the receiver whether the battle had finished when the window closed.
    emit closedByUser(status_ == QStringLiteral("Battle Complete."));
    e->accept();
}

void FollowWindow::compose() {
    if (!b_.followcam_open || b_.arena_building) return;
    const int slot = std::clamp<int>(b_.followbug, 1, kMaxUnits);
    const UnitState& u = b_.units[static_cast<size_t>(slot)];
    // A live view needs a living unit within the battle's unit count; anything else shows the
    // no-signal picture.
    if (u.is_dead == 0 && slot <= b_.unit_count) {
        base_ = frame_;
        const QPoint reach = camera_reach(b_.view_size);
        // Worked example: x 400, cell width 20, view size 3 → reach 7 → left edge 400 − 140 = 260.
        const QPoint corner(u.pos_x - reach.x() * b_.cell_w, u.pos_y - reach.y() * b_.cell_h);
        const QImage& arena = host_.picture().view();
        QPainter p(&base_);
        // The source is two pixels smaller than the frame, leaving a one-pixel frame border on
        // every side.
        const QRect src(corner, base_.size() - QSize(2, 2));
        const QRect inside = src.intersected(arena.rect());
        // Only the part on the arena is drawn, shifted by what was cut off; a corner at x −40
        // draws arena column 0 at frame x 41.
        if (!inside.isEmpty()) p.drawImage(QPoint(1, 1) + (inside.topLeft() - src.topLeft()), arena, inside);
        p.end();
        // Any other status, such as "Loading Matrix...", gives way here; "Battle Complete." is
        // kept.
        if (status_ != QStringLiteral("Receiving Transmission...") && status_ != QStringLiteral("Battle Complete."))
            status_ = QStringLiteral("Receiving Transmission...");
        print_labels();
    } else {
        // "Transmission Lost!" is set only while the battle is active and the arena is not being
        // built; otherwise the old status stays.
        if (status_ != QStringLiteral("Transmission Lost!") && b_.battle_active == 1 && !b_.arena_building)
            status_ = QStringLiteral("Transmission Lost!");
        base_ = no_signal_.isNull() ? stand_in_frame(true) : no_signal_;
        print_labels();
    }
    show_picture();
}

void FollowWindow::print_labels() {
    // The labels go onto a fresh copy, so a new status never overprints the old.
    if (base_.isNull()) return;
    picture_ = base_.copy();
    QPainter p(&picture_);
    QFont f = fixed_font(8);
    f.setBold(true);
    p.setFont(f);
    // Each text over a copy shifted by one pixel: a drop shadow.
    auto shadowed = [&](int x, int y, const QString& t) {
        p.setPen(QColor(0, 0, 0));
        p.drawText(x + 1, y + 1, t);
        p.setPen(QColor(140, 255, 140));
        p.drawText(x, y, t);
    };
    shadowed(8, 16, status_);
    if (!status2_.isEmpty()) shadowed(8, 31, status2_);
    // The counter sits 60 pixels in from the right edge, on the status line.
    if (!counter_.isEmpty()) shadowed(picture_.width() - 60, 16, counter_);
}

void FollowWindow::show_picture() { view_->setPixmap(QPixmap::fromImage(picture_)); }

// A tool window, with one label per slot after the heading.
StatsWindow::StatsWindow(QtHost& host, QWidget* parent) : QWidget(parent, Qt::Tool) {
    setWindowTitle(QStringLiteral("Statistics"));
    auto* l = new QVBoxLayout(this);
    l->setSpacing(0);
    heading_ = new QLabel(this);
    heading_->setFont(fixed_font());
    heading_->setStyleSheet(QStringLiteral("color: #ffd66b;"));
    heading_->setText(host.text(UiText::StatsHeading));
    l->addWidget(heading_);
    for (int s = 1; s <= kMaxUnits; ++s) {
        auto* lab = new QLabel(this);
        lab->setFont(fixed_font());
        lines_[static_cast<size_t>(s)] = lab;
        l->addWidget(lab);
    }
    connect(&host, &QtHost::statsLineChanged, this, &StatsWindow::set_line);
    // Only changes of the statistics heading reach this window; other texts are ignored.
    connect(&host, &QtHost::textChanged, this, [this](UiText which, const QString& t) {
        if (which == UiText::StatsHeading) set_heading(t);
    });
}

QString StatsWindow::line(int slot) const {
    // Slots outside 1..kMaxUnits give an empty string rather than touching the array.
    return slot >= 1 && slot <= kMaxUnits ? lines_[static_cast<size_t>(slot)]->text() : QString();
}

void StatsWindow::set_heading(const QString& text) { heading_->setText(text); }

void StatsWindow::closeEvent(QCloseEvent* e) {
    emit closed();
    e->accept();
}

void StatsWindow::set_line(int slot, const QString& text) {
    if (slot >= 1 && slot <= kMaxUnits) lines_[static_cast<size_t>(slot)]->setText(text);
}

ThreeDWindow::ThreeDWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Zentak 3D Battle Mode"));
    auto* l = new QVBoxLayout(this);
    auto* t = new QLabel(QStringLiteral("Scripting battle, please wait..."), this);
    // Object names let other code find these labels with a name lookup.
    t->setObjectName(QStringLiteral("threeDStatus"));
    t->setAlignment(Qt::AlignCenter);
    click_ = new QLabel(this);
    click_->setObjectName(QStringLiteral("threeDClick"));
    click_->setAlignment(Qt::AlignCenter);
    click_->setFont(fixed_font(10));
    l->addWidget(t);
    l->addWidget(click_);
    setFixedSize(320, 100);
}

void ThreeDWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Centred in the work area of its screen (task bars excluded).
    if (QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        // Worked example: a 1920×1040 work area at 0,0 has centre (959, 519); less half the
        // 320×100 window this gives (799, 469).
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void ThreeDWindow::set_click(const QString& text) { click_->setText(text); }

QString ThreeDWindow::click() const { return click_->text(); }

PlaceholderWindow::PlaceholderWindow(const QString& caption, const QString& text, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setWindowTitle(caption);
    auto* l = new QVBoxLayout(this);
    auto* t = new QLabel(text, this);
    t->setWordWrap(true);
    l->addWidget(t);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    // The button closes only this window.
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    l->addWidget(close, 0, Qt::AlignRight);
    resize(360, 140);
}

}  // namespace zentak::ui
