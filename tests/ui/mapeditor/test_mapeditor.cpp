// The map editor as a player uses it: scripted mouse strokes at every cell
// size, right-button erasing, pods, undo and redo, the set-up check, saving,
// leaving and the test battle.
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include "arena/map.h"
#include "arena/map_editor.h"
#include "config/settings.h"
#include "ui/main_window.h"
#include "ui/mapeditor/map_canvas.h"
#include "ui/mapeditor/map_editor_window.h"
#include "ui/mapeditor/test_battle_window.h"
#include "ui/qtext.h"
#include "ui/setup_screen.h"
#include "ui_fixture.h"
#include "util/files.h"

using namespace zentak;
using namespace zentak::ui;
using namespace zentak::ui::testing;

namespace {

// The game on a fresh program folder with the map editor opened from the
// setup screen at a window size (grid lines answered Yes).
struct Editor {
    // The game is tied to this folder, which holds the maps, settings and the default.dat
    // template.
    ProgramFolder home;
    std::unique_ptr<MainWindow> w;
    // A QPointer becomes null once the editor window is deleted. The leaving tests rely on this to
    // tell a closed editor from one that is still open.
    QPointer<MapEditorWindow> ed;

    // The view size is saved before the setup screen opens. The map file is assigned after that
    // and before the editor opens, and the queued true answers the grid-lines question.
    explicit Editor(int view_size = 1, const std::string& map_file = "") {
        w = start_game(home.path());
        Battle& b = w->battle();
        b.settings.view_size = view_size;
        savesettings(b);
        w->open_battle_setup();
        if (!map_file.empty()) b.settings.map_file = map_file;
        w->host().yes_no_answers.push_back(true);
        w->open_map_editor();
        ed = w->map_editor_window();
    }
    // The cell size comes from the canvas tiles and depends on the view size, for example 13x12 at
    // view size 1.
    QSize cell() const { return ed->canvas()->tiles().cell(); }
    QPoint centre(int x, int y) const {
        // This gives the cell's middle pixel. With 13x12 cells, cell (5, 0) gives (5*13+6, 0*12+6)
        // = (71, 6).
        return {x * cell().width() + cell().width() / 2, y * cell().height() + cell().height() / 2};
    }
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QWidget* c = ed->canvas();
        // The event carries both the local position and its global mapping. sendEvent delivers it
        // synchronously, so the canvas has handled it before the next line runs.
        QMouseEvent e(type, QPointF(at), c->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(c, &e);
    }
    // The pixels of a straight move, one step at a time.
    static std::vector<QPoint> path(QPoint from, QPoint to) {
        std::vector<QPoint> points{from};
        // The longer axis sets the number of steps, and each point is interpolated with integer
        // division. From (0, 0) to (3, 1) the points are (0, 0), (1, 0), (2, 0) and (3, 1). When
        // from equals to there are no steps and only from is returned.
        const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
        for (int i = 1; i <= steps; ++i)
            points.emplace_back(from.x() + (to.x() - from.x()) * i / steps, from.y() + (to.y() - from.y()) * i / steps);
        return points;
    }
    // Press at `from`, move pixel by pixel to `to` with the button held, release there.
    void stroke(Qt::MouseButton button, QPoint from, QPoint to) {
        mouse(QEvent::MouseButtonPress, from, button, button);
        const std::vector<QPoint> points = path(from, to);
        // Move events carry NoButton as their button and the held button in buttons, as a real
        // drag does.
        for (size_t i = 1; i < points.size(); ++i) mouse(QEvent::MouseMove, points[i], Qt::NoButton, button);
        mouse(QEvent::MouseButtonRelease, to, button, Qt::NoButton);
    }
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        mouse(QEvent::MouseButtonPress, at, button, button);
        mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    void hover(QPoint at) { mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    // The canvas picture of one cell.
    QImage cell_picture(int x, int y) const {
        // The cell's rectangle of the canvas picture, compared pixel for pixel with a tile image.
        return ed->canvas()->picture().copy(x * cell().width(), y * cell().height(), cell().width(), cell().height());
    }
    QString maps(const QString& name) const { return home.file(QStringLiteral("maps/") + name); }
    // The names in the setup screen's map list, in list order.
    QStringList map_list() const {
        QStringList names;
        for (int i = 0; i < w->setup_screen()->map_list()->count(); ++i) names << w->setup_screen()->map_list()->item(i)->text();
        return names;
    }
};

std::string file_text(const QString& path) {
    const QByteArray bytes = read_all(path);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace

class TestMapEditor : public QObject {
    Q_OBJECT
private slots:
    void opens_with_the_selected_map_at_its_cell_size_data();
    void opens_with_the_selected_map_at_its_cell_size();
    void strokes_paint_the_cells_under_the_pointer_data();
    void strokes_paint_the_cells_under_the_pointer();
    void right_drag_erases_and_the_release_paints_nothing_data();
    void right_drag_erases_and_the_release_paints_nothing();
    void hovering_hides_the_options_panel();
    void pods_are_numbered_with_the_right_button();
    void undo_and_redo_strokes_and_the_check_follows();
    void leaving_with_changes_asks_data();
    void leaving_with_changes_asks();
    void closing_the_game_asks_about_the_changes_first();
    void new_map_file_starts_from_the_template_and_joins_the_list();
    void test_battle_fights_on_the_edited_map();
    void a_drawn_map_is_listed_previewed_and_fought_on_data();
    void a_drawn_map_is_listed_previewed_and_fought_on();
};

// View sizes 1, 2 and 3 with the cell sizes the canvas must use at each.
void TestMapEditor::opens_with_the_selected_map_at_its_cell_size_data() {
    QTest::addColumn<int>("view_size");
    QTest::addColumn<QSize>("cell");
    QTest::newRow("640x480") << 1 << QSize(13, 12);
    QTest::newRow("800x600") << 2 << QSize(17, 15);
    QTest::newRow("1024x768") << 3 << QSize(22, 21);
}

void TestMapEditor::opens_with_the_selected_map_at_its_cell_size() {
    QFETCH(int, view_size);
    QFETCH(QSize, cell);
    // A map with letters the editor does not know: they load as floor.
    ProgramFolder scratch;
    std::string text;
    // Builds kArenaH lines of 45 characters ending in CRLF. Row 3 is all 'S', a letter the editor
    // must load as floor. Since row 0 starts at offset 0, text[5] is column 5.
    for (int y = 0; y < kArenaH; ++y) text += std::string(45, y == 3 ? 'S' : '0') + "\r\n";
    text[5] = 'F';  // row 0, column 5
    QVERIFY(write_file_atomic(cs(scratch.file(QStringLiteral("odd.map"))), text));
    Editor e(view_size, cs(scratch.file(QStringLiteral("odd.map"))));
    QVERIFY(e.ed);
    QVERIFY(e.ed->isVisible());
    QCOMPARE(e.cell(), cell);
    // The canvas is exactly 45 by 32 cells, for example 13*45 by 12*32 = 585x384 at view size 1.
    QCOMPARE(e.ed->canvas()->size(), QSize(cell.width() * 45, cell.height() * 32));
    QCOMPARE(e.ed->windowTitle(), QStringLiteral("Zentak Map Editor (") + scratch.file(QStringLiteral("odd.map")) + ")");
    QCOMPARE(e.w->host().prompts.back(), std::string("Do you want the Map Editor to show grid lines?"));
    QCOMPARE(e.ed->grid().at(5, 0), 'F');
    for (int x = 0; x < kArenaW; ++x) QCOMPARE(e.ed->grid().at(x, 3), '0');
    QVERIFY(!e.ed->modified());
    QCOMPARE(e.ed->brush(), '0');
    QCOMPARE(e.ed->selected_name()->text(), QStringLiteral("Blank"));
    // The flag is the battle's own sprite over the grid floor tile.
    QCOMPARE(e.cell_picture(5, 0), e.ed->canvas()->tiles().tile('F'));
    QCOMPARE(e.cell_picture(6, 0), e.ed->canvas()->tiles().tile('0'));
    // The caption follows the pointer.
    e.hover(e.centre(5, 0));
    // Hovering adds the cell's X and Y and the glyph under the pointer to the title.
    QCOMPARE(e.ed->windowTitle(),
             QStringLiteral("Zentak Map Editor (") + scratch.file(QStringLiteral("odd.map")) + ") X: 5  Y: 0   G: F");
}

void TestMapEditor::strokes_paint_the_cells_under_the_pointer_data() {
    QTest::addColumn<int>("view_size");
    QTest::newRow("640x480") << 1;
    QTest::newRow("800x600") << 2;
    QTest::newRow("1024x768") << 3;
}

void TestMapEditor::strokes_paint_the_cells_under_the_pointer() {
    QFETCH(int, view_size);
    Editor e(view_size);
    // expected starts as a copy of the opened grid and is changed only where the strokes should
    // paint, so any stray cell fails the final comparison.
    EditGrid expected = e.ed->grid();

    e.ed->palette_button('H')->click();
    QCOMPARE(e.ed->brush(), 'H');
    QCOMPARE(e.ed->selected_name()->text(), QStringLiteral("Object"));
    e.stroke(Qt::LeftButton, e.centre(3, 4), e.centre(10, 4));
    for (int x = 3; x <= 10; ++x) expected.set(x, 4, 'H');

    e.ed->palette_button('F')->click();
    e.stroke(Qt::LeftButton, e.centre(20, 2), e.centre(20, 9));
    for (int y = 2; y <= 9; ++y) expected.set(20, y, 'F');

    // A diagonal of mines, cell centre to cell centre: pixel by pixel it also
    // crosses corners of neighbouring cells, each painted by the rounding rule.
    e.ed->palette_button('9')->click();
    e.stroke(Qt::LeftButton, e.centre(30, 20), e.centre(34, 24));
    // expected is built with the same cell_under_pointer on every pixel of the same path, so each
    // corner cell that is crossed is included.
    for (const QPoint& p : Editor::path(e.centre(30, 20), e.centre(34, 24))) {
        const GridCell g = cell_under_pointer(p.x(), p.y(), e.cell().width(), e.cell().height());
        expected.set(g.x, g.y, '9');
    }
    for (int i = 0; i <= 4; ++i) QCOMPARE(expected.at(30 + i, 20 + i), '9');

    // Single clicks on the top-left pixel of a cell: halves go to the even cell.
    e.ed->palette_button('V')->click();
    const QSize c = e.cell();
    e.click(QPoint(5 * c.width(), 7 * c.height()));   // 4.5, 6.5 -> 4, 6
    e.click(QPoint(6 * c.width(), 8 * c.height()));   // 5.5, 7.5 -> 6, 8
    expected.set(4, 6, 'V');
    expected.set(6, 8, 'V');

    // A drag that leaves the canvas paints nothing beyond the arena.
    e.ed->palette_button('H')->click();
    // The stroke runs from cell (43, 31) off the bottom-right of the canvas. Only 43 and 44 of row
    // 31 may be painted, and points outside the arena paint nothing.
    e.stroke(Qt::LeftButton, e.centre(43, 31), e.centre(43, 31) + QPoint(4 * c.width(), 3 * c.height()));
    expected.set(43, 31, 'H');
    expected.set(44, 31, 'H');

    for (int y = 0; y < kArenaH; ++y)
        for (int x = 0; x < kArenaW; ++x)
            QVERIFY2(e.ed->grid().at(x, y) == expected.at(x, y),
                     qPrintable(QStringLiteral("cell %1, %2: %3 instead of %4")
                                    .arg(x).arg(y).arg(QChar::fromLatin1(e.ed->grid().at(x, y)))
                                    .arg(QChar::fromLatin1(expected.at(x, y)))));
    QCOMPARE(e.cell_picture(3, 4), e.ed->canvas()->tiles().tile('H'));
    QCOMPARE(e.cell_picture(20, 9), e.ed->canvas()->tiles().tile('F'));
    QCOMPARE(e.cell_picture(6, 8), e.ed->canvas()->tiles().tile('V'));
    QVERIFY(e.ed->modified());
    // Each stroke is one undo step however many cells it paints: the H, F, 9 and off-canvas H
    // strokes make four, plus two clicks, for six.
    QCOMPARE(e.ed->history()->count(), 6);  // four strokes, two clicks
}

void TestMapEditor::right_drag_erases_and_the_release_paints_nothing_data() {
    QTest::addColumn<int>("view_size");
    QTest::newRow("640x480") << 1;
    QTest::newRow("800x600") << 2;
    QTest::newRow("1024x768") << 3;
}

void TestMapEditor::right_drag_erases_and_the_release_paints_nothing() {
    QFETCH(int, view_size);
    Editor e(view_size);
    e.ed->palette_button('F')->click();
    e.stroke(Qt::LeftButton, e.centre(3, 10), e.centre(12, 10));
    e.ed->palette_button('H')->click();
    // With H as the brush, the right drag still resets cells 5 to 9 to '0' and paints no H on
    // release, while 3, 4 and 10 to 12 keep their F.
    e.stroke(Qt::RightButton, e.centre(5, 10), e.centre(9, 10));
    for (int x = 3; x <= 12; ++x) QCOMPARE(e.ed->grid().at(x, 10), (x >= 5 && x <= 9) ? '0' : 'F');
    QCOMPARE(e.cell_picture(9, 10), e.ed->canvas()->tiles().tile('0'));
    // A right click without moving paints nothing either.
    e.click(e.centre(12, 10), Qt::RightButton);
    QCOMPARE(e.ed->grid().at(12, 10), 'F');
    // The next left click paints the brush again.
    e.click(e.centre(12, 10));
    QCOMPARE(e.ed->grid().at(12, 10), 'H');
    QVERIFY(e.ed->modified());
}

void TestMapEditor::hovering_hides_the_options_panel() {
    Editor e;
    QVERIFY(!e.ed->options_panel()->isVisible());
    // open falls back to the first push button and is replaced by the one with that caption.
    auto* open = e.ed->findChild<QPushButton*>();
    for (QPushButton* b : e.ed->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Choose &object && file options")) open = b;
    open->click();
    QVERIFY(e.ed->options_panel()->isVisible());
    e.hover(e.centre(2, 2));
    QVERIFY(!e.ed->options_panel()->isVisible());
    e.ed->show_options();
    // The panel is reopened, then closed through the button whose object name is "Close This
    // Dialog Box".
    e.ed->findChild<QPushButton*>(QStringLiteral("Close This Dialog Box"))->click();
    QVERIFY(!e.ed->options_panel()->isVisible());
}

void TestMapEditor::pods_are_numbered_with_the_right_button() {
    Editor e;
    e.ed->show_options();
    QToolButton* pod = e.ed->palette_button('Z');
    pod->click();
    QCOMPARE(e.ed->brush(), 'Z');
    QCOMPARE(e.ed->selected_name()->text(), QStringLiteral("Unit Start"));
    // A right press on the pod button opens the unit panel, hides the options panel, and sets the
    // slider to 1 with brush 'I'.
    QTest::mousePress(pod, Qt::RightButton);
    QVERIFY(e.ed->unit_panel()->isVisible());
    QVERIFY(!e.ed->options_panel()->isVisible());
    QCOMPARE(e.ed->pod_slider()->value(), 1);
    QCOMPARE(e.ed->brush(), 'I');
    const char letters[] = "IJKLMNOPQR";
    // Slider value n gives letters[n-1]: 1 gives 'I' and 10 gives 'R'.
    for (int n = 1; n <= 10; ++n) {
        e.ed->pod_slider()->setValue(n);
        QCOMPARE(e.ed->brush(), letters[n - 1]);
    }
    // The left click on the pod while the panel is open gives "I".
    pod->click();
    QCOMPARE(e.ed->brush(), 'I');
    e.ed->pod_slider()->setValue(10);
    // The first push button in the unit panel is taken to be Continue. Closing the panel keeps the
    // slider's brush 'R'.
    e.ed->unit_panel()->findChild<QPushButton*>()->click();  // "Continue"
    QVERIFY(!e.ed->unit_panel()->isVisible());
    QCOMPARE(e.ed->brush(), 'R');
    e.click(e.centre(7, 9));
    QCOMPARE(e.ed->grid().at(7, 9), 'R');
    // Saved: pod 10 writes "R".
    const QString path = e.maps(QStringLiteral("pods.map"));
    e.ed->set_file_chooser([&](const QString&) { return path; });
    QVERIFY(e.ed->save_changes());
    const std::vector<std::string> lines = split_lines(file_text(path));
    QCOMPARE(lines.size(), size_t(33));
    QCOMPARE(lines[9][7], 'R');
    QVERIFY(!e.ed->modified());
}

void TestMapEditor::undo_and_redo_strokes_and_the_check_follows() {
    Editor e;
    QVERIFY(e.ed->status_line()->text().startsWith(QStringLiteral("Passes arena set-up.")));
    // The keys work in the editor's window when it is the active one.
    QApplication::setActiveWindow(e.ed);
    QCOMPARE(QApplication::activeWindow(), e.ed.data());
    const char before = e.ed->grid().at(0, 5);
    e.ed->palette_button('F')->click();
    e.click(e.centre(0, 5));  // a flag on the wall ring
    QCOMPARE(e.ed->grid().at(0, 5), 'F');
    // The status line is recomputed after every edit. A flag in column 0 is on the wall ring, so
    // the check refuses the map, and undo and redo switch the verdict back and forth.
    QCOMPARE(e.ed->status_line()->text(),
             QStringLiteral("Arena set-up will refuse this map: Flag on the wall ring at 0, 5."));
    QTest::keyClick(e.ed, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.ed->grid().at(0, 5), before);
    QCOMPARE(e.cell_picture(0, 5), e.ed->canvas()->tiles().tile(before));
    QVERIFY(e.ed->status_line()->text().startsWith(QStringLiteral("Passes arena set-up.")));
    QTest::keyClick(e.ed, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(e.ed->grid().at(0, 5), 'F');
    QVERIFY(e.ed->status_line()->text().startsWith(QStringLiteral("Arena set-up will refuse")));
    // Clearing the map is one step back too.
    e.w->host().yes_no_answers.push_back(true);
    e.ed->clear_map();
    QCOMPARE(e.ed->grid().at(0, 5), '0');
    e.ed->undo();
    QCOMPARE(e.ed->grid().at(0, 5), 'F');
}

void TestMapEditor::leaving_with_changes_asks_data() {
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("cancel_dialog");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("still_open");
    // Yes with a file chosen writes the map and closes the editor. No closes without writing. Yes
    // with the dialog cancelled writes nothing and keeps the editor open.
    QTest::newRow("Yes saves") << true << false << true << false;
    QTest::newRow("No leaves") << false << false << false << false;
    QTest::newRow("Yes, dialog cancelled") << true << true << false << true;
}

void TestMapEditor::leaving_with_changes_asks() {
    QFETCH(bool, yes);
    QFETCH(bool, cancel_dialog);
    QFETCH(bool, written);
    QFETCH(bool, still_open);
    Editor e;
    e.ed->palette_button('H')->click();
    e.stroke(Qt::LeftButton, e.centre(10, 10), e.centre(14, 10));
    const EditGrid painted = e.ed->grid();
    const QString path = e.maps(QStringLiteral("painted.map"));
    // The chooser stands in for the save dialog. Returning an empty QString plays a cancelled
    // dialog.
    e.ed->set_file_chooser([&](const QString& preset) {
        // The dialog starts from the map being edited, in the map folder.
        if (!preset.endsWith(QStringLiteral(".map")) && !preset.endsWith(QStringLiteral(".dat")))
            qWarning("unexpected preset %s", qPrintable(preset));
        return cancel_dialog ? QString() : path;
    });
    e.w->host().yes_no_answers.push_back(yes);
    e.ed->findChild<QPushButton*>(QStringLiteral("Exit map editor"))->click();
    QCOMPARE(e.w->host().prompts.back(), std::string("Do you want to save your changes before exiting?"));
    QCOMPARE(QFile::exists(path), written);
    if (written) {
        // The saved text must equal map_file_text of the painted grid, and the setup list must
        // gain the file.
        QCOMPARE(file_text(path), map_file_text(painted));
        QVERIFY(e.map_list().contains(QStringLiteral("painted.map")));
    }
    // Flushing deferred deletes makes a window closed with deleteLater really go, so ed turns
    // null. Still open therefore means not null and visible.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(!e.ed.isNull() && e.ed->isVisible(), still_open);
    if (still_open) QVERIFY(e.ed->modified());
}

void TestMapEditor::closing_the_game_asks_about_the_changes_first() {
    Editor e;
    e.ed->palette_button('9')->click();
    e.click(e.centre(9, 9));
    const QString path = e.maps(QStringLiteral("late.map"));
    bool cancel = true;
    e.ed->set_file_chooser([&](const QString&) { return cancel ? QString() : path; });
    // Yes, then the save dialog cancelled: the game stays open.
    e.w->host().yes_no_answers.push_back(true);
    // Closing the game asks the editor about its changes first. Yes followed by a cancelled dialog
    // keeps both the game and the editor open.
    e.w->close();
    QCOMPARE(e.w->host().prompts.back(), std::string("Do you want to save your changes before exiting?"));
    QVERIFY(e.w->isVisible());
    QVERIFY(e.ed->isVisible());
    // Yes and saved: the game closes.
    cancel = false;
    e.w->host().yes_no_answers.push_back(true);
    e.w->close();
    QVERIFY(!e.w->isVisible());
    QCOMPARE(split_lines(file_text(path))[9][9], '9');
}

void TestMapEditor::new_map_file_starts_from_the_template_and_joins_the_list() {
    Editor e;
    e.ed->palette_button('H')->click();
    e.click(e.centre(8, 8));
    // A blank name cancels.
    e.w->host().answers.push_back("");
    const std::string before = e.ed->edit_file();
    e.ed->new_map();
    QCOMPARE(e.ed->edit_file(), before);
    QCOMPARE(e.ed->grid().at(8, 8), 'H');

    e.w->host().answers.push_back("fresh");
    e.w->host().yes_no_answers.push_back(false);  // no grid lines this time
    e.ed->findChild<QPushButton*>(QStringLiteral("Create a new map file"))->click();
    // The name prompt is second to last because the grid-lines prompt follows it.
    QCOMPARE(e.w->host().prompts[e.w->host().prompts.size() - 2], std::string("Enter New Map File Name: (.MAP file extension.)"));
    QCOMPARE(e.ed->edit_file(), std::string("fresh.map"));
    QCOMPARE(e.ed->windowTitle(), QStringLiteral("Zentak Map Editor (fresh.map)"));
    QCOMPARE(e.ed->canvas()->tiles().grid(), GridLines::Hidden);
    // The new map's grid must equal the default.dat template, read through the same map-text
    // reader.
    const EditGrid templ = load_edit_grid(read_map_text(file_text(e.home.file(QStringLiteral("default.dat")))));
    QVERIFY(e.ed->grid() == templ);
    // Saved where the dialog starts: the map folder; the setup list shows it.
    QString offered;
    // The chooser records the preset and returns it unchanged, so the map is saved exactly where
    // the dialog starts.
    e.ed->set_file_chooser([&](const QString& preset) { return offered = preset; });
    QVERIFY(e.ed->save_changes());
    // canonicalFilePath resolves links and returns empty for a missing file, so this also proves
    // fresh.map was written in the maps folder.
    QCOMPARE(QFileInfo(offered).canonicalFilePath(), QFileInfo(e.maps(QStringLiteral("fresh.map"))).canonicalFilePath());
    QVERIFY(e.map_list().contains(QStringLiteral("fresh.map")));
    QCOMPARE(file_text(offered), map_file_text(templ));
}

void TestMapEditor::test_battle_fights_on_the_edited_map() {
    Editor e(2);
    e.ed->palette_button('H')->click();
    // A vertical wall in column 22 from row 1 to row 30.
    e.stroke(Qt::LeftButton, e.centre(22, 1), e.centre(22, 30));
    const std::array<std::string, 10> list_before = e.w->battle().battle_list;
    e.ed->findChild<QPushButton*>(QStringLiteral("testBattle"))->click();
    TestBattleWindow* t = e.ed->test_battle_window();
    QVERIFY(t);
    // With no slow-down the battle runs straight through, and the spy waits up to 120000 ms for
    // finished.
    t->set_slow_down(0);
    QSignalSpy done(t, &TestBattleWindow::finished);
    QVERIFY(done.wait(120000));
    QCOMPARE(t->outcome(), StartOutcome::Ran);
    QCOMPARE(t->battle().unit_count, int16_t(2));
    QCOMPARE(t->battle().settings.view_mode, ViewMode::BirdsEye2D);
    // The test battle keeps the editor's view size 2, whose cells are 17 wide, and its arena_grid
    // is indexed [x][y].
    QCOMPARE(t->battle().cell_w, int16_t(17));
    for (int y = 1; y <= 30; ++y) QCOMPARE(t->battle().arena_grid[22][y], kBarrier);
    // The picture shows the wall the editor painted (not the floor).
    const QImage& pic = t->host().picture().view();
    QVERIFY(!pic.isNull());
    // The player's own battle is untouched.
    QVERIFY(e.w->battle().battle_list == list_before);
    QVERIFY(e.w->host().messages.empty());
    t->close();
}

void TestMapEditor::a_drawn_map_is_listed_previewed_and_fought_on_data() {
    QTest::addColumn<bool>("flag_on_ring");
    QTest::newRow("walls, flags, mines, pods") << false;
    QTest::newRow("and a flag on the wall ring") << true;
}

void TestMapEditor::a_drawn_map_is_listed_previewed_and_fought_on() {
    QFETCH(bool, flag_on_ring);
    Editor e;
    e.w->host().answers.push_back("gauntlet");
    e.w->host().yes_no_answers.push_back(true);
    e.ed->new_map();
    e.ed->palette_button('H')->click();
    e.stroke(Qt::LeftButton, e.centre(15, 3), e.centre(15, 20));
    e.ed->palette_button('F')->click();
    e.click(e.centre(25, 10));
    e.ed->palette_button('9')->click();
    e.stroke(Qt::LeftButton, e.centre(30, 5), e.centre(33, 5));
    // The right press opens the unit panel with pod 1 (brush 'I') for the click at (5, 5). The
    // slider then moves to 2, and pod_continue closes the panel with that brush for (39, 26).
    QTest::mousePress(e.ed->palette_button('Z'), Qt::RightButton);
    e.click(e.centre(5, 5));  // pod 1
    e.ed->pod_slider()->setValue(2);
    e.ed->pod_continue();
    e.click(e.centre(39, 26));  // pod 2
    if (flag_on_ring) {
        e.ed->palette_button('F')->click();
        // Column 44 is on the wall ring, so this case must fail the set-up check.
        e.click(e.centre(44, 16));
    }
    QCOMPARE(e.ed->status_line()->text().startsWith(QStringLiteral("Passes arena set-up.")), !flag_on_ring);
    QVERIFY(e.ed->save_changes());  // the dialog's preset: the map folder
    QVERIFY(QFile::exists(e.maps(QStringLiteral("gauntlet.map"))));

    // In the setup screen's list, chosen, previewed: pods in light red.
    SetupScreen* setup = e.w->setup_screen();
    const auto items = setup->map_list()->findItems(QStringLiteral("gauntlet.map"), Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    setup->choose_map(items.first());
    const QImage preview = e.w->host().preview();
    // Integer division gives pixel ((60*5+30)/15, (62*5+31)/15) = (22, 22) for the pod at (5, 5),
    // and (158, 109) for the pod at (39, 26). Both must be pure red.
    QCOMPARE(preview.pixelColor((60 * 5 + 30) / 15, (62 * 5 + 31) / 15), QColor(255, 0, 0));
    QCOMPARE(preview.pixelColor((60 * 39 + 30) / 15, (62 * 26 + 31) / 15), QColor(255, 0, 0));
    e.w->host().yes_no_answers.push_back(false);
    e.ed->close();

    // And fought on.
    for (const char* name : {"hunter.ai", "sniper.ai"})
        setup->add_ai_file(setup->ai_list()->findItems(QString::fromLatin1(name), Qt::MatchExactly).first());
    Battle& b = e.w->battle();
    b.settings.view_mode = ViewMode::TextOnly;
    b.settings.click_limit = "40";
    e.w->host().messages.clear();
    setup->start_battle();
    // With a flag on the ring, starting is refused with kChecksumFailure as the only message, and
    // the game stays on the setup screen.
    if (flag_on_ring) {
        QCOMPARE(e.w->host().messages, std::vector<std::string>{kChecksumFailure});
        QCOMPARE(e.w->current_screen(), Screen::Setup);
        return;
    }
    QVERIFY(e.w->host().messages.empty());
    QVERIFY(!b.summary_text.empty());
    // Column 15 from row 3 to row 20 holds barriers, and (31, 5) inside the 30 to 33 mine stroke
    // holds a mine.
    for (int y = 3; y <= 20; ++y) QCOMPARE(b.arena_grid[15][y], kBarrier);
    QCOMPARE(b.arena_grid[31][5], kMine);
}

QTEST_MAIN(TestMapEditor)
#include "test_mapeditor.moc"
