#pragma once
// The map editor's canvas: the map drawn tile by tile in a picture of its
// own. It only draws and reports the mouse; the editor window decides.
#include <QImage>
#include <QWidget>

#include "ui/mapeditor/map_tiles.h"

namespace zentak {
class EditGrid;
}

namespace zentak::ui {

class MapCanvas : public QWidget {
    Q_OBJECT
public:
    explicit MapCanvas(QWidget* parent = nullptr);

    void set_tiles(const MapTiles& tiles);
    const MapTiles& tiles() const { return tiles_; }
    // Draws one cell's tile at (x * cell width, y * cell height).
    void draw_cell(int x, int y, char letter);
    void draw_grid(const EditGrid& g);
    const QImage& picture() const { return picture_; }
    QSize sizeHint() const override { return picture_.size(); }

signals:
    void pointerMoved(QPoint at, Qt::MouseButtons buttons);
    void pressed(QPoint at, Qt::MouseButton button);
    void released(QPoint at, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    MapTiles tiles_;
    QImage picture_;
};

}  // namespace zentak::ui
