// Pictures of the map editor at the three cell sizes (with its panels and
// the test battle) and of the Advanced Settings dialog.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>

#include "config/settings.h"
#include "ui/advanced/advanced_dialog.h"
#include "ui/main_window.h"
#include "ui/mapeditor/map_canvas.h"
#include "ui/mapeditor/map_editor_window.h"
#include "ui/mapeditor/test_battle_window.h"
#include "ui_fixture.h"

using namespace zentak;
using namespace zentak::ui;
using namespace zentak::ui::testing;

namespace {
Screenshots shots{QStringLiteral(ZENTAK_SCREENSHOTS)};
void save(QWidget* w, const QString& name) { shots.save(w, name); }

// Sends a left press and release at the centre of map cell (x, y). The cell size comes from the
// canvas tiles, so the same cell is hit at each view size. For example, with 16x16 cells, cell
// (3,3) is clicked at pixel (56,56).
void click(MapEditorWindow* ed, int x, int y) {
    const QSize c = ed->canvas()->tiles().cell();
    const QPoint at(x * c.width() + c.width() / 2, y * c.height() + c.height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, ed->canvas()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, ed->canvas()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(ed->canvas(), &press);
    QApplication::sendEvent(ed->canvas(), &release);
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ProgramFolder home;
    if (!home.ok()) return 1;
    for (int size = 1; size <= 3; ++size) {
        const QString tag = window_size_tag(size);
        auto w = start_game(home.path(), 5);
        // Stored and saved before the editor is opened, so each pass pictures the editor at a
        // different size.
        w->battle().settings.view_size = size;
        savesettings(w->battle());
        w->open_battle_setup();
        w->battle().settings.map_file = "maps\\fortress.map";
        w->host().yes_no_answers.push_back(size != 3);  // grid lines on the two smaller sizes
        w->open_map_editor();
        MapEditorWindow* ed = w->map_editor_window();
        if (!ed) return 1;
        // Numbered pods and a flag on the ring, so the status line has something to say.
        ed->choose_brush('I');
        click(ed, 3, 3);
        ed->choose_brush('R');
        click(ed, 41, 28);
        ed->choose_brush('F');
        click(ed, 0, 12);
        ed->choose_brush('H');
        save(ed, QStringLiteral("mapeditor-") + tag);
        ed->show_options();
        save(ed, QStringLiteral("mapeditor-options-") + tag);
        ed->pod_right_pressed();
        ed->pod_slider()->setValue(7);
        save(ed, QStringLiteral("mapeditor-pods-") + tag);
        ed->pod_continue();
        // The test battle is pictured only at the middle size, after one undo.
        if (size == 2) {
            ed->undo();  // the flag off the ring again
            ed->test_battle();
            if (TestBattleWindow* t = ed->test_battle_window()) {
                t->set_slow_down(0);
                QSignalSpy done(t, &TestBattleWindow::finished);
                // Returns when finished arrives or after two minutes. The picture is saved either
                // way, and a slow-down of 0 makes the battle run without added delay.
                done.wait(120000);
                save(t, QStringLiteral("mapeditor-testbattle-") + tag);
                t->close();
            }
        }
        // A false answer is queued ahead of closing the editor.
        w->host().yes_no_answers.push_back(false);
        ed->close();
    }

    auto w = start_game(home.path(), 5);
    w->open_battle_setup();
    AdvancedDialog d(w->host(), w->battle(), w.get());
    d.show();
    save(&d, QStringLiteral("advanced-tree"));
    // item_of returns nothing for an unknown key, in which case the branch stays collapsed.
    QTreeWidgetItem* setup = d.item_of(QStringLiteral("cat_setup"));
    if (setup) setup->setExpanded(true);
    if (QTreeWidgetItem* mis = d.item_of(QStringLiteral("cat_mis"))) mis->setExpanded(true);
    d.tree()->setCurrentItem(d.item_of(QStringLiteral("m3")));
    save(&d, QStringLiteral("advanced-value"));
    d.tree()->setCurrentItem(d.item_of(QStringLiteral("d4")));
    save(&d, QStringLiteral("advanced-percent"));
    std::printf("%d screenshots\n", shots.saved());
    // Thirteen pictures are expected: three per size, one test battle and three of the dialog. A
    // skipped test battle gives twelve and exit status 1.
    return shots.saved() == 13 ? 0 : 1;
}
