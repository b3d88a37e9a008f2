// The game window as a new player finds it: what a failed start leaves on
// screen, what one battle's screens keep of another, start-up without a
// display or without game data, and the comforts of the setup screen.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QTimer>
#include <QTemporaryDir>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "config/program_folder.h"
#include "config/scenario.h"
#include "config/settings.h"
#include "ui/battle_screen.h"
#include "ui/editor/editor_shell.h"
#include "ui/help/reference_window.h"
#include "ui/qtext.h"
#include "ui/setup_screen.h"
#include "ui/side_windows.h"
#include "ui/summary_screen.h"
#include "ui_fixture.h"
#include "util/files.h"
#include "util/text.h"

using namespace zentak;
using namespace zentak::ui;
using namespace zentak::ui::testing;

namespace {

// Returns the first item whose whole text equals `text`, or nullptr when no item matches.
QListWidgetItem* item_named(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// Adds the files in the order given, so their places on the battle list follow the list. A name
// that is not found reaches add_ai_file as nullptr.
void add_units(SetupScreen* setup, const QStringList& names) {
    for (const QString& n : names) setup->add_ai_file(item_named(setup->ai_list(), n));
}

// The radio button is looked up by object name, not by its visible text. When no child has that
// name nothing is clicked and the view already chosen stays.
void choose_view(SetupScreen* setup, const char* caption) {
    if (auto* r = setup->settings_panel()->findChild<QRadioButton*>(QString::fromLatin1(caption))) r->click();
}

// The game on `home` at its setup screen with a view chosen, a click limit
// and units on the battle list.
std::unique_ptr<MainWindow> game_at_setup(const QString& home, const char* view, const char* click_limit,
                                          const QStringList& units) {
    auto w = start_game(home);
    w->open_battle_setup();
    choose_view(w->setup_screen(), view);
    w->battle().settings.click_limit = click_limit;
    add_units(w->setup_screen(), units);
    return w;
}

// Only labels starting with '#' are kept; the tests count these as one per unit. The list is
// sorted so that results do not depend on widget order.
QStringList summary_labels(MainWindow& w) {
    QStringList texts;
    const auto labels = w.summary_screen()->findChildren<QLabel*>();
    for (QLabel* l : labels)
        if (l->text().startsWith(QLatin1Char('#'))) texts << l->text();
    texts.sort();
    return texts;
}

// Runs a process; its exit code (-1 when it crashed or hung).
int run(const QString& program, const QStringList& args, const QProcessEnvironment& env, QByteArray* out,
        QByteArray* err) {
    // Waits up to 60 seconds. On a timeout it returns -1 before reading any output, so *out and
    // *err keep whatever they held; the QProcess destructor then kills the child.
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(60000)) return -1;
    if (out) *out = p.readAllStandardOutput();
    if (err) *err = p.readAllStandardError();
    // A crash gives CrashExit, whose exit code means nothing, so it is reported as -1 like a hang.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace

// QTEST_MAIN runs each private slot as a test. A slot named X_data adds the rows for slot X, which
// then runs once per row and reads the columns with QFETCH.
class ShellTest : public QObject {
    Q_OBJECT
private slots:
    void summary_labels_belong_to_their_battle();
    void failed_start_leaves_no_battle_window_data();
    void failed_start_leaves_no_battle_window();
    void load_panel_hides_the_battle_buttons();
    void three_d_window_reads_as_the_game_says();
    void summary_grid_columns_line_up();
    void scenario_name_must_be_plain_data();
    void scenario_name_must_be_plain();
    void help_switches_print_and_succeed_data();
    void help_switches_print_and_succeed();
    void no_display_is_one_line_and_status_1();
    void empty_program_folder_is_named_and_offered_data();
    void empty_program_folder_is_named_and_offered();
    void empty_folder_at_start_up();
    void slow_down_position_survives_a_restart();
    void map_highlight_follows_the_map_in_use();
    void battle_list_shows_whole_paths_in_tool_tips();
    void first_program_and_hint_welcome_a_new_player();
    void editor_help_opens_the_reference();
    void junk_blob_is_named_at_start_up();
};

// A ten-unit battle, then the five-unit demo: the summary shows five units.
void ShellTest::summary_labels_belong_to_their_battle() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    choose_view(setup, "Text Only");
    w->battle().settings.click_limit = "30";
    // Ten units give labels #01 to #10 in the first summary.
    add_units(setup, {"hunter.ai", "sniper.ai", "mole.ai", "magpie.ai", "squatter.ai", "howitzer.ai",
                      "bombardier.ai", "wolfpack.ai", "gremlin.ai", "queen.ai"});
    w->start_battle();
    w->host().flush();
    w->show_summary_of_battle();
    QCOMPARE(summary_labels(*w).size(), 10);
    w->close_summary();

    // Loading the scenario must replace the ten-unit list. The label count below fails if units
    // from the first battle are still there.
    QVERIFY(setup->load_scenario_file(home.file(QStringLiteral("demo.scn"))));
    // Set again after the load so that both battles run to the same click limit.
    w->battle().settings.click_limit = "30";
    w->start_battle();
    w->host().flush();
    w->show_summary_of_battle();
    const QStringList labels = summary_labels(*w);
    QCOMPARE(labels.size(), 5);
    // Five units are numbered #01 to #05, so a #06 or #10 label could only be left over from the
    // first battle.
    for (const QString& l : labels) QVERIFY2(!l.startsWith(QStringLiteral("#06")) && !l.startsWith(QStringLiteral("#10")), qPrintable(l));
}

void ShellTest::failed_start_leaves_no_battle_window_data() {
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("failure");
    // Two views times three failures give six rows. The view is carried as the radio button's
    // object name that choose_view looks up.
    for (const char* view : {"2D Follow", "2D   Birds Eye"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, map checksum").arg(view))) << view << "map";
        QTest::newRow(qPrintable(QStringLiteral("%1, corrupt program").arg(view))) << view << "program";
        QTest::newRow(qPrintable(QStringLiteral("%1, start refused").arg(view))) << view << "refused";
    }
}

// A start that fails leaves no follow camera, no load panel, no compiling
// caption: every caption and panel as before the start.
void ShellTest::failed_start_leaves_no_battle_window() {
    QFETCH(QString, view);
    QFETCH(QString, failure);
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    choose_view(setup, qPrintable(view));
    add_units(setup, {"hunter.ai", "sniper.ai"});
    if (failure == QLatin1String("map")) {
        // One cell changed under the old checksum.
        QByteArray map = read_all(home.file(QStringLiteral("maps/the_pit.map")));
        // Changes the first '0' byte so that the map no longer matches its checksum. QVERIFY ends
        // the row if the map has no '0' at all.
        const int at = map.indexOf('0');
        QVERIFY(at >= 0);
        map[at] = 'A';
        QFile f(home.file(QStringLiteral("maps/tampered.map")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(map);
        f.close();
        // The settings hold paths with backslashes, the same form the battle list tool tip shows
        // in another test.
        w->battle().settings.map_file = "maps\\tampered.map";
    } else if (failure == QLatin1String("program")) {
        QFile f(home.file(QStringLiteral("vorkins/broken.ai")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is no program\r\n");
        f.close();
        // Replaces the second unit. Index 1 exists because two units were added above.
        w->battle().battle_list[1] = cs(QStringLiteral("vorkins\\broken.ai"));
    } else {
        // This row's failure is a start_fuel of "0", which the row names "start refused".
        w->battle().settings.start_fuel = "0";
    }
    // Read before the start so the caption can be compared once the start has failed.
    const QString caption_before = w->windowTitle();
    w->start_battle();
    w->host().flush();
    // Lets queued events run, so that a window shown or a caption set late is caught by the checks
    // below.
    QApplication::processEvents();
    QVERIFY(!w->battle_running());
    QVERIFY(!w->follow_window()->isVisible());
    QVERIFY(!w->isMinimized());
    QCOMPARE(w->current_screen(), Screen::Setup);
    QCOMPARE(w->windowTitle(), caption_before);
    QVERIFY(!w->windowTitle().contains(QStringLiteral("Compiling")));
    QVERIFY(!w->battle_screen()->progress()->isVisible());
}

// While the load panel shows, the battle's click label and buttons (left
// from the last battle) are not there to be pressed.
void ShellTest::load_panel_hides_the_battle_buttons() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = game_at_setup(home.path(), "2D   Birds Eye", "20", {"hunter.ai", "sniper.ai"});
    w->start_battle();
    w->host().flush();
    w->show_summary_of_battle();
    w->close_summary();
    // Both are set inside the timer callback. loading stays false if the callback never ran during
    // start_battle, and then the check below fails.
    bool loading = false, cancel_shown = false;
    // Queued before start_battle, this fires from inside its loading. It reads both buttons while
    // the load panel is up, then clicks cancel load to end the load.
    QTimer::singleShot(0, w.get(), [&] {
        loading = w->battle_screen()->cancel_load_button()->isVisible();
        cancel_shown = w->battle_screen()->cancel_battle_button()->isVisible();
        QTest::mouseClick(w->battle_screen()->cancel_load_button(), Qt::LeftButton);
    });
    w->start_battle();
    QVERIFY(loading);
    QVERIFY(!cancel_shown);
}

void ShellTest::three_d_window_reads_as_the_game_says() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = game_at_setup(home.path(), "3D", "25", {"hunter.ai", "sniper.ai"});
    ThreeDWindow* three_d = w->threed_window();
    QString title, status, click;
    // Starts far from the centre so the position check fails if the poll never read the window.
    QPoint centre_offset(1000, 1000);
    // Read while the battle runs (it yields to the window system once a click).
    QTimer poll;
    // Reads only once the window is shown and has a click, so values from before the battle are
    // never taken. Each later tick overwrites them with the latest.
    connect(&poll, &QTimer::timeout, w.get(), [&] {
        if (!three_d->isVisible() || three_d->click().isEmpty()) return;
        title = three_d->windowTitle();
        status = three_d->findChild<QLabel*>(QStringLiteral("threeDStatus"))->text();
        click = three_d->click();
        centre_offset = three_d->frameGeometry().center() - three_d->screen()->availableGeometry().center();
    });
    // A 1 ms timer. Its ticks get through only when the running battle yields to the event loop.
    poll.start(1);
    // One step above full speed (0), so the battle does not run at full speed while the window is
    // polled.
    w->battle_screen()->slow_down_slider()->setValue(1);
    w->start_battle();
    poll.stop();
    QCOMPARE(title, QStringLiteral("Zentak 3D Battle Mode"));
    QCOMPARE(status, QStringLiteral("Scripting battle, please wait..."));
    QVERIFY(!click.isEmpty());
    // The window centre must lie within 2 pixels horizontally and 40 vertically of the centre of
    // the screen's available area. On failure the offset seen is printed.
    QVERIFY2(qAbs(centre_offset.x()) <= 2 && qAbs(centre_offset.y()) <= 40,
             qPrintable(QStringLiteral("%1,%2").arg(centre_offset.x()).arg(centre_offset.y())));
}

// The battle settings grid is tab-separated text: in the summary view every
// row's columns start at the same place, and the saved text keeps its tabs.
void ShellTest::summary_grid_columns_line_up() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = game_at_setup(home.path(), "Text Only", "10", {"hunter.ai", "sniper.ai"});
    w->battle().settings.show_settings = true;
    w->start_battle();
    w->show_summary_of_battle();
    QVERIFY(qs(w->battle().summary_text).contains(QLatin1Char('\t')));
    auto* view = w->summary_screen()->findChild<QPlainTextEdit*>();
    QVERIFY(view);
    // Columns can only line up by character if the view's font is fixed-pitch.
    QVERIFY(QFontInfo(view->font()).fixedPitch());
    // At the font the view has, and at a larger one (a wider character
    // outgrows fixed pixel tab stops).
    for (const double size : {0.0, 14.0}) {
        if (size > 0) {
            QFont f = view->font();
            f.setPointSizeF(size);
            view->setFont(f);
        }
        // Wide enough that weapon rows do not wrap; cell_starts gives up on any row laid out on
        // more than one line.
        view->resize(1600, 800);
        // Lets the resize and font change reach the layout before positions are read.
        QApplication::processEvents();
        // Where each cell after a tab starts, for the rows of the weapon table.
        auto cell_starts = [&](const QString& row_start) {
            QList<qreal> xs;
            for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
                const QString text = block.text();
                if (!text.startsWith(row_start)) continue;
                QTextLayout* layout = block.layout();
                // A row that wraps returns the still-empty list, so the size checks below fail
                // instead of comparing wrapped positions.
                if (!layout || layout->lineCount() != 1) return xs;
                for (int i = 0; i < text.size(); ++i)
                    if (text[i] == QLatin1Char('\t')) xs << layout->lineAt(0).cursorToX(i + 1);
                // Only the first block that starts with row_start is measured.
                break;
            }
            return xs;
        };
        const QList<qreal> heading = cell_starts(QStringLiteral("Weapon "));
        const QList<qreal> units = cell_starts(QStringLiteral("type "));
        const QList<qreal> gun = cell_starts(QStringLiteral("Pri Wep 1 spc"));
        const QList<qreal> mine = cell_starts(QStringLiteral("Mine"));
        // The heading row has 5 tabs and each unit or weapon row has 9. All rows must put their
        // cells at the same x values.
        QCOMPARE(heading.size(), 5);
        QCOMPARE(units.size(), 9);
        QCOMPARE(gun.size(), 9);
        QCOMPARE(units, gun);
        QCOMPARE(mine, gun);
        // "damage shld", "burn shld", "Pts shld" head an "on" and an "off" column each.
        const int under[] = {0, 1, 3, 5, 7};
        for (int i = 0; i < 5; ++i) QCOMPARE(heading[i], gun[under[i]]);
    }
}

void ShellTest::scenario_name_must_be_plain_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("written");
    // Three names that point outside the program folder and must be refused, plus one plain name
    // that must be written.
    QTest::newRow("parent folder") << "../escape" << false;
    QTest::newRow("absolute path") << "/tmp/zentak-escape-test.scn" << false;
    QTest::newRow("backslash folder") << "maps\\inside" << false;
    QTest::newRow("plain name") << "plain" << true;
}

void ShellTest::scenario_name_must_be_plain() {
    QFETCH(QString, name);
    QFETCH(bool, written);
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    w->open_battle_setup();
    // Removed first so that a file left by an earlier run cannot affect the exists check below.
    QFile::remove(QStringLiteral("/tmp/zentak-escape-test.scn"));
    // Lists the .scn files in the folder above home, so that a write through "../escape" shows up
    // as a difference afterwards.
    const QStringList before = QDir(home.path() + QStringLiteral("/..")).entryList({QStringLiteral("*.scn")});
    // Scripted replies, used in order: a title, then the file name under test.
    w->host().answers = {"A title", cs(name)};
    // Cleared so the message count below covers only this create_scenario call.
    w->host().messages.clear();
    w->setup_screen()->create_scenario();
    QCOMPARE(QDir(home.path() + QStringLiteral("/..")).entryList({QStringLiteral("*.scn")}), before);
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/zentak-escape-test.scn")));
    if (written) {
        QVERIFY(QFile::exists(home.file(name + QStringLiteral(".scn"))));
        QVERIFY(w->host().messages.empty());
    } else {
        QCOMPARE(int(w->host().messages.size()), 1);
        QVERIFY(starts_with(w->host().messages[0], kScenarioNameNotPlain));
        // The fresh folder's own five scenarios, with nothing added by a refused name.
        QVERIFY(QDir(home.path()).entryList({QStringLiteral("*.scn")}).size() == 5);
    }
}

void ShellTest::help_switches_print_and_succeed_data() {
    QTest::addColumn<QString>("option");
    QTest::newRow("--help") << "--help";
    QTest::newRow("-h") << "-h";
}

// Desktop programs answer --help on the terminal, screen or not.
void ShellTest::help_switches_print_and_succeed() {
    QFETCH(QString, option);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The display variables are removed, so the help switches must work before any window system
    // is needed.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QByteArray out;
    QCOMPARE(run(QStringLiteral(ZENTAK_GAME_EXE), {option}, env, &out, nullptr), 0);
    QVERIFY(out.contains("Command line switches:"));
    // The help text lists the scenario switch, the /? switch and the --home switch.
    QVERIFY(out.contains("/S: scenario file"));
    QVERIFY(out.contains("/?  this help dialog"));
    QVERIFY(out.contains("--home"));
}

void ShellTest::no_display_is_one_line_and_status_1() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    // Both the X11 and the Wayland variables are removed, so no platform can find a display.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QByteArray err;
    QCOMPARE(run(QStringLiteral(ZENTAK_GAME_EXE), {}, env, nullptr, &err), 1);
    QVERIFY2(err.contains("no display found"), err.constData());
    QVERIFY(err.contains("zentak-cli"));
    QCOMPARE(err.count('\n'), 1);
    // A display that is named but not there: the same line, not an abort.
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // run replaces err only when the process finishes, so a hang here would leave the first run's
    // text in place.
    QCOMPARE(run(QStringLiteral(ZENTAK_GAME_EXE), {}, env, nullptr, &err), 1);
    QVERIFY2(err.contains("no display found"), err.constData());
}

void ShellTest::empty_program_folder_is_named_and_offered_data() {
    QTest::addColumn<bool>("fill");
    QTest::newRow("filled") << true;
    QTest::newRow("left empty") << false;
}

// An empty --home is named at start-up and filled from the installed data
// on Yes (the unattended demo then runs in it); on No, it stays empty.
void ShellTest::empty_program_folder_is_named_and_offered() {
    QFETCH(bool, fill);
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    NullHost host;
    // One scripted answer for the single yes/no prompt; the row picks Yes or No.
    host.yes_no_answers = {fill};
    const std::string folder = cs(empty.path());
    // The first candidate folder does not exist, so the prompt must offer ZENTAK_DATA, which is
    // checked for below.
    const FolderCheck r = check_program_folder(host, folder, {"/nonexistent/zentak-data", ZENTAK_DATA});
    QCOMPARE(r, fill ? FolderCheck::Filled : FolderCheck::LeftEmpty);
    QCOMPARE(int(host.prompts.size()), 1);
    QVERIFY(contains(host.prompts[0], folder));
    QVERIFY(contains(host.prompts[0], "holds no game data"));
    QVERIFY(contains(host.prompts[0], ZENTAK_DATA));
    QCOMPARE(holds_game_data(folder), fill);
    // A second check with no data folders: a filled folder now reports HasData, and an empty one
    // reports LeftEmpty again.
    QCOMPARE(check_program_folder(host, folder, {}), fill ? FolderCheck::HasData : FolderCheck::LeftEmpty);
}

// The game itself asks at start-up: an empty folder, an unattended demo.
void ShellTest::empty_folder_at_start_up() {
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the game start without a real display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZENTAK_SEED"), QStringLiteral("3"));
    QByteArray out, err;
    // The scenario switch names demo.scn, and --print-summary puts the results on stdout, which is
    // checked for Battle Results below.
    const int rc = run(QStringLiteral(ZENTAK_GAME_EXE),
                       {QStringLiteral("--home"), empty.path(), QStringLiteral("/S:demo.scn"), QStringLiteral("--print-summary")},
                       env, &out, &err);
    // In this unattended run the prompt about the empty folder shows up on stderr. The run must
    // still end with a summary and status 0.
    QVERIFY2(err.contains("holds no game data"), err.constData());
    QVERIFY(err.contains(empty.path().toUtf8()));
    QCOMPARE(rc, 0);
    QVERIFY(out.contains("Battle Results:"));
}

void ShellTest::slow_down_position_survives_a_restart() {
    ProgramFolder home;
    QVERIFY(home.ok());
    StartOptions o;
    o.home = home.path();
    o.seed = 5;
    // Scripted dialogs keep each window from waiting on a person.
    o.dialogs = DialogMode::Scripted;
    {
        MainWindow w(o);
        // A fresh folder starts at kFirstRunSlowDown, and delay_setting follows the slider.
        QCOMPARE(w.battle_screen()->slow_down_slider()->value(), kFirstRunSlowDown);
        QCOMPARE(int(w.battle().delay_setting), kFirstRunSlowDown);
        w.battle_screen()->slow_down_slider()->setValue(7);
    }
    {
        MainWindow w(o);
        QCOMPARE(w.battle_screen()->slow_down_slider()->value(), 7);
        QCOMPARE(int(w.battle().delay_setting), 7);
        w.battle_screen()->slow_down_slider()->setValue(0);  // full speed is remembered too
    }
    // This window stays alive to the end of the test, next to the two built below.
    MainWindow w(o);
    QCOMPARE(w.battle_screen()->slow_down_slider()->value(), 0);
    // Runs nobody watches start at full speed and leave the setting alone.
    o.slow_down = SlowDownMemory::Off;
    {
        MainWindow unattended(o);
        QCOMPARE(unattended.battle_screen()->slow_down_slider()->value(), 0);
        unattended.battle_screen()->slow_down_slider()->setValue(9);
    }
    o.slow_down = SlowDownMemory::Kept;
    MainWindow again(o);
    // Back to Kept, the stored value is still the 0 from before. This shows that the 9 from the
    // Off window was never written.
    QCOMPARE(again.battle_screen()->slow_down_slider()->value(), 0);
}

void ShellTest::map_highlight_follows_the_map_in_use() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    QVERIFY(setup->load_scenario_file(home.file(QStringLiteral("duel.scn"))));
    // Loading a scenario must move the current item to that scenario's map.
    QVERIFY(setup->map_list()->currentItem());
    QCOMPARE(setup->map_list()->currentItem()->text(), QStringLiteral("duel.map"));
    QVERIFY(setup->load_scenario_file(home.file(QStringLiteral("demo.scn"))));
    QCOMPARE(setup->map_list()->currentItem()->text(), QStringLiteral("the_pit.map"));
    // A map from elsewhere (Browse) highlights none.
    w->battle().settings.map_file = cs(home.file(QStringLiteral("default.dat")));
    // Reopening the screen must drop the highlight left on the_pit.map by the demo scenario.
    setup->open_screen();
    QVERIFY(setup->map_list()->selectedItems().isEmpty());
}

void ShellTest::battle_list_shows_whole_paths_in_tool_tips() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    add_units(setup, {"bombardier.ai"});
    // The list text may be cut in the middle, while the tool tip carries the whole relative path,
    // vorkins folder included.
    QCOMPARE(setup->battle_view()->item(0)->toolTip(), QStringLiteral("vorkins\\bombardier.ai"));
    QCOMPARE(setup->battle_view()->textElideMode(), Qt::ElideMiddle);
}

// The hint shows on the empty list only; the first program is on the list
// and, marked, fills the debug watch of a fresh game.
void ShellTest::first_program_and_hint_welcome_a_new_player() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    // Cleared first so the hint is checked on an empty list, whatever a fresh game puts there.
    setup->clear_battle_list();
    QVERIFY(setup->empty_list_hint()->isVisible());
    QVERIFY(setup->empty_list_hint()->text().contains(QStringLiteral("ouble-click an A.I. file")));
    // first.ai must be offered on the A.I. list of a fresh folder.
    QVERIFY(item_named(setup->ai_list(), QStringLiteral("first.ai")));
    add_units(setup, {"first.ai", "hunter.ai"});
    QVERIFY(!setup->empty_list_hint()->isVisible());
    // Marks unit #01, first.ai, so its debug output appears in watch_text under "#01 Rookie".
    setup->mark_label(1);
    choose_view(setup, "Text Only");
    w->battle().settings.click_limit = "40";
    w->start_battle();
    w->show_summary_of_battle();
    const QString watch = qs(w->battle().watch_text);
    // On failure, only the first 300 characters of the watch text are printed.
    QVERIFY2(watch.contains(QStringLiteral("Debug mode on for #01 Rookie")), qPrintable(watch.left(300)));
    QVERIFY(watch.contains(QStringLiteral("scan forward")));
}

// The editor's help menu (and F1) opens the command language reference
// inside the editor opened from the game.
void ShellTest::editor_help_opens_the_reference() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    w->open_editor();
    auto* shell = qobject_cast<EditorShell*>(w->editor_window());
    QVERIFY(shell);
    // No reference window exists before help is requested. It is found as a child of the editor
    // shell.
    QVERIFY(!shell->findChild<ReferenceWindow*>());
    shell->request_reference();
    auto* reference = shell->findChild<ReferenceWindow*>();
    QVERIFY(reference);
    QCOMPARE(reference->windowTitle(), QStringLiteral("Vorkin A.I. Command Language"));
    shell->close();
}

// A blob.dat without its keys would leave every damage at 0 without a word.
void ShellTest::junk_blob_is_named_at_start_up() {
    ProgramFolder home;
    QVERIFY(home.ok());
    // A clean start first shows that the untouched folder gives no message, so the one counted
    // below comes from the junk blob.
    auto w0 = start_game(home.path());
    QVERIFY(w0->host().messages.empty());
    // The first game is released before blob.dat is overwritten.
    w0.reset();
    QFile f(home.file(QStringLiteral("blob.dat")));
    // Truncate replaces the whole file, so only the junk line remains.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("junk\r\n");
    f.close();
    auto w = start_game(home.path());
    QCOMPARE(int(w->host().messages.size()), 1);
    // Only the start of the message is checked, up to the first key it names.
    QVERIFY(contains(w->host().messages[0], "blob.dat lacks the keys s2, "));
}

// Creates the application and runs each slot of ShellTest. The .moc include supplies the Q_OBJECT
// code for a class declared in a .cpp file.
QTEST_MAIN(ShellTest)
#include "test_shell.moc"
