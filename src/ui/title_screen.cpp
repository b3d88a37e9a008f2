/*
 * Builds the title screen: a picture that fills the whole widget, with a row of three two-state
 * picture buttons whose clicks are passed on as the screen's own signals. Each picture comes from
 * a resource file when resource_file finds one under the home folder. Otherwise it is painted in
 * code at the same size, so the layout is the same whichever source was used. PictureButton takes
 * its size from its up picture and draws the pressed picture while held down. TitleScreen scales
 * its picture to whatever size the widget has.
 */
#include "ui/title_screen.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/arena_picture.h"

namespace zentak::ui {

namespace {
constexpr int kTitleResource = 400;
// The picture buttons: battle setup, editor, exit; up and pressed.
constexpr int kButtonResources[3][2] = {{410, 411}, {412, 413}, {414, 415}};
// Both painted and loaded button pictures are made at this size, and PictureButton fixes its own
// size to it.
const QSize kButtonSize(150, 46);

// Paints a rounded gradient button with its caption. The pressed version runs the gradient the
// other way, dark at the top and lighter below, and shifts the text one pixel down and right so
// the button looks pushed in.
QImage stand_in_button(const QString& caption, bool down) {
    QImage img(kButtonSize, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, kButtonSize.height());
    g.setColorAt(0, down ? QColor(30, 50, 80) : QColor(70, 110, 170));
    g.setColorAt(1, down ? QColor(50, 80, 130) : QColor(25, 40, 70));
    p.setBrush(g);
    p.setPen(QPen(QColor(150, 190, 255), 1.5));
    p.drawRoundedRect(QRectF(1, 1, kButtonSize.width() - 2, kButtonSize.height() - 2), 8, 8);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(11);
    f.setBold(true);
    p.setFont(f);
    // A translucent black copy of the caption, one pixel further down and right than the real
    // text, serves as its shadow.
    p.setPen(QColor(0, 0, 0, 160));
    const QRect r = img.rect().translated(down ? 2 : 1, down ? 2 : 1);
    p.drawText(r, Qt::AlignCenter, caption);
    p.setPen(QColor(235, 240, 255));
    p.drawText(img.rect().translated(down ? 1 : 0, down ? 1 : 0), Qt::AlignCenter, caption);
    return img;
}

// A resource file, when found, is used instead of the painted button; caption and down matter only
// for the painted one.
QImage button_picture(const QString& home, int resource, const QString& caption, bool down) {
    if (!resource_file(home, resource).isEmpty()) return load_resource(home, resource, kButtonSize);
    return stand_in_button(caption, down);
}

QImage stand_in_title() {
    QImage img(633, 481, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0, QColor(8, 12, 30));
    g.setColorAt(1, QColor(30, 46, 80));
    p.fillRect(img.rect(), g);
    // The generator starts from a fixed seed, so the 180 stars land in the same places on every
    // run. Each star takes two generator steps: one for x across the full 633-pixel width, one for
    // y within the top 300 rows. The second step also sets its alpha, 80 + x % 160, which runs
    // from 80 to 239.
    uint32_t x = 12345u;
    for (int i = 0; i < 180; ++i) {  // stars
        x = x * 1103515245u + 12345u;
        const int sx = static_cast<int>((x >> 8) % 633u);
        x = x * 1103515245u + 12345u;
        const int sy = static_cast<int>((x >> 8) % 300u);
        p.setPen(QColor(200, 210, 255, 80 + static_cast<int>(x % 160u)));
        p.drawPoint(sx, sy);
    }
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(48);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 8);
    p.setFont(f);
    // Black text offset by 3 pixels is drawn first so it shows as a shadow under the gold title.
    p.setPen(QColor(0, 0, 0));
    p.drawText(QRect(3, 63, img.width(), 120), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("ZENTAK"));
    p.setPen(QColor(255, 200, 70));
    p.drawText(QRect(0, 60, img.width(), 120), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("ZENTAK"));
    f.setPointSize(12);
    f.setBold(false);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(f);
    p.setPen(QColor(170, 200, 255));
    p.drawText(QRect(0, 170, img.width(), 30), Qt::AlignHCenter, QStringLiteral("Program your Vorkins. Send them to battle."));
    return img;
}
}  // namespace

PictureButton::PictureButton(const QImage& up, const QImage& down, QWidget* parent)
    : QAbstractButton(parent), up_(up), down_(down) {
    // The button stays at the up picture's size, and paintEvent draws both pictures at the origin
    // without scaling, so the pressed picture must match that size.
    setFixedSize(up_.size());
    setCursor(Qt::PointingHandCursor);
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, isDown() ? down_ : up_);
}

TitleScreen::TitleScreen(const QString& home, QWidget* parent) : QWidget(parent) {
    title_ = resource_file(home, kTitleResource).isEmpty() ? stand_in_title()
                                                            : load_resource(home, kTitleResource, {633, 481});
    const QString captions[3] = {QStringLiteral("Battle"), QStringLiteral("A.I. Editor"), QStringLiteral("Exit")};
    PictureButton* buttons[3];
    for (int i = 0; i < 3; ++i)
        buttons[i] = new PictureButton(button_picture(home, kButtonResources[i][0], captions[i], false),
                                       button_picture(home, kButtonResources[i][1], captions[i], true), this);
    battle_ = buttons[0];
    editor_ = buttons[1];
    exit_ = buttons[2];
    battle_->setToolTip(QStringLiteral("Battle simulation setup screen."));
    editor_->setToolTip(QStringLiteral("Launch the Vorkin A.I. editor."));
    exit_->setToolTip(QStringLiteral("Exit Zentak."));
    // The battle button appears once the main window is active.
    battle_->setVisible(false);
    // The screen does no work on a click; it only re-emits each button's click as its own signal.
    connect(battle_, &QAbstractButton::clicked, this, &TitleScreen::battleSetupRequested);
    connect(editor_, &QAbstractButton::clicked, this, &TitleScreen::editorRequested);
    connect(exit_, &QAbstractButton::clicked, this, &TitleScreen::exitRequested);
    // The buttons stand in a row along the bottom edge, below the robots
    // of the title picture.
    auto* l = new QVBoxLayout(this);
    // The stretch above the row pushes the buttons to the bottom edge; the row's stretches on both
    // sides centre them.
    l->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (PictureButton* b : buttons) {
        row->addWidget(b);
        row->addSpacing(12);
    }
    row->addStretch();
    l->addLayout(row);
    l->addSpacing(4);
}

void TitleScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is stretched to the full widget rect without keeping its aspect ratio; smooth
    // transform keeps the scaled picture from looking blocky.
    p.drawImage(rect(), title_);
}

}  // namespace zentak::ui
