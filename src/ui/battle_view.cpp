/*
 * Shows the host's arena picture centred in this widget and, when name labels are on, draws each
 * unit's label over it. The host's pictureFrame signal drives repaints. Without labels, only the
 * dirty rectangle, moved by the centring offset, is redrawn. With labels the whole widget is
 * redrawn, because labels move with their units. Each key beeps, Escape clears the battle's active
 * flag, and a click takes the keyboard focus.
 */
#include "ui/battle_view.h"

#include <QKeyEvent>
#include <QPainter>

#include "engine/battle.h"
#include "ui/qt_host.h"

namespace zentak::ui {

BattleView::BattleView(QtHost& host, Battle& b, QWidget* parent) : QWidget(parent), host_(host), b_(b) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Dirty rectangles arrive in picture coordinates; on_frame shifts them by origin() before
    // asking for a repaint.
    connect(&host_, &QtHost::pictureFrame, this, &BattleView::on_frame);
    connect(&host_, &QtHost::nameLabelsChanged, this, [this] {
        if (names_shown_) update();
    });
}

void BattleView::set_names_shown(bool on) {
    names_shown_ = on;
    update();
}

QSize BattleView::sizeHint() const { return host_.picture().view().size(); }

QPoint BattleView::origin() const {
    // The picture is centred in the battle frame.
    const QSize s = host_.picture().view().size();
    // Example: an 800x600 widget and a 640x480 picture give origin (80, 60). A widget smaller than
    // the picture clamps to 0, so the picture starts top-left and is cut off.
    return {std::max(0, (width() - s.width()) / 2), std::max(0, (height() - s.height()) / 2)};
}

void BattleView::on_frame(const QRect& dirty) {
    if (names_shown_) {
        update();  // labels follow their units
    } else {
        update(dirty.translated(origin()));
    }
}

void BattleView::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QImage& img = host_.picture().view();
    const QPoint o = origin();
    const QRect target = QRect(o, img.size());
    const QRect region = e->rect();
    // Outside the picture: the frame's own dark colour.
    if (!target.contains(region)) p.fillRect(region, QColor(16, 16, 24));
    const QRect part = region.intersected(target);
    // Translating by -o turns the widget rectangle into the source rectangle inside the image.
    if (!part.isEmpty()) p.drawImage(part.topLeft(), img, part.translated(-o));
    if (names_shown_) {
        QFont f = font();
        f.setPointSizeF(7.5);
        p.setFont(f);
        const auto& names = host_.name_labels();
        // Slot 0 is skipped; units are numbered from 1 to kMaxUnits.
        for (int s = 1; s <= kMaxUnits; ++s) {
            const NameLabel& n = names[static_cast<size_t>(s)];
            if (!n.visible || n.text.isEmpty()) continue;
            // The label's point is the text's top in picture coordinates; adding the ascent makes
            // it the baseline that drawText expects.
            const QPoint at = o + QPoint(n.px, n.py + p.fontMetrics().ascent());
            p.setPen(QColor(0, 0, 0));
            p.drawText(at + QPoint(1, 1), n.text);
            p.setPen(QColor(255, 255, 160));
            p.drawText(at, n.text);
        }
    }
}

void BattleView::keyPressEvent(QKeyEvent* e) {
    // Every key on the battle picture beeps; Escape stops the battle.
    host_.beep();
    if (e->key() == Qt::Key_Escape) b_.battle_active = 0;
    e->accept();
}

// Taking focus on a click lets keyPressEvent receive keys.
void BattleView::mousePressEvent(QMouseEvent*) { setFocus(); }

}  // namespace zentak::ui
