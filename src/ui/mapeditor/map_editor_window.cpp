/*
 * Runs the map editor window. Canvas mouse reports become strokes: each touched cell is gathered
 * in stroke_, and on release the stroke is pushed onto the undo stack as one StrokeCommand. Cell
 * edits go through put_cell, which keeps grid_ and the canvas picture in step. After each stroke,
 * undo or redo, the status line checks the grid's file text the way arena set-up reads it. The
 * options and unit-number panels float over the canvas inside frame_. leave() decides whether the
 * editor may close, asking about unsaved changes and refusing while a test battle runs.
 */
#include "ui/mapeditor/map_editor_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include "arena/map_check.h"
#include "engine/battle.h"
#include "ui/mapeditor/map_canvas.h"
#include "ui/mapeditor/test_battle_window.h"
#include "ui/qt_host.h"
#include "ui/qtext.h"
#include "ui/screen_style.h"
#include "util/files.h"

namespace zentak::ui {

namespace {

// The palette in its order: floor, blocks, flag, mine, landing pod.
constexpr char kPaletteLetters[] = {'0', 'H', 'V', '1', '2', '3', '4', '5', '6', '7', '8', 'F', '9', 'Z'};

// The name "Selected object" shows for a brush.
const char* brush_name(char letter) {
    if (letter == '0') return "Blank";
    if (letter == 'F') return "Flag";
    if (letter == '9') return "Mine";
    if (is_start_letter(letter)) return "Unit Start";
    return "Object";
}

// Scaling by a whole factor with FastTransformation keeps tile pixels sharp; factor 2 turns a
// 16×16 sprite into 32×32.
QPixmap enlarged(const QImage& img, int factor) {
    return QPixmap::fromImage(img.scaled(img.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

// One paint stroke (or a cleared map): the cells it changed, before and after.
class StrokeCommand : public QUndoCommand {
public:
    // One changed cell with the letter it held before the stroke and the letter it holds after.
    struct Cell {
        int x, y;
        char before, after;
    };
    // put writes one cell; the window passes put_cell, so undo and redo also repaint the canvas.
    StrokeCommand(std::vector<Cell> cells, std::function<void(int, int, char)> put, const QString& text)
        : QUndoCommand(text), cells_(std::move(cells)), put_(std::move(put)) {}
    // Runs in reverse order of redo, so the two are exact mirror images.
    void undo() override {
        for (auto it = cells_.rbegin(); it != cells_.rend(); ++it) put_(it->x, it->y, it->before);
    }
    void redo() override {
        for (const Cell& c : cells_) put_(c.x, c.y, c.after);
    }

private:
    std::vector<Cell> cells_;
    std::function<void(int, int, char)> put_;
};

}  // namespace

// Builds the window top to bottom: title, the canvas frame with its hidden panels, then the button
// bar, where the status line takes the spare width.
MapEditorWindow::MapEditorWindow(QtHost& host, Battle& b, QWidget* parent)
    : QWidget(parent, Qt::Window), host_(host), b_(b) {
    setObjectName(QStringLiteral("mapEditor"));
    history_ = new QUndoStack(this);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->setSpacing(3);
    auto* title = new QLabel(QStringLiteral("Map editor"), this);
    title->setObjectName(QStringLiteral("screenTitle"));
    l->addWidget(title);

    // The canvas with the two panels floating over it.
    frame_ = new QWidget(this);
    // frame_ has no layout, so the canvas stays at the origin and the panels, also children of
    // frame_, can be placed freely over it.
    canvas_ = new MapCanvas(frame_);
    canvas_->move(0, 0);
    connect(canvas_, &MapCanvas::pointerMoved, this, &MapEditorWindow::pointer_moved);
    connect(canvas_, &MapCanvas::pressed, this, &MapEditorWindow::pointer_pressed);
    connect(canvas_, &MapCanvas::released, this, &MapEditorWindow::pointer_released);
    l->addWidget(frame_, 0, Qt::AlignLeft | Qt::AlignTop);
    build_options();
    build_unit_panel();

    auto* bar = new QHBoxLayout;
    bar->setSpacing(4);
    auto* options = new QPushButton(QStringLiteral("Choose &object && file options"), this);
    connect(options, &QPushButton::clicked, this, &MapEditorWindow::show_options);
    auto* undo_btn = new QPushButton(QStringLiteral("&Undo"), this);
    auto* redo_btn = new QPushButton(QStringLiteral("&Redo"), this);
    undo_btn->setObjectName(QStringLiteral("undo"));
    redo_btn->setObjectName(QStringLiteral("redo"));
    undo_btn->setToolTip(QStringLiteral("Undo the last stroke (Ctrl+Z)"));
    redo_btn->setToolTip(QStringLiteral("Redo it (Ctrl+Shift+Z)"));
    connect(undo_btn, &QPushButton::clicked, this, &MapEditorWindow::undo);
    connect(redo_btn, &QPushButton::clicked, this, &MapEditorWindow::redo);
    // The buttons follow the stack's state; they start disabled because an empty stack sends no
    // change signal until something is pushed.
    connect(history_, &QUndoStack::canUndoChanged, undo_btn, &QPushButton::setEnabled);
    connect(history_, &QUndoStack::canRedoChanged, redo_btn, &QPushButton::setEnabled);
    undo_btn->setEnabled(false);
    redo_btn->setEnabled(false);
    auto* test = new QPushButton(QStringLiteral("Test &battle"), this);
    test->setObjectName(QStringLiteral("testBattle"));
    test->setToolTip(QStringLiteral("Two sample Vorkins fight a short battle on this map"));
    connect(test, &QPushButton::clicked, this, &MapEditorWindow::test_battle);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("mapCheck"));
    status_->setWordWrap(true);
    bar->addWidget(options);
    bar->addWidget(undo_btn);
    bar->addWidget(redo_btn);
    bar->addWidget(test);
    bar->addWidget(status_, 1);
    l->addLayout(bar);

    auto* undo_key = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Z")), this);
    auto* redo_key = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Z")), this);
    connect(undo_key, &QShortcut::activated, this, &MapEditorWindow::undo);
    connect(redo_key, &QShortcut::activated, this, &MapEditorWindow::redo);

    // Closing the game closes the editor with it: its changes are asked about first.
    if (parent) parent->installEventFilter(this);

    // With scripted dialogs the preset path is the answer, so saving needs no file chooser; an
    // empty answer means cancelled.
    choose_file_ = [this](const QString& preset) {
        if (host_.dialog_mode == DialogMode::Scripted) return preset;
        return QFileDialog::getSaveFileName(this, QStringLiteral("Save map"), preset,
                                            QStringLiteral("Map Files (*.map)"));
    };
}

MapEditorWindow::~MapEditorWindow() = default;

void MapEditorWindow::build_options() {
    options_ = new QFrame(frame_);
    options_->setObjectName(QStringLiteral("optionsPanel"));
    options_->setFrameShape(QFrame::Panel);
    options_->setFrameShadow(QFrame::Raised);
    options_->setAutoFillBackground(true);
    // The chosen tile stands out in the palette.
    options_->setStyleSheet(QStringLiteral("QToolButton { border: 2px solid transparent; padding: 1px; }"
                                           "QToolButton:checked { border: 2px solid #ffd54f; }"));
    auto* l = new QVBoxLayout(options_);
    l->setContentsMargins(6, 6, 6, 6);
    l->setSpacing(4);
    auto* heading = new QLabel(QStringLiteral("Objects"), options_);
    heading->setStyleSheet(QStringLiteral("font-weight: bold"));
    l->addWidget(heading);
    auto* palette = new QGridLayout;
    palette->setSpacing(2);
    int i = 0;
    // Fourteen letters in a five-column grid give rows of 5, 5 and 4; index 11, 'F', lands at row
    // 2, column 1.
    for (char letter : kPaletteLetters) {
        auto* t = new QToolButton(options_);
        t->setObjectName(QStringLiteral("palette ") + QChar::fromLatin1(letter));
        t->setCheckable(true);
        // Auto-exclusive buttons keep exactly one palette entry checked, which choose_brush relies
        // on when it checks the chosen tile.
        t->setAutoExclusive(true);
        t->setToolTip(QString::fromLatin1(brush_name(letter)));
        connect(t, &QToolButton::clicked, this, [this, letter] {
            // The pod: "Z" (random start), or "I" while the unit number panel is open.
            choose_brush(letter == 'Z' && unit_panel_->isVisible() ? 'I' : letter);
        });
        // eventFilter catches the right press on this button before the button itself sees it.
        if (letter == 'Z') t->installEventFilter(this);  // right press: the unit number panel
        palette_[letter] = t;
        palette->addWidget(t, i / 5, i % 5);
        ++i;
    }
    l->addLayout(palette);
    auto* selected = new QLabel(QStringLiteral("Selected object"), options_);
    selected->setStyleSheet(QStringLiteral("font-weight: bold"));
    l->addWidget(selected);
    auto* sel_row = new QHBoxLayout;
    selected_preview_ = new QLabel(options_);
    selected_preview_->setFrameShape(QFrame::Box);
    selected_preview_->setAlignment(Qt::AlignCenter);
    selected_name_ = new QLabel(options_);
    sel_row->addWidget(selected_preview_);
    sel_row->addWidget(selected_name_, 1);
    l->addLayout(sel_row);
    auto* pod_hint = new QLabel(QStringLiteral("Right click on POD for advanced"), options_);
    l->addWidget(pod_hint);
    // Save has no slot pointer because save_changes returns bool and cannot match this member
    // type, so the loop wraps it in a lambda.
    const std::pair<const char*, void (MapEditorWindow::*)()> buttons[] = {
        {"Create a &new map file", &MapEditorWindow::new_map},
        {"Clear &map", &MapEditorWindow::clear_map},
        {"Close &This Dialog Box", &MapEditorWindow::hide_options},
        {"&Save changes", nullptr},
        {"&Exit map editor", &MapEditorWindow::exit_editor},
    };
    for (const auto& [caption, slot] : buttons) {
        auto* btn = new QPushButton(QString::fromLatin1(caption), options_);
        // Object names drop the shortcut ampersand; for example, "Clear &map" becomes "Clear map".
        btn->setObjectName(QString::fromLatin1(caption).remove(QLatin1Char('&')));
        if (slot)
            connect(btn, &QPushButton::clicked, this, slot);
        else
            connect(btn, &QPushButton::clicked, this, [this] { save_changes(); });
        l->addWidget(btn);
    }
    options_->hide();
}

void MapEditorWindow::build_unit_panel() {
    unit_panel_ = new QFrame(frame_);
    unit_panel_->setObjectName(QStringLiteral("unitPanel"));
    unit_panel_->setFrameShape(QFrame::Panel);
    unit_panel_->setFrameShadow(QFrame::Raised);
    unit_panel_->setAutoFillBackground(true);
    auto* l = new QVBoxLayout(unit_panel_);
    l->setContentsMargins(8, 6, 8, 6);
    l->addWidget(new QLabel(QStringLiteral("Select Vorkin # you want placed?"), unit_panel_));
    pod_number_ = new QLabel(QStringLiteral("1"), unit_panel_);
    pod_number_->setAlignment(Qt::AlignCenter);
    pod_number_->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt"));
    l->addWidget(pod_number_);
    pod_slider_ = new QSlider(Qt::Horizontal, unit_panel_);
    // Page step 1 makes a click on the groove move one pod number at a time, from 1 to kMaxUnits.
    pod_slider_->setRange(1, kMaxUnits);
    pod_slider_->setPageStep(1);
    pod_slider_->setTickPosition(QSlider::TicksBelow);
    connect(pod_slider_, &QSlider::valueChanged, this, &MapEditorWindow::pod_number_moved);
    l->addWidget(pod_slider_);
    auto* go_on = new QPushButton(QStringLiteral("Continue"), unit_panel_);
    connect(go_on, &QPushButton::clicked, this, &MapEditorWindow::pod_continue);
    l->addWidget(go_on);
    unit_panel_->hide();
}

// The options panel sits 8 pixels in from the top-right corner. With a 640-pixel canvas and a
// 200-pixel panel it goes to x = 432. If the panel is wider than the canvas it is clamped to 0.
// The unit panel is centred the same clamped way.
void MapEditorWindow::place_panels() {
    options_->adjustSize();
    const int right = canvas_->width() - options_->width() - 8;
    options_->move(std::max(0, right), 8);
    unit_panel_->adjustSize();
    unit_panel_->move(std::max(0, (canvas_->width() - unit_panel_->width()) / 2),
                      std::max(0, (canvas_->height() - unit_panel_->height()) / 2));
}

QToolButton* MapEditorWindow::palette_button(char letter) const {
    auto it = palette_.find(letter);
    // nullptr for letters without a button, such as numbered pod letters.
    return it == palette_.end() ? nullptr : it->second;
}

// ------------------------------------------------------------ loading

void MapEditorWindow::open_map(const std::string& map_file) {
    edit_file_ = map_file;
    setWindowTitle(qs(editor_caption(edit_file_)));
    // Loading comes before clearing the history, so strokes on the previous map can never be
    // undone onto this one.
    load(edit_file_);
    history_->clear();
    modified_ = false;
    show();
    raise();
    activateWindow();
}

void MapEditorWindow::load(const std::string& path) {
    unit_panel_->hide();
    // The grid-line question is asked on every load, because the tiles are rebuilt each time.
    grid_lines_ = host_.ask_yes_no("Do you want the Map Editor to show grid lines?", true) ? GridLines::Shown
                                                                                              : GridLines::Hidden;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    view_size_ = editor_view_size(b_);
    // set_tiles blanks the picture, so the grid is drawn again further down.
    canvas_->set_tiles(MapTiles(qs(b_.home), view_size_, grid_lines_));
    // frame_ has no layout to size it, so it is pinned to the canvas size.
    frame_->setFixedSize(canvas_->size());
    for (auto& [letter, button] : palette_) {
        button->setIcon(enlarged(canvas_->tiles().sprite(letter), 2));
        button->setIconSize(canvas_->tiles().cell() * 2);
    }
    // Every load starts with the floor brush.
    choose_brush('0');
    grid_ = load_edit_file(b_, path);
    canvas_->draw_grid(grid_);
    QApplication::restoreOverrideCursor();
    // Panels are hidden, then repositioned for the possibly new canvas size.
    hide_options();
    place_panels();
    adjustSize();
    // Centred on the screen, never above its top.
    if (QScreen* s = screen()) {
        const QRect avail = s->availableGeometry();
        // With 1920 pixels available and a 700-pixel window, x is left + 610. A window taller than
        // the screen goes to the top, not above it.
        move(avail.left() + std::max(0, (avail.width() - width()) / 2),
             avail.top() + std::max(0, (avail.height() - height()) / 2));
    }
    show_check();
}

// ------------------------------------------------------------ the mouse

void MapEditorWindow::pointer_moved(QPoint at, Qt::MouseButtons buttons) {
    const QSize c = canvas_->tiles().cell();
    // The cell is recomputed on every move, so a drag paints each cell it crosses.
    cell_ = cell_under_pointer(at.x(), at.y(), c.width(), c.height());
    cell_known_ = true;
    show_caption();
    if (buttons & Qt::LeftButton) {
        // The pointer can leave the arena during a drag, so cells outside it are skipped.
        if (in_arena(cell_.x, cell_.y)) paint(cell_.x, cell_.y, brush_);
    } else if (buttons & Qt::RightButton) {
        // A right drag erases with floor and marks the stroke so the release paints nothing.
        right_used_ = true;
        if (in_arena(cell_.x, cell_.y)) paint(cell_.x, cell_.y, '0');  // erasing
    } else {
        // Moving with no button pressed closes the options panel.
        hide_options();
    }
}

// A press only records the cell; a left click paints on release, and a left drag paints on each
// move.
void MapEditorWindow::pointer_pressed(QPoint at, Qt::MouseButton button) {
    const QSize c = canvas_->tiles().cell();
    cell_ = cell_under_pointer(at.x(), at.y(), c.width(), c.height());
    cell_known_ = true;
    show_caption();
    // A right click, dragged or not, never paints the brush on release.
    if (button == Qt::RightButton) right_used_ = true;
}

void MapEditorWindow::pointer_released(QPoint, Qt::MouseButton button) {
    // Other buttons neither paint nor close the stroke.
    if (button != Qt::LeftButton && button != Qt::RightButton) return;
    if (right_used_) {
        right_used_ = false;  // a right drag ends without painting
    } else if (cell_known_ && in_arena(cell_.x, cell_.y)) {
        // Paints the last known cell, which is the pressed cell unless the pointer moved.
        paint(cell_.x, cell_.y, brush_);
    }
    end_stroke();
}

void MapEditorWindow::put_cell(int x, int y, char letter) {
    // Draws only when grid_.set reports the write succeeded.
    if (!grid_.set(x, y, letter)) return;
    canvas_->draw_cell(x, y, letter);
}

// The first touch of a cell records its before letter; later touches only replace after. Painting
// 'H' over '0' and then erasing it leaves before = after = '0', and end_stroke drops that cell.
void MapEditorWindow::paint(int x, int y, char letter) {
    const char before = grid_.at(x, y);
    auto [it, fresh] = stroke_.try_emplace({x, y}, Change{before, letter});
    if (!fresh) it->second.after = letter;
    put_cell(x, y, letter);
}

// Collects only cells whose letter really changed, so a stroke that changed nothing pushes no
// command and leaves modified_ as it was.
void MapEditorWindow::end_stroke() {
    std::vector<StrokeCommand::Cell> cells;
    for (const auto& [at, change] : stroke_)
        if (change.before != change.after) cells.push_back({at.first, at.second, change.before, change.after});
    stroke_.clear();
    if (cells.empty()) return;
    // push runs redo at once; the cells already hold their after letters, so this changes nothing
    // visible.
    history_->push(new StrokeCommand(std::move(cells), [this](int x, int y, char l) { put_cell(x, y, l); },
                                     QStringLiteral("paint")));
    // Every change counts, erasing included, so leaving asks about it.
    modified_ = true;
    show_check();
}

void MapEditorWindow::undo() {
    if (!history_->canUndo()) return;
    history_->undo();
    // Undoing back to the saved state still counts as modified.
    modified_ = true;
    show_check();
}

void MapEditorWindow::redo() {
    if (!history_->canRedo()) return;
    history_->redo();
    modified_ = true;
    show_check();
}

// The caption includes the cell under the pointer, so it refreshes on every move or press.
void MapEditorWindow::show_caption() { setWindowTitle(qs(editor_caption(edit_file_, cell_, grid_))); }

void MapEditorWindow::show_check() {
    // Checking the text that would be saved, read back in, makes the status match exactly what
    // arena set-up would get. It shows green when accepted and red otherwise, with each finding on
    // its own tooltip line.
    const MapCheck c = check_map(read_map_text(map_file_text(grid_)), b_.settings);
    status_->setText(qs(map_check_line(c)));
    status_->setStyleSheet(c.accepted ? QStringLiteral("color: #2e7d32") : QStringLiteral("color: #c62828"));
    QStringList all;
    for (const MapFinding& f : c.findings) all << qs(describe(f));
    status_->setToolTip(all.join(QLatin1Char('\n')));
}

// ------------------------------------------------------------ the panels

void MapEditorWindow::show_options() {
    place_panels();
    options_->show();
    options_->raise();
}

void MapEditorWindow::hide_options() { options_->hide(); }

void MapEditorWindow::choose_brush(char letter) {
    brush_ = letter;
    // Any start letter lights the pod button, since numbered pods have no button of their own.
    const char tile = is_start_letter(letter) ? 'Z' : letter;
    if (QToolButton* t = palette_button(tile)) t->setChecked(true);
    selected_preview_->setPixmap(enlarged(canvas_->tiles().sprite(letter), 4));
    QString name = QString::fromLatin1(brush_name(letter));
    // Numbered pods add their number, for example "Unit Start #3".
    if (int slot = fixed_start_slot(letter)) name += QStringLiteral(" #") + QString::number(slot);
    selected_name_->setText(name);
}

bool MapEditorWindow::eventFilter(QObject* o, QEvent* e) {
    // Closing the game while the editor is visible first asks leave(); a refusal swallows the
    // close, so the game stays open too.
    if (o == parent() && e->type() == QEvent::Close && isVisible()) {
        if (!leave()) {
            e->ignore();
            return true;
        }
        modified_ = false;  // answered: the editor's own closing asks no more
        return QWidget::eventFilter(o, e);
    }
    if (o == palette_button('Z') && e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        pod_right_pressed();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// valueChanged fires only when the value changes, so the label and brush are set here as well for
// the case where the slider already showed 1.
void MapEditorWindow::pod_right_pressed() {
    pod_slider_->setValue(1);
    pod_number_->setText(QStringLiteral("1"));
    hide_options();
    place_panels();
    unit_panel_->show();
    unit_panel_->raise();
    choose_brush(pod_letter(1));
}

void MapEditorWindow::pod_number_moved(int number) {
    pod_number_->setText(QString::number(number));
    choose_brush(pod_letter(number));
}

void MapEditorWindow::pod_continue() {
    // Continue takes the slider's current number even if it was never moved.
    choose_brush(pod_letter(pod_slider_->value()));
    unit_panel_->hide();
}

// ------------------------------------------------------------ files

void MapEditorWindow::new_map() {
    const std::optional<std::string> name = new_map_name(host_.input("Enter New Map File Name: (.MAP file extension.)", ""));
    // A cancelled or rejected name leaves the current map untouched.
    if (!name) return;
    load("default.dat");
    // The blank map's history starts empty, so earlier strokes cannot be undone onto it.
    history_->clear();
    edit_file_ = *name;
    setWindowTitle(qs(editor_caption(edit_file_)));
}

void MapEditorWindow::clear_map() {
    // The grid is snapshotted before loading the blank map, so the difference becomes a single
    // undoable stroke. If nothing differs, nothing is pushed.
    const EditGrid before = grid_;
    load("default.dat");
    // Clearing can be taken back like a stroke.
    for (int y = 0; y < kArenaH; ++y)
        for (int x = 0; x < kArenaW; ++x)
            if (before.at(x, y) != grid_.at(x, y)) stroke_[{x, y}] = Change{before.at(x, y), grid_.at(x, y)};
    end_stroke();
}

bool MapEditorWindow::save_changes() {
    const QString path = choose_file_(qs(editor_save_path(b_, edit_file_)));
    // A blank answer also counts as cancelled.
    if (path.trimmed().isEmpty()) return false;  // cancelled: nothing written, still modified
    const std::string text = map_file_text(grid_);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves the old map intact and modified_ stays set.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) || !f.commit()) {
        host_.message("The map could not be written: " + cs(path), MessageIcon::Exclamation, "Zentak");
        return false;
    }
    modified_ = false;
    // The setup screen's map list refreshes after each successful save.
    emit mapsChanged();
    return true;
}

bool MapEditorWindow::leave() {
    // The editor cannot be left while its test battle is still running.
    if (test_battle_ && test_battle_->running()) return false;
    // Answering no discards the changes, and leaving goes on.
    if (modified_ && host_.ask_yes_no("Do you want to save your changes before exiting?", true)) {
        // A cancelled save dialog keeps the editor open with the changes.
        if (!save_changes()) return false;
    }
    // Sent even without a save, so leaving always refreshes the map list.
    emit mapsChanged();
    return true;
}

void MapEditorWindow::exit_editor() { close(); }

void MapEditorWindow::closeEvent(QCloseEvent* e) {
    // The close button, "Exit map editor" and the game's close all pass through leave().
    if (!leave()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

// ------------------------------------------------------------ test battle

TestBattleWindow* MapEditorWindow::test_battle_window() const { return test_battle_.data(); }

void MapEditorWindow::test_battle() {
    if (test_battle_) {
        // Only one test battle at a time: a running one makes the click do nothing, and a finished
        // one is closed and replaced.
        if (test_battle_->running()) return;
        test_battle_->close();
    }
    // The battle gets a snapshot of the map text at the moment of the click; later painting does
    // not affect it.
    test_battle_ = new TestBattleWindow(host_, b_, map_file_text(grid_), view_size_, this);
    test_battle_->setStyleSheet(style_sheet());
    test_battle_->show();
    // A zero-delay timer starts the battle from the event loop, after the window has appeared.
    QTimer::singleShot(0, test_battle_, &TestBattleWindow::run);
}

}  // namespace zentak::ui
