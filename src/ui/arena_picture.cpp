#include "ui/arena_picture.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <cstring>

namespace zentak::ui {

namespace {

// id is the slot in sprites_ (every id in the tables is below its 100 slots); resource is the
// picture number for window size 1, which load_bank raises by 100 per size step.
struct BankEntry {
    int id;
    int resource;  // small window size
};

// Arena set-up's bank: floor, blocks, flag, shadow, node, pod, mine, wall.
constexpr BankEntry kSetupBank[] = {
    {2, 87}, {3, 5}, {4, 4}, {5, 8}, {6, 9}, {7, 7}, {8, 6}, {9, 16}, {11, 40}, {16, 93},
    {19, 21}, {21, 24}, {22, 25}, {23, 23}, {24, 26}, {25, 22},
};

// The battle's bank: units in their poses, scans, shots, missiles, blasts.
constexpr BankEntry kBattleBank[] = {
    {22, 3},  {23, 31}, {24, 27}, {25, 32}, {2, 28},  {3, 29},  {4, 30},  {5, 2},
    {32, 41}, {33, 42}, {34, 43}, {35, 44}, {39, 51}, {40, 52}, {41, 53}, {42, 54},
    {38, 94}, {43, 95}, {44, 96}, {45, 97}, {6, 34},  {7, 33},  {8, 35},  {9, 10},
    {19, 36}, {49, 91}, {10, 15}, {12, 11}, {13, 12}, {14, 13}, {15, 14}, {30, 1},
    {48, 90}, {26, 17}, {27, 18}, {28, 19}, {29, 20}, {47, 89}, {50, 86}, {51, 22},
    {52, 16}, {16, 98}, {20, 99}, {36, 92},
};

// The same number as the node's entry in the set-up bank, so the battle bank can load the node
// picture on its own.
constexpr int kNodeResource = 93;
constexpr int kFloorResource = 87;

QColor stand_in_colour(SpriteBank bank, int id) {
    if (bank == SpriteBank::Setup) {
        switch (id) {
            case 9: return QColor(220, 30, 30);     // flag
            case 11: return QColor(20, 20, 20);     // shadow
            case 16: return QColor(240, 200, 40);   // node
            case 19: return QColor(90, 160, 230);   // pod
            case 24: return QColor(110, 110, 120);  // wall
            case 25: return QColor(90, 90, 90);     // mine
            default: return QColor(150, 140, 120);  // blocks
        }
    }
    // Battle-bank ids in these ranges all get the unit green.
    if ((id >= 2 && id <= 5) || (id >= 22 && id <= 25) || (id >= 38 && id <= 45) || (id >= 32 && id <= 35))
        return QColor(80, 200, 90);  // units
    switch (id) {
        case 16: return QColor(230, 30, 30);   // marked unit's pennant
        case 20: return QColor(40, 220, 60);   // queen's pennant
        case 36: return QColor(255, 120, 0);   // overheat
        case 51: return QColor(90, 90, 90);    // mine
        case 52: return QColor(220, 30, 30);   // memorial flag
        case 50: return QColor(200, 200, 60);  // grenade
        default: return QColor(255, 170, 40);  // scans, shots, blasts, missiles
    }
}

// A plain picture for a sprite whose file is missing: the key colour with a
// simple shape, so a battle stays watchable without the picture files.
QImage stand_in(SpriteBank bank, int id, QSize size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(0, 0, 0));
    if (bank == SpriteBank::Setup && id == 2) return img;  // empty floor is the key itself
    QPainter p(&img);
    // Without antialiasing no edge pixel is blended, so no near-black fringe survives the exact
    // colour-key test in blit.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor c = stand_in_colour(bank, id);
    // The shape is inset one pixel from each edge of the cell.
    const QRectF r(1, 1, size.width() - 2, size.height() - 2);
    const bool unit = bank == SpriteBank::Battle &&
                      ((id >= 2 && id <= 5) || (id >= 22 && id <= 25) || (id >= 32 && id <= 45));
    if (unit) {
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
        // These ids also get a blue outer ring.
        if (id >= 32 && id <= 42) {  // shield up
            p.setBrush(Qt::NoBrush);
            p.setPen(QColor(120, 180, 255));
            p.drawEllipse(r);
        }
    } else if (bank == SpriteBank::Setup && id == 9) {
        p.setPen(QColor(200, 200, 200));
        // A grey pole at x 2 with the flag's cloth filling the top-left quarter beside it.
        p.drawLine(2, 1, 2, size.height() - 2);
        p.fillRect(QRect(3, 1, size.width() / 2, size.height() / 2), c);
    } else if ((bank == SpriteBank::Battle && (id == 16 || id == 20 || id == 52))) {
        p.fillRect(QRect(1, 0, size.width() / 2, size.height() / 3), c);
    } else if (bank == SpriteBank::Setup && id == 16) {
        p.setPen(QPen(c, 2));
        p.drawEllipse(r.adjusted(2, 2, -2, -2));
        // Two rings, the inner one inset by a third of the size on each side, so a three-cell node
        // shows a ring inside a ring.
        p.drawEllipse(r.adjusted(size.width() / 3.0, size.height() / 3.0, -size.width() / 3.0, -size.height() / 3.0));
    } else if ((bank == SpriteBank::Setup && (id == 25 || id == 19)) || (bank == SpriteBank::Battle && (id == 51 || id == 50 || id == 19))) {
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        p.drawEllipse(r.adjusted(size.width() / 4.0, size.height() / 4.0, -size.width() / 4.0, -size.height() / 4.0));
    } else if (bank == SpriteBank::Battle && (id == 30 || id == 47 || id == 48 || id == 49 || id == 10)) {
        p.setPen(QPen(c, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
    } else if (bank == SpriteBank::Setup) {
        p.fillRect(r, c);
    } else {
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        // Any other battle sprite is a small square, the middle third of the cell.
        p.drawRect(r.adjusted(size.width() / 3.0, size.height() / 3.0, -size.width() / 3.0, -size.height() / 3.0));
    }
    return img;
}

// A background in the spirit of "Blue Coblestone" for a missing picture.
QImage stand_in_backdrop(QSize size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(28, 40, 70));
    QPainter p(&img);
    p.setPen(QColor(38, 54, 92));
    // Bricks 12 by 8 pixels, every other row shifted by 6 so the joints alternate: the row at y 0
    // starts at x 0, the row at y 8 at x 6.
    for (int y = 0; y < size.height(); y += 8)
        for (int x = (y / 8) % 2 * 6; x < size.width(); x += 12) p.drawRect(x, y, 11, 7);
    return img;
}

}  // namespace

// Linear search of the bank's table; the first entry with the id wins.
int sprite_resource(SpriteBank bank, int id) {
    if (bank == SpriteBank::Setup) {
        for (const BankEntry& e : kSetupBank)
            if (e.id == id) return e.resource;
    } else {
        for (const BankEntry& e : kBattleBank)
            if (e.id == id) return e.resource;
    }
    return 0;
}

bool three_cell_sprite(SpriteBank bank, int id) {
    if (bank == SpriteBank::Setup) return id == 16;
    return id == 30 || id == 47 || id == 48 || id == 49;
}

QString resource_file(const QString& home, int resource) {
    // Tried in order: zero-padded bmp, plain bmp, zero-padded png; for resource 5 that is
    // res_0005.bmp, res_5.bmp, then res_0005.png.
    const QString names[] = {
        QStringLiteral("sprites/res_%1.bmp").arg(resource, 4, 10, QLatin1Char('0')),
        QStringLiteral("sprites/res_%1.bmp").arg(resource),
        QStringLiteral("sprites/res_%1.png").arg(resource, 4, 10, QLatin1Char('0')),
    };
    for (const QString& n : names) {
        QString path = QDir(home).filePath(n);
        if (QFileInfo::exists(path)) return path;
    }
    return {};
}

QImage load_resource(const QString& home, int resource, QSize fallback_size) {
    QString file = resource_file(home, resource);
    QImage img;
    // The image stays null when no file exists or the file cannot be read, and the black fallback
    // takes its place.
    if (!file.isEmpty()) img.load(file);
    if (img.isNull()) {
        img = QImage(fallback_size, QImage::Format_RGB32);
        img.fill(QColor(0, 0, 0));
    }
    // Always RGB32, so callers can read its pixels as QRgb.
    return img.convertToFormat(QImage::Format_RGB32);
}

QSize cell_size(int view_size) {
    switch (view_size) {
        case 2: return {17, 15};
        case 3: return {22, 21};
        default: return {13, 12};
    }
}

QSize arena_size(int view_size) {
    // cell width = (picture width + 1) / 45, cell height = (picture height - 9) / 32
    QSize c = cell_size(view_size);
    // Window size 1 gives 13*45-1 = 584 by 12*32+9 = 393; the formula above turns these back into
    // 13 and 12.
    return {c.width() * 45 - 1, c.height() * 32 + 9};
}

ArenaPicture::ArenaPicture() {
    view_ = stand_in_backdrop(arena_size(1));
    backdrop_ = view_;
}

bool ArenaPicture::load_backdrop(const QString& path) {
    QImage img;
    if (!path.isEmpty()) img.load(path);
    const bool ok = !img.isNull();
    if (ok) {
        img = img.convertToFormat(QImage::Format_RGB32);
    } else {
        img = stand_in_backdrop(arena_size(view_size_));
    }
    // Remembered so load_bank can redraw the pattern at a new window size; a backdrop read from a
    // file is kept as it is.
    stand_in_backdrop_ = !ok;
    view_ = img;
    backdrop_ = img;
    dirty_ = view_.rect();
    return ok;
}

void ArenaPicture::load_bank(SpriteBank bank, int view_size) {
    // Sizes outside 1..3 fall back to 1.
    if (view_size < 1 || view_size > 3) view_size = 1;
    if (stand_in_backdrop_ && view_size != view_size_) {
        view_ = stand_in_backdrop(arena_size(view_size));
        backdrop_ = view_;
        dirty_ = view_.rect();
    }
    bank_ = bank;
    view_size_ = view_size;
    // Window size 2 adds 100 and size 3 adds 200, so floor resource 87 becomes 187 or 287.
    const int add = (view_size - 1) * 100;
    const QSize cell = cell_size(view_size);
    // Emptied first, so ids the new bank lacks stay null and draw_sprite skips them.
    for (QImage& s : sprites_) s = QImage();
    auto load = [&](int id, int resource) {
        const QSize size = three_cell_sprite(bank, id) ? cell * 3 : cell;
        QString file = resource_file(home_, resource + add);
        QImage img;
        if (!file.isEmpty()) img.load(file);
        sprites_[static_cast<size_t>(id)] =
            img.isNull() ? stand_in(bank, id, size) : img.convertToFormat(QImage::Format_RGB32);
    };
    if (bank == SpriteBank::Setup) {
        for (const BankEntry& e : kSetupBank) load(e.id, e.resource);
        // The node is kept apart because the battle bank's own id 16 is a pennant, not the node.
        node_ = sprites_[16];
        const QImage& floor = sprites_[2];
        // The colour key is the set-up floor's pixel (1,1); a floor smaller than 2 by 2 gives
        // black.
        key_ = floor.width() > 1 && floor.height() > 1 ? floor.pixel(1, 1) : qRgb(0, 0, 0);
    } else {
        for (const BankEntry& e : kBattleBank) load(e.id, e.resource);
        // Only when no set-up bank was loaded before is the node read straight from its resource.
        if (node_.isNull()) {
            QString file = resource_file(home_, kNodeResource + add);
            if (!file.isEmpty()) node_.load(file);
            if (node_.isNull()) node_ = stand_in(SpriteBank::Setup, 16, cell * 3);
            node_ = node_.convertToFormat(QImage::Format_RGB32);
        }
    }
    (void)kFloorResource;
}

void ArenaPicture::blit(const QImage& sprite, QImage& dest, int px, int py, int pw, int ph) {
    if (sprite.isNull()) return;
    // The sprite keeps its own size from its top-left corner, clipped to
    // pw x ph and to the picture.
    const int w = std::min(sprite.width(), pw);
    const int h = std::min(sprite.height(), ph);
    // x0 and y0 skip the columns and rows left of or above the picture, x1 and y1 stop at its
    // right and bottom; a 13-pixel sprite at px -3 draws columns 3..12.
    const int x0 = std::max(0, -px), y0 = std::max(0, -py);
    const int x1 = std::min(w, dest.width() - px), y1 = std::min(h, dest.height() - py);
    if (x0 >= x1 || y0 >= y1) return;
    const QRgb key = key_;
    for (int sy = y0; sy < y1; ++sy) {
        const QRgb* src = reinterpret_cast<const QRgb*>(sprite.constScanLine(sy));
        QRgb* dst = reinterpret_cast<QRgb*>(dest.scanLine(py + sy)) + px;
        for (int sx = x0; sx < x1; ++sx)
            if (src[sx] != key) dst[sx] = src[sx];
    }
}

void ArenaPicture::draw_sprite(int id, int px, int py, int pw, int ph) {
    // Ids outside the 100 slots are ignored.
    if (id < 0 || id >= static_cast<int>(sprites_.size())) return;
    const QImage& s = sprites_[static_cast<size_t>(id)];
    if (s.isNull()) return;
    blit(s, view_, px, py, pw, ph);
    mark(QRect(px, py, std::min(s.width(), pw), std::min(s.height(), ph)));
}

void ArenaPicture::draw_node(int px, int py, int pw, int ph) {
    // The node goes into the backdrop as well, so restore_rect never wipes it from the view.
    blit(node_, backdrop_, px, py, pw, ph);
    blit(node_, view_, px, py, pw, ph);
    mark(QRect(px, py, std::min(node_.width(), pw), std::min(node_.height(), ph)));
}

void ArenaPicture::restore_rect(int x, int y, int w, int h) {
    // Clipped to both pictures, so different sizes cannot read or write past either.
    QRect r = QRect(x, y, w, h).intersected(view_.rect()).intersected(backdrop_.rect());
    if (r.isEmpty()) return;
    const size_t bytes = static_cast<size_t>(r.width()) * sizeof(QRgb);
    // Both pictures are RGB32, so each row is copied whole.
    for (int row = r.top(); row <= r.bottom(); ++row) {
        const QRgb* src = reinterpret_cast<const QRgb*>(backdrop_.constScanLine(row)) + r.left();
        QRgb* dst = reinterpret_cast<QRgb*>(view_.scanLine(row)) + r.left();
        std::memcpy(dst, src, bytes);
    }
    mark(r);
}

void ArenaPicture::put_image(const QImage& part, QPoint at) {
    QPainter p(&view_);
    // Source mode copies the part's pixels exactly, without blending or the colour key.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(at, part);
    p.end();
    mark(QRect(at, part.size()));
}

// What is drawn so far becomes the clean backdrop, so later restores bring it back instead of the
// bare background.
void ArenaPicture::picture_to_backdrop() { backdrop_ = view_.copy(); }

void ArenaPicture::clear() {
    // The whole picture is marked changed, so the widget redraws all of it.
    view_.fill(QColor(0, 0, 0));
    backdrop_.fill(QColor(0, 0, 0));
    dirty_ = view_.rect();
}

}  // namespace zentak::ui
