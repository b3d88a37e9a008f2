#pragma once
// The look shared by the screens: fonts and the style sheet.
#include <QFont>
#include <QString>
#include <QSize>

class QGroupBox;

namespace zentak::ui {

// The fixed-width font of the text views (summary, watch, load list).
QFont fixed_font(double point_size = 8.5);
// The main window's style sheet.
QString style_sheet();
// The game's widget style under the style sheet: check boxes with a tick
// (a style sheet can only fill the box). Installed once for the whole
// application; later calls do nothing.
void install_game_style();
// Keeps a group box at least as wide as its title, which the style sheet
// draws bold (the box's own size hint measures it in the plain font).
void fit_title(QGroupBox* box);
// The main window for a window size 1..3 ("640x480", "800x600", "1024x768").
QSize main_window_size(int view_size);

}  // namespace zentak::ui
