// The game driven as a player drives it: the setup screen, a battle in each
// view, the summary, printing, scenarios, the field checks and renaming.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QGroupBox>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "config/scenario.h"
#include "config/settings.h"
#include "ui/battle_screen.h"
#include "ui/battle_view.h"
#include "ui/qtext.h"
#include "ui/screen_style.h"
#include "ui/setup_rules.h"
#include "ui/setup_screen.h"
#include "ui/side_windows.h"
#include "ui/summary_screen.h"
#include "ui/title_screen.h"
#include "ui_fixture.h"
#include "util/files.h"
#include "util/text.h"

using namespace zentak;
using namespace zentak::ui;
using namespace zentak::ui::testing;

// Registering SetupField as a metatype lets it serve as a QTest data column, so field_check_data
// can hold it and field_check can fetch it with QFETCH.
Q_DECLARE_METATYPE(zentak::SetupField)

namespace {

// Returns the first item whose text matches exactly, or null when none does; callers check the
// result with QVERIFY before using it.
QListWidgetItem* item_named(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// Aims at the centre of the item's rectangle in viewport coordinates. A single click comes first,
// then the double click, at the same point, as a player's mouse would send them.
void double_click(QListWidget* list, QListWidgetItem* item) {
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Clicks the centre of the item inside the viewport, because the list's mouse handling runs on the
// viewport and not on the list widget.
void click_item(QListWidget* list, QListWidgetItem* item) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// The radio button is found by its object name, which is the view caption. The QVERIFY returns
// from this helper only, so the calling test goes on and fails later if the button is missing.
void choose_view(SetupScreen* setup, const char* caption) {
    auto* r = setup->settings_panel()->findChild<QRadioButton*>(QString::fromLatin1(caption));
    QVERIFY(r);
    r->click();
}

// A scenario list entry by the title it shows.
QListWidgetItem* scenario_titled(QListWidget* list, const QString& title) {
    // The first 200 characters of an entry hold the padded title. Trimming them gives the bare
    // title, so a lookup of "Guard duty" matches the entry however much padding follows the title.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().left(200).trimmed() == title) return list->item(i);
    return nullptr;
}

// Every control shown inside `root` lies within it, group box titles (drawn
// bold) fit their boxes and pictures fit their labels.
void check_fits(QWidget* root, const QString& where) {
    // Hidden controls and separate top-level windows are skipped, since neither is laid out inside
    // root.
    for (QWidget* c : root->findChildren<QWidget*>()) {
        if (!c->isVisible() || c->isWindow()) continue;
        // Maps the control's origin into root's coordinates so its whole rectangle can be tested
        // against root's rectangle.
        const QRect r(c->mapTo(root, QPoint(0, 0)), c->size());
        QVERIFY2(root->rect().contains(r), qPrintable(where + QStringLiteral(": ") + c->metaObject()->className() +
                                                      QStringLiteral(" ") + c->objectName() + QStringLiteral(" outside")));
        if (auto* box = qobject_cast<QGroupBox*>(c)) {
            QFont bold = box->font();
            bold.setBold(true);
            // The title is measured in bold with 12 pixels of margin. For example, a title 88
            // pixels wide needs a box at least 100 pixels wide.
            const int need = QFontMetrics(bold).horizontalAdvance(box->title()) + 12;
            QVERIFY2(need <= box->width(), qPrintable(where + QStringLiteral(": title cut: ") + box->title()));
        }
        if (auto* label = qobject_cast<QLabel*>(c)) {
            const QPixmap p = label->pixmap();
            if (!p.isNull())
                QVERIFY2(p.width() <= label->width() && p.height() <= label->height(),
                         qPrintable(where + QStringLiteral(": picture cut in label ") + label->text()));
        }
    }
}

// A right-button drag over the list, as a player renames a file.
void right_drag(QListWidget* list, QListWidgetItem* item) {
    // The press, move and release all fall on the item's centre, with the move and release 3
    // pixels lower, so the list sees a short drag with the right button held.
    const QPoint at = list->visualItemRect(item).center();
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, at);
    // The move event is built by hand so that it carries the right button as held during the move;
    // its global position is the viewport point mapped to the screen.
    QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(0, 3)), QPointF(list->viewport()->mapToGlobal(at)),
                     Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, at + QPoint(0, 3));
}

}  // namespace

// Each private slot runs as a test. A slot ending in _data supplies named rows, and the slot of
// the same name without that suffix runs once per row, reading its columns with QFETCH.
class GameTest : public QObject {
    Q_OBJECT
private slots:
    void scripted_game_matches_the_command_line_data();
    void scripted_game_matches_the_command_line();
    void field_check_data();
    void field_check();
    void rename_data();
    void rename();
    void scenario_create_and_load();
    void battle_list_fills_to_ten_and_clears();
    void title_screen_buttons();
    void cancel_battle_keeps_a_summary();
    void cancel_load_returns_to_setup();
    void escape_stops_the_battle();
    void closing_mid_battle_saves_the_summary();
    void summary_and_watch_print_to_pdf();
    void unattended_run_saves_the_summary();
    void unattended_3d_chooses_the_view_first();
    void edit_switch_keeps_the_game_screens_hidden();
    void window_position_data();
    void window_position();
    void follow_camera_minimises_the_main_window_data();
    void follow_camera_minimises_the_main_window();
    void scenario_list_shows_titles_in_a_fixed_font();
    void recording_box_data();
    void recording_box();
    void statistics_button_reopens_a_closed_overlay();
    void program_button_offers_the_external_editor_data();
    void program_button_offers_the_external_editor();
    void screens_fit_the_window_data();
    void screens_fit_the_window();
};

// The window column is a size index from 1 to 3. It picks the "2D" size radio button, so 1 selects
// 640x480 and 3 selects 1024x768.
void GameTest::scripted_game_matches_the_command_line_data() {
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("window");
    QTest::newRow("text only") << "Text Only" << 1;
    QTest::newRow("birds eye 640x480") << "2D   Birds Eye" << 1;
    QTest::newRow("birds eye 1024x768") << "2D   Birds Eye" << 3;
    QTest::newRow("follow 800x600") << "2D Follow" << 2;
}

// Add three files, mark one, start, run to the end, open the summary, save
// it: the file equals the one the command line tool writes for the same seed.
void GameTest::scripted_game_matches_the_command_line() {
    QFETCH(QString, view);
    QFETCH(int, window);
    ProgramFolder home;
    QVERIFY(home.ok());
    const uint64_t seed = 4242;
    auto w = start_game(home.path(), seed);
    // A fresh game opens on the title screen, and the battle button leads to the setup screen,
    // where start stays disabled until units are added.
    QCOMPARE(w->current_screen(), Screen::Title);
    QTest::mouseClick(w->title_screen()->battle_button(), Qt::LeftButton);
    QCOMPARE(w->current_screen(), Screen::Setup);
    SetupScreen* setup = w->setup_screen();
    QVERIFY(!setup->start_button()->isEnabled());

    // Double-clicking an AI file appends it to the battle as the next unit, so after these three
    // there are three units.
    for (const char* name : {"hunter.ai", "magpie.ai", "sniper.ai"}) {
        QListWidgetItem* item = item_named(setup->ai_list(), QString::fromLatin1(name));
        QVERIFY2(item, name);
        double_click(setup->ai_list(), item);
    }
    // The expected count is cast to int16_t because QCOMPARE needs both sides of the same type as
    // unit_count.
    QCOMPARE(w->battle().unit_count, int16_t(3));
    QCOMPARE(setup->battle_view()->count(), 3);
    // The battle list shows the unit number padded to two columns and the file under its folder.
    // Slot labels pad the number with a zero, so unit 2 reads "02".
    QCOMPARE(setup->battle_view()->item(1)->text(), QStringLiteral("2  vorkins\\magpie.ai"));
    QCOMPARE(setup->slot_label(2)->text(), QStringLiteral("02 magpie.ai"));
    QVERIFY(setup->start_button()->isEnabled());

    // Clicking slot label 2 marks unit 2. The lamps then show one resource for the marked slot,
    // another for a filled slot and a third for an empty one.
    QTest::mouseClick(setup->slot_label(2), Qt::LeftButton);  // mark the second
    QCOMPARE(QString::fromStdString(w->battle().settings.marked_unit), QStringLiteral("2"));
    QCOMPARE(setup->lamp_resource_shown(2), 83);
    QCOMPARE(setup->lamp_resource_shown(1), 81);
    QCOMPARE(setup->lamp_resource_shown(4), 80);

    QListWidgetItem* map = item_named(setup->map_list(), QStringLiteral("duel.map"));
    QVERIFY(map);
    click_item(setup->map_list(), map);
    // selectAll before keyClicks makes the typed text replace the field's content instead of being
    // appended to it.
    setup->field(SetupField::ClickLimit)->selectAll();
    QTest::keyClicks(setup->field(SetupField::ClickLimit), QStringLiteral("400"));
    choose_view(setup, view.toLatin1().constData());
    // Builds the size button's object name, for example window 2 gives "2D 800x600".
    auto* size = setup->settings_panel()->findChild<QRadioButton*>(
        QStringLiteral("2D ") + QStringList{"640x480", "800x600", "1024x768"}[window - 1]);
    QVERIFY(size);
    size->click();

    // The same setup as a scenario for the command line tool.
    const QString scn = home.file(QStringLiteral("same.scn"));
    // The scenario is written from the same battle state before starting, so the command line tool
    // replays an identical setup.
    QVERIFY(write_file_atomic(cs(scn), scenario_text(w->battle(), "same")));

    // The click returns only after the battle has run to its end, which the check that no battle
    // is running relies on.
    QTest::mouseClick(setup->start_button(), Qt::LeftButton);
    QVERIFY(!w->battle_running());
    // In the follow view the follow window has already been closed and the summary opened; in the
    // other 2D views the summary button must be pressed by hand.
    if (view == QLatin1String("2D Follow")) {
        // Closing the follow camera after "Battle Complete." opens the summary.
        QVERIFY(!w->follow_window()->isVisible());
    } else if (view != QLatin1String("Text Only")) {
        QCOMPARE(w->current_screen(), Screen::Battle);
        QPushButton* summary = w->battle_screen()->summary_button();
        QVERIFY(summary->isVisible());
        QCOMPARE(summary->text(), QStringLiteral("Battle complete, click here to see summary"));
        QTest::mouseClick(summary, Qt::LeftButton);
    }
    // Every view ends on the summary screen, and Text Only gets there without any extra click.
    QCOMPARE(w->current_screen(), Screen::Summary);
    // The names, statistics and follow buttons work only in the 2D views.
    QCOMPARE(w->battle_screen()->names_button()->isEnabled(), view != QLatin1String("Text Only"));
    SummaryScreen* s = w->summary_screen();
    QVERIFY(s->text_view()->toPlainText().contains(QStringLiteral("End of Battle sequence")));
    const QString game_file = home.file(QStringLiteral("game-summary.txt"));
    s->file_box()->setText(game_file);
    // save_to_file writes to the path typed into the file box and reports whether the write
    // succeeded.
    QVERIFY(s->save_to_file());

    const QString cli_file = home.file(QStringLiteral("cli-summary.txt"));
    // The tool runs the saved scenario with the same seed and writes its summary to a second file;
    // exit code 0 is required.
    QCOMPARE(run_cli({"run", scn, "--home", home.path(), "--seed", QString::number(seed), "--summary", cli_file}), 0);
    const QByteArray game = read_all(game_file), cli = read_all(cli_file);
    QVERIFY(game.contains("Battle Results:"));
    // The two summaries must match byte for byte, line endings included.
    QCOMPARE(game, cli);
}

void GameTest::field_check_data() {
    QTest::addColumn<zentak::SetupField>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");
    using F = SetupField;
    // Start ammo and max damage take two characters, so typing never passes 99.
    QTest::newRow("start ammo two digits") << F::StartAmmo << "120" << "12" << "";
    // As with start ammo, only the first two characters are kept, so typing "150" leaves "15".
    QTest::newRow("max damage two digits") << F::MaxDamage << "150" << "15" << "";
    QTest::newRow("max damage zero") << F::MaxDamage << "0" << "0" << "";
    QTest::newRow("start fuel four digits") << F::StartFuel << "12000" << "1200" << "";
    // Only some fields report the cut to the player. Each message must match this text exactly and
    // arrive once.
    QTest::newRow("flag ammo over") << F::FlagAmmo << "10000" << "9999" << "9999 is the Maximum allowed.(t3)";
    QTest::newRow("flag fuel over") << F::FlagFuel << "10000" << "9999" << "9999 is the Maximum allowed.(t2)";
    QTest::newRow("overheat over") << F::Overheat << "600" << "500" << "";
    // A zero is raised to the field's lowest value; here it becomes "1" with no message.
    QTest::newRow("overheat zero") << F::Overheat << "0" << "1" << "";
    QTest::newRow("node ammo over") << F::NodeAmmo << "100" << "99" << "99 is the Maximum allowed.(t20)";
    QTest::newRow("node fuel over") << F::NodeFuel << "10000" << "9999" << "9999 is the Maximum allowed.(t7)";
    QTest::newRow("node points over") << F::NodePoints << "10000" << "9999" << "9999 is the Maximum allowed.(t4)";
    QTest::newRow("node points zero") << F::NodePoints << "0" << "10" << "";
    // The marked unit field accepts no more than 10, so "12" shows as "10".
    QTest::newRow("marked twelve") << F::MarkedUnit << "12" << "10" << "";
    QTest::newRow("click limit below") << F::ClickLimit << "-5" << "0" << "";
    QTest::newRow("battles zero") << F::BattleCount << "0" << "1" << "";
    // The node's fixed x position is capped, so "50" becomes "43" without a message.
    QTest::newRow("node x far") << F::NodeFixedX << "50" << "43" << "";
    QTest::newRow("node y zero") << F::NodeFixedY << "0" << "1" << "";
    QTest::newRow("start ammo fine") << F::StartAmmo << "45" << "45" << "";
}

// Typing into a field runs its check at every key, as the setup screen does.
void GameTest::field_check() {
    QFETCH(zentak::SetupField, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    // The node position fields stay disabled until the position checkbox on the settings panel is
    // ticked, so that is done first.
    if (field == SetupField::NodeFixedX || field == SetupField::NodeFixedY) {
        setup->show_settings_panel();
        setup->settings_panel()->findChild<QCheckBox*>(QStringLiteral("Position strategy node x"))->click();
    }
    QLineEdit* edit = setup->field(field);
    QVERIFY(edit && edit->isEnabled());
    // Messages are cleared here so that only those raised by this typing are counted below.
    w->host().messages.clear();
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), shown);
    // The battle settings must hold the same text the field shows, so the check updates the stored
    // value as well as the edit.
    QCOMPARE(qs(field_text(w->battle().settings, field)), shown);
    if (message.isEmpty()) {
        QVERIFY(w->host().messages.empty());
    } else {
        QCOMPARE(int(w->host().messages.size()), 1);
        QCOMPARE(qs(w->host().messages.front()), message);
    }
    // Only fields that have a slider are checked this way. A slider's range can be narrower than
    // the field's, so the comparison runs only when the shown value lies inside the slider's
    // range.
    if (QSlider* slider = setup->field_slider(field)) {
        const int v = shown.toInt();
        if (v >= slider->minimum() && v <= slider->maximum()) QCOMPARE(slider->value(), v);
    }
}

void GameTest::rename_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("message");
    // The answer column is what the rename prompt receives; the message column is the one message
    // expected, empty when none is.
    QTest::addColumn<QString>("new_file");  // empty: nothing renamed
    QTest::newRow("plain name") << "mole2.ai" << "" << "mole2.ai";
    QTest::newRow("no extension") << "mole2" << kRenameNeedsAi << "";
    QTest::newRow("parent folder") << "../mole2.ai" << kRenameNotPlain << "";
    QTest::newRow("sub folder") << "maps/mole2.ai" << kRenameNotPlain << "";
    QTest::newRow("backslash path") << "..\\mole2.ai" << kRenameNotPlain << "";
    QTest::newRow("absolute path") << "/tmp/mole2.ai" << kRenameNotPlain << "";
    QTest::newRow("existing file") << "hunter.ai" << kRenameExists << "";
    // An empty answer renames nothing and raises no message.
    QTest::newRow("empty answer") << "" << "" << "";
}

void GameTest::rename() {
    QFETCH(QString, answer);
    QFETCH(QString, message);
    QFETCH(QString, new_file);
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    QListWidgetItem* mole = item_named(setup->ai_list(), QStringLiteral("mole.ai"));
    QVERIFY(mole);
    // A single click selects mole.ai without adding it to the battle.
    click_item(setup->ai_list(), mole);
    // Both files are read first so the test can show that a rejected rename leaves mole.ai
    // unchanged and that no answer overwrites hunter.ai.
    const QByteArray before = read_all(home.file(QStringLiteral("vorkins/mole.ai")));
    const QByteArray hunter = read_all(home.file(QStringLiteral("vorkins/hunter.ai")));
    // The answer is queued before the drag, because the drag raises the prompt that consumes it.
    w->host().answers.push_back(cs(answer));
    w->host().messages.clear();
    right_drag(setup->ai_list(), mole);
    // Exactly one prompt is raised, and it names the selected file.
    QCOMPARE(int(w->host().prompts.size()), 1);
    QCOMPARE(qs(w->host().prompts.back()), QStringLiteral("Rename mole.ai as:"));
    if (message.isEmpty()) {
        QVERIFY(w->host().messages.empty());
    } else {
        QCOMPARE(int(w->host().messages.size()), 1);
        QCOMPARE(qs(w->host().messages.front()), message);
    }
    QCOMPARE(read_all(home.file(QStringLiteral("vorkins/hunter.ai"))), hunter);
    // No answer may place a file in the home folder's root, which a path such as "../mole2.ai"
    // might otherwise reach.
    QVERIFY(!QFile::exists(QDir(home.path()).filePath(QStringLiteral("mole2.ai"))));
    // An absolute answer must not create the file at that absolute path; other rows skip this
    // check.
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/mole2.ai")) || answer != QLatin1String("/tmp/mole2.ai"));
    if (new_file.isEmpty()) {
        QCOMPARE(read_all(home.file(QStringLiteral("vorkins/mole.ai"))), before);
        QVERIFY(item_named(setup->ai_list(), QStringLiteral("mole.ai")));
    } else {
        // A successful rename moves the file's bytes unchanged to the new name inside the folder
        // and lists the new name in place of the old one.
        QVERIFY(!QFile::exists(home.file(QStringLiteral("vorkins/mole.ai"))));
        QCOMPARE(read_all(home.file(QStringLiteral("vorkins/") + new_file)), before);
        QVERIFY(item_named(setup->ai_list(), new_file));
        QCOMPARE(w->battle().unit_count, int16_t(0));
    }
}

void GameTest::scenario_create_and_load() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    // Two units are added, an island map is chosen and start fuel is set, each to be checked after
    // reloading.
    for (const char* name : {"guard.ai", "wolfpack.ai"}) double_click(setup->ai_list(), item_named(setup->ai_list(), name));
    click_item(setup->map_list(), item_named(setup->map_list(), QStringLiteral("islands.map")));
    setup->field(SetupField::StartFuel)->selectAll();
    QTest::keyClicks(setup->field(SetupField::StartFuel), QStringLiteral("1800"));
    setup->show_settings_panel();
    // Ticking the checkbox enables the fixed node x and y fields and sets node_fixed, which the
    // reload must restore.
    setup->settings_panel()->findChild<QCheckBox*>(QStringLiteral("Position strategy node x"))->click();
    setup->field(SetupField::NodeFixedX)->selectAll();
    QTest::keyClicks(setup->field(SetupField::NodeFixedX), QStringLiteral("10"));
    setup->field(SetupField::NodeFixedY)->selectAll();
    QTest::keyClicks(setup->field(SetupField::NodeFixedY), QStringLiteral("20"));
    setup->hide_settings_panel();

    // The two queued answers go to the two prompts in turn: the first is the title, shown in the
    // list, and the second is the file name, which gets the ".scn" ending.
    w->host().answers = {"Guard duty", "Duty"};
    setup->create_scenario();
    QVERIFY(QFile::exists(home.file(QStringLiteral("Duty.scn"))));
    QListWidgetItem* entry = scenario_titled(setup->scenario_list(), QStringLiteral("Guard duty"));
    QVERIFY(entry);

    // Change everything, then load the scenario back.
    setup->clear_battle_list();
    setup->field(SetupField::StartFuel)->selectAll();
    QTest::keyClicks(setup->field(SetupField::StartFuel), QStringLiteral("900"));
    w->battle().settings.node_fixed = false;
    QVERIFY(!setup->start_button()->isEnabled());
    // A single click on the scenario entry loads it, restoring units, map, fuel and node position
    // and enabling start.
    click_item(setup->scenario_list(), scenario_titled(setup->scenario_list(), QStringLiteral("Guard duty")));
    QCOMPARE(w->battle().unit_count, int16_t(2));
    QCOMPARE(setup->battle_view()->count(), 2);
    QVERIFY(setup->battle_view()->item(1)->text().endsWith(QStringLiteral("wolfpack.ai")));
    QCOMPARE(setup->field(SetupField::StartFuel)->text(), QStringLiteral("1800"));
    QCOMPARE(setup->field(SetupField::NodeFixedX)->text(), QStringLiteral("10"));
    QCOMPARE(setup->field(SetupField::NodeFixedY)->text(), QStringLiteral("20"));
    QVERIFY(w->battle().settings.node_fixed);
    QVERIFY(qs(w->battle().settings.map_file).endsWith(QStringLiteral("islands.map")));
    QVERIFY(setup->start_button()->isEnabled());
}

void GameTest::battle_list_fills_to_ten_and_clears() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    QListWidgetItem* hunter = item_named(setup->ai_list(), QStringLiteral("hunter.ai"));
    // Eleven double clicks try to add an eleventh unit; the list stops at ten, and the tenth entry
    // fills both columns of the number.
    for (int i = 0; i < 11; ++i) double_click(setup->ai_list(), hunter);
    QCOMPARE(w->battle().unit_count, int16_t(10));
    QCOMPARE(setup->battle_view()->count(), 10);
    QCOMPARE(setup->battle_view()->item(9)->text(), QStringLiteral("10 vorkins\\hunter.ai"));
    QCOMPARE(setup->slot_label(10)->text(), QStringLiteral("10 hunter.ai"));
    setup->field(SetupField::MarkedUnit)->selectAll();
    // Typing into the marked unit field marks slot 7, just as clicking its label would.
    QTest::keyClicks(setup->field(SetupField::MarkedUnit), QStringLiteral("7"));
    QCOMPARE(setup->lamp_resource_shown(7), 83);
    // Clearing empties the units, the list and the slot labels, leaving only the zero-padded
    // number in each label, resets the lamps and disables start again.
    setup->clear_battle_list();
    QCOMPARE(w->battle().unit_count, int16_t(0));
    QCOMPARE(setup->battle_view()->count(), 0);
    QCOMPARE(setup->slot_label(3)->text(), QStringLiteral("03 "));
    QCOMPARE(setup->lamp_resource_shown(3), 80);
    QVERIFY(!setup->start_button()->isEnabled());
}

void GameTest::title_screen_buttons() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    TitleScreen* t = w->title_screen();
    QCOMPARE(t->battle_button()->toolTip(), QStringLiteral("Battle simulation setup screen."));
    QCOMPARE(t->editor_button()->toolTip(), QStringLiteral("Launch the Vorkin A.I. editor."));
    QCOMPARE(t->exit_button()->toolTip(), QStringLiteral("Exit Zentak."));
    QVERIFY(t->battle_button()->isVisible());
    QTest::mouseClick(t->battle_button(), Qt::LeftButton);
    QCOMPARE(w->current_screen(), Screen::Setup);
    // Leaving setup returns to the title screen; the exit button then hides the main window.
    w->exit_setup();
    QCOMPARE(w->current_screen(), Screen::Title);
    QTest::mouseClick(t->exit_button(), Qt::LeftButton);
    QVERIFY(!w->isVisible());
}

namespace {
// Starts the demo's battle in the birds-eye view, slowed down so a timer
// can act while it runs.
void start_slow_battle(MainWindow& w, const std::function<void()>& during, const char* view = "2D   Birds Eye") {
    // Adds two units so the battle has something to run and chooses the requested view caption.
    w.open_battle_setup();
    SetupScreen* setup = w.setup_screen();
    for (const char* name : {"hunter.ai", "sniper.ai"}) double_click(setup->ai_list(), item_named(setup->ai_list(), name));
    choose_view(setup, view);
    // The timer is armed before the battle starts. The 300 ms delay lets it fire while the running
    // battle still processes events, so during acts mid-battle.
    QTimer::singleShot(300, &w, during);
    // Setting the slow-down slider to 1 keeps the battle running long enough for the timer to find
    // it in progress.
    w.battle_screen()->slow_down_slider()->setValue(1);
    // start_battle returns only when the battle has ended, so callers can check the outcome right
    // after it.
    setup->start_battle();
}
}  // namespace

void GameTest::cancel_battle_keeps_a_summary() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    bool was_running = false;
    start_slow_battle(*w, [&] {
        // Recording whether a battle was running when the cancel button was pressed proves the
        // cancel came mid-battle, not after the end.
        was_running = w->battle_running();
        QTest::mouseClick(w->battle_screen()->cancel_battle_button(), Qt::LeftButton);
    });
    QVERIFY(was_running);
    QVERIFY(!w->battle_running());
    // A cancelled battle still produces a summary, marked as terminated by the user.
    QVERIFY(qs(w->battle().summary_text).contains(QStringLiteral("Battle Terminated by User!")));
    QVERIFY(qs(w->battle().summary_text).contains(QStringLiteral("End of Battle sequence")));
}

// "&Cancel" on the load panel stops the start: back to the setup screen,
// no battle and no summary.
void GameTest::cancel_load_returns_to_setup() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    for (const char* name : {"hunter.ai", "sniper.ai"}) double_click(setup->ai_list(), item_named(setup->ai_list(), name));
    bool loading = false;
    // A zero-delay timer fires at the first event processing inside start_battle, while the load
    // panel and its cancel button are up.
    QTimer::singleShot(0, w.get(), [&] {
        QPushButton* cancel = w->battle_screen()->cancel_load_button();
        loading = cancel->isVisible();
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    setup->start_battle();
    QVERIFY(loading);
    QVERIFY(!w->battle_running());
    QCOMPARE(w->current_screen(), Screen::Setup);
    // No click has run and no summary exists, and the window keeps its size-1 size.
    QCOMPARE(w->battle().click, 0);
    QVERIFY(w->battle().summary_text.empty());
    QCOMPARE(w->size(), main_window_size(1));
}

void GameTest::escape_stops_the_battle() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    int32_t click_at_escape = 0;
    start_slow_battle(*w, [&] {
        // The click counter at the moment Escape is pressed must be above zero, which shows the
        // battle had begun.
        click_at_escape = w->battle().click;
        QTest::keyClick(w->battle_screen()->view(), Qt::Key_Escape);
    });
    QVERIFY(click_at_escape > 0);
    // At most one more click may run after Escape before the battle stops.
    QVERIFY(w->battle().click <= click_at_escape + 1);
    QVERIFY(qs(w->battle().summary_text).contains(QStringLiteral("End of Battle sequence")));
}

void GameTest::closing_mid_battle_saves_the_summary() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    // The old summary file is removed so the one read below can only come from this run.
    QFile::remove(home.file(QStringLiteral("summary.txt")));
    // Closing the window mid-battle must still finish the summary and write it to summary.txt
    // before the window goes.
    start_slow_battle(*w, [&] { w->close(); });
    QVERIFY(!w->isVisible());
    const QByteArray saved = read_all(home.file(QStringLiteral("summary.txt")));
    QVERIFY(saved.contains("Battle Results:"));
    QVERIFY(saved.contains("End of Battle sequence"));
}

void GameTest::summary_and_watch_print_to_pdf() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    // Fixed summary and watch texts are set so the printed copies can be compared exactly.
    w->battle().summary_text = "Battle Results:\r\nline two\r\n";
    w->battle().watch_text = "CLICK  SC LINE COMMAND\r\n";
    w->show_last_summary();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = home.file(QStringLiteral("summary.pdf"));
    printer.setOutputFileName(pdf);
    // Pointing test_printer at a PDF printer sends the print to a file; print_summary reports
    // success.
    w->summary_screen()->test_printer = &printer;
    QVERIFY(w->summary_screen()->print_summary());
    QVERIFY(read_all(pdf).startsWith("%PDF"));
    // The printed text is also written to print.txt with its CRLF line endings kept.
    QCOMPARE(read_all(home.file(QStringLiteral("print.txt"))), QByteArray("Battle Results:\r\nline two\r\n"));

    w->open_debug_watch();
    QCOMPARE(w->current_screen(), Screen::Watch);
    QPrinter watch_printer(QPrinter::HighResolution);
    watch_printer.setOutputFormat(QPrinter::PdfFormat);
    const QString watch_pdf = home.file(QStringLiteral("watch.pdf"));
    watch_printer.setOutputFileName(watch_pdf);
    w->watch_screen()->test_printer = &watch_printer;
    QVERIFY(w->watch_screen()->print_watch());
    QVERIFY(read_all(watch_pdf).startsWith("%PDF"));
    QCOMPARE(read_all(home.file(QStringLiteral("print.txt"))), QByteArray("CLICK  SC LINE COMMAND\r\n"));
}

void GameTest::unattended_run_saves_the_summary() {
    ProgramFolder home;
    QVERIFY(home.ok());
    // /s: names the scenario to run and /b: the file the summary goes to.
    CommandLine c = parse_command_line("/s:demo.scn /b:unattended.txt");
    auto w = start_game(home.path(), 99, c);
    QCOMPARE(w->unattended_outcome(), RunOutcome::Ran);
    QCOMPARE(w->current_screen(), Screen::Summary);
    // The command line upper-cases the name; the file is found and written anyway.
    QByteArray saved;
    // The file is matched by name without regard to case, since the command line upper-cases it.
    for (const QString& name : QDir(home.path()).entryList(QDir::Files))
        if (name.compare(QStringLiteral("unattended.txt"), Qt::CaseInsensitive) == 0) saved = read_all(home.file(name));
    QVERIFY(saved.contains("Battle Results:"));
    // The summary file box shows the name the summary went to.
    QCOMPARE(w->summary_screen()->file_box()->text(), QStringLiteral("UNATTENDED.TXT"));
    QByteArray cli;
    // The tool's summary for the same scenario and seed is collected into cli and must equal the
    // file the game saved.
    QCOMPARE(run_cli({"run", "demo.scn", "--home", home.path(), "--seed", "99"}, &cli), 0);
    QCOMPARE(saved, cli);
}

// With "/3D:" the unattended run chooses the "3D" view, hides the main
// window and shows the 3D battle mode window before the setup screen opens.
void GameTest::unattended_3d_chooses_the_view_first() {
    ProgramFolder home;
    QVERIFY(home.ok());
    StartOptions o;
    o.home = home.path();
    o.seed = 7;
    // /3d: names the 3D recording. Scripted dialogs keep the run from waiting on a real dialog
    // box.
    o.command_line = parse_command_line("/s:demo.scn /3d:film.r3d");
    o.dialogs = DialogMode::Scripted;
    MainWindow w(o);
    // Only direct children are searched, so the stack found is the main window's own screen stack.
    auto* stack = w.findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    auto* three_d = w.findChild<ThreeDWindow*>();
    QVERIFY(stack && three_d);
    bool seen = false, main_shown = true, three_d_shown = false;
    ViewMode mode = ViewMode::TextOnly;
    QString battles;
    // The state is captured once, the first time the setup screen becomes current, so the view,
    // the battle count and window visibility show what was set before setup opened.
    connect(stack, &QStackedWidget::currentChanged, &w, [&] {
        if (seen || stack->currentWidget() != w.setup_screen()) return;
        seen = true;
        mode = w.battle().settings.view_mode;
        battles = qs(w.battle().settings.battle_count);
        main_shown = w.isVisible();
        three_d_shown = three_d->isVisible();
    });
    QSignalSpy activated(&w, &MainWindow::activated);
    w.show();
    // The activated signal may already have been emitted during show; the test waits up to 60
    // seconds only when it has not.
    if (activated.isEmpty()) QVERIFY(activated.wait(60000));
    QVERIFY(seen);
    QCOMPARE(mode, ViewMode::View3D);
    QCOMPARE(battles, QStringLiteral("1"));
    QVERIFY(!main_shown);
    QVERIFY(three_d_shown);
    QCOMPARE(w.unattended_outcome(), RunOutcome::Ran);
    QVERIFY(w.isVisible());  // shown again for the 3D viewer
}

// "/E:" opens the editor with the main window minimised; the game screens
// are never shown, so a scenario on the same command line does not run.
void GameTest::edit_switch_keeps_the_game_screens_hidden() {
    ProgramFolder home;
    QVERIFY(home.ok());
    // /e: opens the editor on hunter.ai, and the /s: scenario on the same line is not run, so the
    // outcome is NoScenario and no summary is written.
    auto w = start_game(home.path(), 11, parse_command_line("/e:hunter.ai /s:demo.scn"));
    QVERIFY(w->isMinimized());
    QVERIFY(w->editor_window());
    QVERIFY(w->editor_window()->isVisible());
    QVERIFY(w->editor_window()->isMaximized());
    QCOMPARE(w->unattended_outcome(), RunOutcome::NoScenario);
    QVERIFY(w->battle().summary_text.empty());
}

void GameTest::window_position_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("width_twips");
    QTest::addColumn<int>("height_twips");
    // The twips divide by 15 into pixels, so size 1 becomes 633 by 481 pixels.
    QTest::newRow("640x480") << 1 << 9495 << 7215;
    QTest::newRow("800x600") << 2 << 12120 << 8700;
    QTest::newRow("1024x768") << 3 << 15135 << 11075;
}

// The window is sized in twips (15 to a pixel), centred horizontally with
// its top at (screen height - 400) / 2 - height / 2 twips, not above 0.
void GameTest::window_position() {
    QFETCH(int, size);
    QFETCH(int, width_twips);
    QFETCH(int, height_twips);
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    w->apply_window_size(size);
    QCOMPARE(w->size(), QSize(width_twips / 15, height_twips / 15));
    const QRect screen = w->screen()->geometry();
    // Worked example: on a 1080-pixel screen with size 1, (16200 - 400) / 2 = 7900, minus 7215 / 2
    // = 3607 gives 4293 twips, which is 286 pixels. std::max keeps a small screen from giving a
    // negative top.
    const int top = std::max(0, ((screen.height() * 15 - 400) / 2 - height_twips / 2) / 15);
    QCOMPARE(w->frameGeometry().top() - screen.top(), top);
    // The left edge centres the frame: half of the screen width left over after the window width.
    QCOMPARE(w->frameGeometry().left() - screen.left(), (screen.width() - w->width()) / 2);
}

void GameTest::follow_camera_minimises_the_main_window_data() {
    QTest::addColumn<QString>("view");
    QTest::addColumn<bool>("press_follow_cam");
    // The follow camera is reached in two ways: by choosing the 2D Follow view, or by pressing
    // Follow Cam during a birds-eye battle.
    QTest::newRow("2D Follow view") << "2D Follow" << false;
    QTest::newRow("Follow Cam button") << "2D   Birds Eye" << true;
}

// The follow camera minimises the main window (it stays on the task bar)
// and closing the camera restores it.
void GameTest::follow_camera_minimises_the_main_window() {
    QFETCH(QString, view);
    QFETCH(bool, press_follow_cam);
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    bool follow_shown = false, minimised = false, main_shown = false;
    // The caption bytes are kept in v so the pointer passed to start_slow_battle stays valid while
    // the battle runs.
    const QByteArray v = view.toLatin1();
    start_slow_battle(
        *w,
        [&] {
            // The state is recorded while the camera is open; cancelling then ends the battle,
            // which closes the camera and restores the main window.
            if (press_follow_cam) w->open_follow_cam();
            follow_shown = w->follow_window()->isVisible();
            minimised = w->isMinimized();
            main_shown = w->isVisible();
            w->battle_screen()->cancel_battle();
        },
        v.constData());
    QVERIFY(follow_shown);
    QVERIFY(minimised);
    QVERIFY(main_shown);
    QVERIFY(!w->follow_window()->isVisible());
    QVERIFY(!w->isMinimized());
    QVERIFY(w->isVisible());
    // The figures under the header are the ones printed into the picture.
    if (!press_follow_cam) QVERIFY(!w->follow_window()->figures().trimmed().isEmpty());
    QCOMPARE(w->follow_window()->figures(), w->host().text(UiText::FollowStatus2));
}

// Each entry is the title in a field of 200 characters followed by the
// file name; the list uses a fixed-width font, so only titles show.
void GameTest::scenario_list_shows_titles_in_a_fixed_font() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    w->open_battle_setup();
    QListWidget* list = w->setup_screen()->scenario_list();
    // With a fixed-width font the 200-character title field pushes the file name past the visible
    // width.
    QVERIFY(QFontInfo(list->font()).fixedPitch());
    QVERIFY(list->count() >= 2);
    QString previous;
    for (int i = 0; i < list->count(); ++i) {
        const QString entry = list->item(i)->text();
        QVERIFY2(entry.size() > 200, qPrintable(entry));
        const QString title = entry.left(200).trimmed();
        const QString file = entry.mid(200);
        QVERIFY(!title.isEmpty());
        QVERIFY(file.endsWith(QStringLiteral(".scn")));
        // The file part is resolved against the home folder, and the file must contain a "title="
        // line with the shown title.
        QVERIFY(read_all(qs(resolve_path(cs(home.path()), cs(file)))).contains(("title=" + title).toLatin1()));
        // Entries must be in ascending order of their whole text, which sorts them by title first.
        QVERIFY(previous <= entry);
        previous = entry;
    }
    // Choosing an entry loads the file named after the title field.
    click_item(list, scenario_titled(list, QStringLiteral("Demo: five in the pit")));
    QVERIFY(w->battle().unit_count > 0);
}

void GameTest::recording_box_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");
    // A 2D name without an extension gets ".rec" added and raises a message; the 3D box adds
    // ".r3d" without one.
    QTest::newRow("2D without extension") << "2D recording" << "duel" << "duel.rec"
                                          << "2D Recording files must end with the '.rec' extension.";
    // A name that already has the extension in any case is kept as typed.
    QTest::newRow("2D with extension") << "2D recording" << "Duel.REC" << "Duel.REC" << "";
    QTest::newRow("3D without extension") << "3D recording" << "film" << "film.r3d" << "";
    QTest::newRow("3D with extension") << "3D recording" << "film.R3D" << "film.R3D" << "";
}

// Leaving a recording box gives its name the recording's extension.
void GameTest::recording_box() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    setup->show_settings_panel();
    auto* edit = setup->settings_panel()->findChild<QLineEdit*>(box);
    QVERIFY(edit);
    w->host().messages.clear();
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    // Return ends the edit, which triggers the extension check.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(edit->text(), shown);
    // The checked setting depends on the box: 2D names go to rec_file and 3D names to r3d_file.
    const std::string& kept = box.startsWith(QLatin1String("2D")) ? w->battle().settings.rec_file
                                                                    : w->battle().settings.r3d_file;
    QCOMPARE(qs(kept), shown);
    if (message.isEmpty()) {
        QVERIFY(w->host().messages.empty());
    } else {
        QCOMPARE(int(w->host().messages.size()), 1);
        QCOMPARE(qs(w->host().messages.front()), message);
    }
}

// Closing the overlay's own window switches it off, so the next press of
// "S&tatistics" opens it again.
void GameTest::statistics_button_reopens_a_closed_overlay() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    // The first toggle shows the overlay and sets stats_on; closing its window clears stats_on, so
    // the next toggle opens it instead of hiding it.
    w->toggle_statistics();
    QVERIFY(w->stats_window()->isVisible());
    QVERIFY(w->battle().stats_on);
    w->stats_window()->close();
    QVERIFY(!w->battle().stats_on);
    w->toggle_statistics();
    QVERIFY(w->stats_window()->isVisible());
    QVERIFY(w->battle().stats_on);
}

void GameTest::program_button_offers_the_external_editor_data() {
    QTest::addColumn<bool>("editor_line");
    QTest::addColumn<bool>("answer");
    // Two rows with an editor line answer Yes and No; the third has no editor line and so should
    // raise no question.
    QTest::newRow("external editor chosen") << true << true;
    QTest::newRow("built-in editor chosen") << true << false;
    QTest::newRow("no editor line") << false << false;
}

// "&Program A.I." with an "editor=" line asks "Use External Editor?"; Yes
// starts that command with the selected file, No opens the built-in editor.
void GameTest::program_button_offers_the_external_editor() {
    QFETCH(bool, editor_line);
    QFETCH(bool, answer);
    ProgramFolder home;
    QVERIFY(home.ok());
    // The script name contains a space, so the editor line quotes it.
    const QString script = home.file(QStringLiteral("my editor.sh"));
    const QString args_file = home.file(QStringLiteral("editor-args.txt"));
    {
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The script writes each argument on its own line to a temporary file, then moves it to
        // editor-args.txt, so the file only appears once complete.
        f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/editor-args.tmp\"\n"
                "mv \"$(dirname \"$0\")/editor-args.tmp\" \"$(dirname \"$0\")/editor-args.txt\"\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    if (editor_line) {
        QFile ini(home.file(QStringLiteral("zentak_config.ini")));
        QVERIFY(ini.open(QIODevice::Append));
        ini.write(("editor=\"" + script + "\" --line 1\r\n").toUtf8());
    }
    auto w = start_game(home.path());
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    click_item(setup->ai_list(), item_named(setup->ai_list(), QStringLiteral("hunter.ai")));
    w->host().prompts.clear();
    // The queued Yes or No answers the question, when one is asked.
    w->host().yes_no_answers.push_back(answer);
    setup->program_ai();
    if (editor_line) {
        QCOMPARE(int(w->host().prompts.size()), 1);
        QCOMPARE(qs(w->host().prompts.front()), QStringLiteral("Use External Editor?"));
    } else {
        QVERIFY(w->host().prompts.empty());
    }
    if (editor_line && answer) {
        // The external command runs on its own, so the test waits up to 10 seconds for its output
        // file to appear.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(args_file), 10000);
        // The command gets its configured arguments followed by the selected file's full path, and
        // the built-in editor is not opened.
        const QString expected = QStringLiteral("--line\n1\n") + home.file(QStringLiteral("vorkins/hunter.ai")) + "\n";
        QCOMPARE(QString::fromUtf8(read_all(args_file)), expected);
        QVERIFY(!w->editor_window());
    } else {
        QVERIFY(w->editor_window() && w->editor_window()->isVisible());
    }
    QVERIFY(w->host().messages.empty());
}

void GameTest::screens_fit_the_window_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("640x480") << 1;
    QTest::newRow("800x600") << 2;
    QTest::newRow("1024x768") << 3;
}

// The setup screen, its settings page and the battle screen fit the window
// at every window size; the slow-down slider keeps a usable width.
void GameTest::screens_fit_the_window() {
    QFETCH(int, size);
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    for (const char* name : {"hunter.ai", "magpie.ai", "bombardier.ai"})
        setup->add_ai_file(item_named(setup->ai_list(), QString::fromLatin1(name)));
    setup->mark_label(2);
    w->apply_window_size(size);
    // Events are processed so the resize and relayout take effect before positions are measured.
    QApplication::processEvents();
    check_fits(w.get(), QStringLiteral("setup"));
    // A failed check inside check_fits returns only from that helper, so the test stops here by
    // hand instead of piling further failures on the first.
    if (QTest::currentTestFailed()) return;
    setup->show_settings_panel();
    QApplication::processEvents();
    check_fits(w.get(), QStringLiteral("settings"));
    if (QTest::currentTestFailed()) return;
    setup->hide_settings_panel();
    w->show_screen(Screen::Battle);
    QApplication::processEvents();
    check_fits(w.get(), QStringLiteral("battle"));
    if (QTest::currentTestFailed()) return;
    // The slow-down slider must stay at least 50 pixels wide on the battle screen.
    QVERIFY(w->battle_screen()->slow_down_slider()->width() >= 50);
}

// QTEST_MAIN creates the application object and runs every test slot. Including the generated moc
// file supplies the meta-object code that Q_OBJECT needs for a class defined in this source.
QTEST_MAIN(GameTest)
#include "test_game.moc"
