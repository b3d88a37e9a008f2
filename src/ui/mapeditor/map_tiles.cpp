#include "ui/mapeditor/map_tiles.h"

#include <QPainter>

#include "arena/map_file.h"
#include "ui/arena_picture.h"

namespace zentak::ui {

namespace {
struct PaletteEntry {
    char letter;
    int resource;  // small window size; +100 and +200 for the larger ones
};
// The palette's letters and the sprite each shows (the battle's pictures).
constexpr PaletteEntry kPalette[] = {
    {'H', 5}, {'V', 4}, {'1', 8}, {'2', 9}, {'3', 7}, {'4', 6}, {'5', 24}, {'6', 25},
    {'7', 23}, {'8', 26}, {'F', 16}, {'9', 22}, {'Z', 21},
};
constexpr int kFloor = 87, kGridFloor = 88;

// The pod letter a start letter is drawn with.
char tile_letter(char letter) { return is_start_letter(letter) ? 'Z' : letter; }
}  // namespace

int palette_resource(char letter, GridLines grid) {
    if (letter == '0') return grid == GridLines::Shown ? kGridFloor : kFloor;
    for (const PaletteEntry& e : kPalette)
        if (e.letter == tile_letter(letter)) return e.resource;
    return 0;
}

MapTiles::MapTiles(const QString& home, int view_size, GridLines grid)
    : cell_(cell_size(view_size)), view_size_(view_size), grid_(grid) {
    const int add = (view_size - 1) * 100;
    floor_ = load_resource(home, palette_resource('0', grid) + add, cell_);
    // The colour key of every sprite: pixel (1, 1) of the plain floor.
    const QImage plain = load_resource(home, kFloor + add, cell_);
    const QRgb key = plain.width() > 1 && plain.height() > 1 ? plain.pixel(1, 1) : qRgb(0, 0, 0);
    sprites_['0'] = floor_;
    tiles_['0'] = floor_;
    for (const PaletteEntry& e : kPalette) {
        QImage s = load_resource(home, e.resource + add, cell_);
        if (resource_file(home, e.resource + add).isEmpty()) {
            // A missing picture: a plain mark in the letter's colour.
            s.fill(QColor(0, 0, 0));
            QPainter p(&s);
            p.fillRect(QRect(2, 2, cell_.width() - 4, cell_.height() - 4),
                       e.letter == 'F' ? QColor(220, 30, 30) : e.letter == '9' ? QColor(90, 90, 90)
                       : e.letter == 'Z' ? QColor(90, 160, 230) : QColor(150, 140, 120));
        }
        sprites_[e.letter] = s;
        QImage t = floor_.copy();
        for (int y = 0; y < std::min(s.height(), t.height()); ++y)
            for (int x = 0; x < std::min(s.width(), t.width()); ++x)
                if (s.pixel(x, y) != key) t.setPixel(x, y, s.pixel(x, y));
        tiles_[e.letter] = t;
    }
}

const QImage& MapTiles::tile(char letter) const {
    auto it = tiles_.find(tile_letter(letter));
    return it == tiles_.end() ? floor_ : it->second;
}

const QImage& MapTiles::sprite(char letter) const {
    auto it = sprites_.find(tile_letter(letter));
    return it == sprites_.end() ? floor_ : it->second;
}

}  // namespace zentak::ui
