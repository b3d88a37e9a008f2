#pragma once
// The map editor's tiles: the battle's own sprites for one window size, the
// floor with or without grid lines, one picture per map letter.
#include <QImage>
#include <QSize>
#include <QString>
#include <map>

namespace zentak::ui {

enum class GridLines { Shown, Hidden };

class MapTiles {
public:
    MapTiles() = default;
    MapTiles(const QString& home, int view_size, GridLines grid);

    QSize cell() const { return cell_; }
    int view_size() const { return view_size_; }
    GridLines grid() const { return grid_; }
    // The tile of a map letter as the editor draws it: the floor, with the
    // object's sprite over it (its colour key left transparent). Letters the
    // editor does not know show the floor.
    const QImage& tile(char letter) const;
    // The palette's picture of a brush: the object's sprite alone.
    const QImage& sprite(char letter) const;

private:
    QSize cell_{13, 12};
    int view_size_ = 1;
    GridLines grid_ = GridLines::Hidden;
    std::map<char, QImage> sprites_, tiles_;
    QImage floor_;
};

// Sprite resource (small window size) of a palette letter, 0 for none.
int palette_resource(char letter, GridLines grid);

}  // namespace zentak::ui
