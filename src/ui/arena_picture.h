#pragma once
// The battle picture in memory: the visible arena picture, its clean
// backdrop and the sprite banks. Sprites are composed pixel by pixel with the
// colour key left transparent, so the picture after each click is exactly
// what drawing every sprite in order gives; the widget only copies it.
#include <QImage>
#include <QRect>
#include <QString>
#include <array>

namespace zentak::ui {

enum class SpriteBank { Setup, Battle };

// Resource number of a drawing id in a bank for the small window size
// ("800x600" adds 100, "1024x768" adds 200); 0 when the id has no picture.
int sprite_resource(SpriteBank bank, int id);
// Three cells wide and high (self destruct, large explosion, rings, node).
bool three_cell_sprite(SpriteBank bank, int id);
// The picture file of a resource number in the program folder, or an empty
// string when none exists.
QString resource_file(const QString& home, int resource);
// A resource picture, or a plain stand-in of `fallback_size` when missing.
QImage load_resource(const QString& home, int resource, QSize fallback_size);

// Cell size in pixels of a window size 1..3.
QSize cell_size(int view_size);
// Size of the arena picture that gives that cell size.
QSize arena_size(int view_size);

class ArenaPicture {
public:
    ArenaPicture();

    void set_home(const QString& home) { home_ = home; }

    // The background; a stand-in pattern when the file cannot be read.
    bool load_backdrop(const QString& path);
    void load_bank(SpriteBank bank, int view_size);
    void draw_sprite(int id, int px, int py, int pw, int ph);
    void draw_node(int px, int py, int pw, int ph);
    void restore_rect(int x, int y, int w, int h);
    void picture_to_backdrop();
    // Puts a saved part of the picture back where it was taken.
    void put_image(const QImage& part, QPoint at);
    // Clears both pictures to black (the summary clears the battle pictures).
    void clear();

    const QImage& view() const { return view_; }
    const QImage& backdrop() const { return backdrop_; }
    QRgb transparent_color() const { return key_; }
    SpriteBank bank() const { return bank_; }
    int view_size() const { return view_size_; }
    const QImage& sprite(int id) const { return sprites_[static_cast<size_t>(id)]; }

    // Area changed since the last take_dirty().
    QRect take_dirty() {
        QRect d = dirty_;
        dirty_ = QRect();
        return d;
    }
    bool dirty() const { return !dirty_.isNull(); }

private:
    void blit(const QImage& sprite, QImage& dest, int px, int py, int pw, int ph);
    void mark(const QRect& r) { dirty_ |= r.intersected(view_.rect()); }

    QString home_;
    QImage view_, backdrop_;
    QImage node_;
    std::array<QImage, 100> sprites_;
    SpriteBank bank_ = SpriteBank::Setup;
    int view_size_ = 1;
    QRgb key_ = 0xff000000;
    bool stand_in_backdrop_ = true;
    QRect dirty_;
};

}  // namespace zentak::ui
