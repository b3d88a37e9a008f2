/*
 * Gives the Qt screens their shared look. It provides a fixed-pitch font helper and one dark
 * application style sheet whose #name rules style widgets by object name. A Fusion-based proxy
 * style draws its own check box indicator and is installed at most once. Group boxes get a minimum
 * width from their bold title, and the main window size is chosen from the view size setting.
 */
#include "ui/screen_style.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStringList>
#include <QStyleOption>

namespace zentak::ui {

QFont fixed_font(double point_size) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The named family is tried first, then the system's fixed font.
    f.setFamilies(QStringList{QStringLiteral("DejaVu Sans Mono"), f.family()});
    // Without either family, still a fixed-pitch face: columns of the
    // summary and the load list depend on it.
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    // Only the size comes from the caller; family and pitch are the same for every call.
    f.setPointSizeF(point_size);
    return f;
}

QString style_sheet() {
    // A #name selector matches a widget's objectName, so a QPushButton named startButton gets the
    // green look and loses it when disabled.
    return QStringLiteral(R"(
QWidget { background: #1b2230; color: #dfe6f0; font-size: 8pt; }
QGroupBox { border: 1px solid #3d4e6a; border-radius: 3px; margin-top: 8px; padding-top: 2px; }
QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 3px; color: #9fc2ff; font-weight: bold; }
QPushButton { background: #2c3a52; border: 1px solid #4d6590; border-radius: 3px; padding: 2px 6px; }
QPushButton:hover { background: #36496a; }
QPushButton:pressed { background: #22304a; }
QPushButton:disabled { color: #6b7688; border-color: #39465c; }
QPushButton#startButton { background: #2f6b3a; border-color: #59a867; font-weight: bold; }
QPushButton#startButton:disabled { background: #2a3a2e; color: #6b7f6e; }
QPushButton#summaryButton { background: #6b5a1f; border-color: #d2b04a; font-weight: bold; padding: 6px 12px; }
QLineEdit, QPlainTextEdit, QListWidget, QComboBox, QSpinBox {
    background: #0f141d; border: 1px solid #3d4e6a; selection-background-color: #3c6fb4; }
QListWidget::item:selected { background: #3c6fb4; color: white; }
QProgressBar { background: #0f141d; border: 1px solid #3d4e6a; height: 10px; }
QProgressBar::chunk { background: #4fa3e0; }
QLabel#panelTitle { color: #9fc2ff; font-size: 11pt; font-weight: bold; }
QLabel#loadHeading { color: #ffd66b; font-size: 10pt; font-weight: bold; }
QLabel#screenTitle { color: #9fc2ff; font-size: 10pt; font-weight: bold; }
QWidget#debugBox { background: rgba(0, 0, 0, 170); border: 1px solid #4d6590; }
QWidget#debugBox QLabel { background: transparent; color: #b6ffb6; }
QToolButton { border: none; background: transparent; }
QToolTip { background: #ffffe0; color: black; border: 1px solid black; }
QCheckBox, QRadioButton { spacing: 4px; }
QRadioButton::indicator { width: 10px; height: 10px; border: 1px solid #8fa6c8; background: #0f141d; border-radius: 6px; }
QRadioButton::indicator:checked {
    background: qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5,
                                stop: 0 #9fc2ff, stop: 0.55 #9fc2ff, stop: 0.65 #0f141d); }
QRadioButton::indicator:disabled { border-color: #4a5568; }
QSlider::groove:horizontal { height: 4px; background: #3d4e6a; }
QSlider::handle:horizontal { width: 10px; margin: -5px 0; background: #9fc2ff; border-radius: 2px; }
)");
}

namespace {
// Draws the check box indicator: the dark box of the screens and, when
// ticked, a tick a player can see at a glance.
class GameStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const override {
        // Every other element is drawn by the Fusion base style.
        if (pe != PE_IndicatorCheckBox) {
            QProxyStyle::drawPrimitive(pe, opt, p, w);
            return;
        }
        const bool enabled = opt->state & State_Enabled;
        // The half-pixel inset puts the 1-pixel antialiased border on whole pixels instead of
        // blurring it across two.
        const QRectF box = QRectF(opt->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(enabled ? QColor(0x8f, 0xa6, 0xc8) : QColor(0x4a, 0x55, 0x68), 1));
        p->setBrush(QColor(0x0f, 0x14, 0x1d));
        p->drawRect(box);
        // A partly checked box shows the same tick as a checked one.
        if (opt->state & (State_On | State_NoChange)) {
            QPen tick(enabled ? QColor(0x9f, 0xc2, 0xff) : QColor(0x6b, 0x76, 0x88), 2);
            tick.setCapStyle(Qt::RoundCap);
            tick.setJoinStyle(Qt::RoundJoin);
            p->setPen(tick);
            const qreal x = box.x(), y = box.y(), w = box.width(), h = box.height();
            // The tick's corners are fractions of the box, so it scales with the 12-pixel
            // indicator.
            const QPointF points[] = {{x + w * 0.2, y + h * 0.5}, {x + w * 0.42, y + h * 0.75}, {x + w * 0.8, y + h * 0.25}};
            p->drawPolyline(points, 3);
        }
        p->restore();
    }
    int pixelMetric(PixelMetric m, const QStyleOption* opt, const QWidget* w) const override {
        // These metrics size check box indicators only; radio buttons take their size from the
        // style sheet.
        if (m == PM_IndicatorWidth || m == PM_IndicatorHeight) return 12;
        return QProxyStyle::pixelMetric(m, opt, w);
    }
};
}  // namespace

void install_game_style() {
    // Repeated calls keep the style already installed.
    if (dynamic_cast<GameStyle*>(QApplication::style())) return;
    // QApplication takes ownership of the new style.
    QApplication::setStyle(new GameStyle(QStringLiteral("Fusion")));
}

void fit_title(QGroupBox* box) {
    QFont bold = box->font();
    // The sheet draws group box titles bold, so the title is measured in the bold font.
    bold.setBold(true);
    // The title's left offset and padding, and the frame on both sides.
    box->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(box->title()) + 16);
}

QSize main_window_size(int view_size) {
    // 9495 x 7215, 12120 x 8700 and 15135 x 11075 twips, 15 twips a pixel.
    switch (view_size) {
        case 2: return {808, 580};
        case 3: return {1009, 738};
        // Any value other than 2 or 3, such as 0 or 1, gets the smallest size.
        default: return {633, 481};
    }
}

}  // namespace zentak::ui
