/*
 * Keeps an off-screen picture of the whole arena, kArenaW by kArenaH cells at the current tile
 * size, and paints the widget only from it. set_tiles makes a fresh black picture and resizes the
 * widget to match. draw_cell and draw_grid stamp tiles into the picture and schedule a repaint of
 * just the changed rectangles, which paintEvent then copies out. Mouse events are passed on
 * unchanged as signals in widget coordinates, and the listener decides what they mean.
 */
#include "ui/mapeditor/map_canvas.h"

#include <QMouseEvent>
#include <QPainter>

#include "arena/map_editor.h"

namespace zentak::ui {

MapCanvas::MapCanvas(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);  // moves without a button hide the options panel
    // paintEvent fills every exposed pixel from the picture, so Qt can skip erasing the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    // Default tiles give the widget a real size before any map is loaded.
    set_tiles(MapTiles());
}

void MapCanvas::set_tiles(const MapTiles& tiles) {
    tiles_ = tiles;
    const QSize c = tiles_.cell();
    // A new picture is always blank, so after changing tiles the caller must draw the grid again.
    picture_ = QImage(c.width() * kArenaW, c.height() * kArenaH, QImage::Format_RGB32);
    picture_.fill(QColor(0, 0, 0));
    setFixedSize(picture_.size());
    update();
}

void MapCanvas::draw_cell(int x, int y, char letter) {
    const QSize c = tiles_.cell();
    const QRect r(x * c.width(), y * c.height(), c.width(), c.height());
    QPainter p(&picture_);
    p.drawImage(r.topLeft(), tiles_.tile(letter));
    // Numbered pods carry their number, so a map maker can tell them apart.
    if (int slot = fixed_start_slot(letter); slot != 0) {
        QFont f = font();
        // Cell height minus four, but never under 7 pixels; for example, 20-pixel cells give a
        // 16-pixel number.
        f.setPixelSize(std::max(7, c.height() - 4));
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(0, 0, 0));
        // A black copy one pixel down and right under the white number keeps it readable on light
        // and dark tiles.
        p.drawText(r.translated(1, 1), Qt::AlignCenter, QString::number(slot));
        p.setPen(QColor(255, 255, 255));
        p.drawText(r, Qt::AlignCenter, QString::number(slot));
    }
    update(r);
}

void MapCanvas::draw_grid(const EditGrid& g) {
    for (int y = 0; y < kArenaH; ++y)
        for (int x = 0; x < kArenaW; ++x) draw_cell(x, y, g.at(x, y));
}

void MapCanvas::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.drawImage(e->rect().topLeft(), picture_, e->rect());
}

void MapCanvas::mouseMoveEvent(QMouseEvent* e) { emit pointerMoved(e->position().toPoint(), e->buttons()); }

void MapCanvas::mousePressEvent(QMouseEvent* e) { emit pressed(e->position().toPoint(), e->button()); }

void MapCanvas::mouseReleaseEvent(QMouseEvent* e) { emit released(e->position().toPoint(), e->button()); }

}  // namespace zentak::ui
