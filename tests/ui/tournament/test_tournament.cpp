// The tournament as a player runs it: the selection dialog with its fairness
// rule, a whole chain of battles from the screen (the same as the command
// line's for the same seed), cancelling, the standings and printing.
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "config/settings.h"
#include "engine/battle.h"
#include "ui/battle_screen.h"
#include "ui/qtext.h"
#include "ui/setup_screen.h"
#include "ui/tournament/selection_dialog.h"
#include "ui/tournament/tournament_screen.h"
#include "ui_fixture.h"
#include "util/files.h"
#include "util/text.h"

using namespace zentak;
using namespace zentak::ui;
using namespace zentak::ui::testing;

namespace {

// Entries go round these six files, so twelve entries hold each file twice, in this order.
const QStringList kUnits = {"hunter.ai", "magpie.ai", "sniper.ai", "guard.ai", "mole.ai", "gremlin.ai"};

// Adds `count` entries, going round the units, as a player picks them in
// the file list and presses "Add selected >>".
void add_entries(SelectionDialog* d, int count) {
    for (int k = 0; k < count; ++k) {
        const auto found = d->file_list()->findItems(kUnits[k % kUnits.size()], Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        found.first()->setSelected(true);
        d->add_selected();
    }
}

// Matches the whole text, including any '&' shortcut marker. It gives null when no push button
// under `in` has that text.
QPushButton* button(QWidget* in, const QString& text) {
    for (QPushButton* b : in->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

QString vorkin_folder(const ProgramFolder& home) { return home.file(QStringLiteral("vorkins")); }

// The contest file without its date and time lines.
QByteArray contest_body(const QString& path) {
    QByteArray all = read_all(path);
    // Each pass drops everything up to and including the next CRLF, so two passes remove the first
    // two lines. Contest files written at different times can then be compared byte for byte.
    for (int k = 0; k < 2; ++k) all = all.mid(all.indexOf("\r\n") + 2);
    return all;
}

// Starts a tournament of twelve entries (battles of up to 400 clicks) from
// the tournament screen and does `during` once, shortly after the first
// battle comes on screen. True when it was done.
bool interrupt_first_battle(MainWindow& w, const std::function<void()>& during) {
    w.open_battle_setup();
    w.battle().settings.click_limit = "400";
    w.open_tournament();
    TournamentScreen* screen = w.tournament_screen();
    // Connections made with scope as their context are cut when it is destroyed at return. The
    // lambdas capture this call's locals and must not fire afterwards on the same window.
    QObject scope;  // the connections end with this call
    QObject::connect(screen, &TournamentScreen::selectionOpened, &scope, [&](SelectionDialog* d) {
        QTimer::singleShot(0, d, [&, d] {
            add_entries(d, 12);
            // Answers the single fairness question with "No", so twelve entries are accepted and
            // the chain starts.
            w.host().yes_no_answers = {false};
            d->start_tournament();
        });
    });
    bool done = false;
    QObject::connect(&w.host(), &QtHost::panelShown, &scope, [&](UiPanel p, bool on) {
        if (p != UiPanel::BattleFrame || !on || done) return;
        done = true;
        // Setting done first means only the first battle frame schedules `during`. The 20 ms delay
        // lets that battle run briefly before it is interrupted.
        QTimer::singleShot(20, during);
    });
    // This returns once the chain has stopped, so done is true only if a battle frame was shown
    // along the way.
    screen->select_vorkins();
    return done;
}

QString pdf_text(const QString& pdf) {
    QProcess p;
    // "-layout" keeps the page layout, and "-" sends the text to standard output. If the program
    // cannot start or takes over a minute, the result is an empty string.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class TournamentTest : public QObject {
    Q_OBJECT
private slots:
    void fairness_rule_data();
    void fairness_rule();
    void entries_are_folder_and_name();
    void randomize_counts_in_the_caption();
    void tournament_from_the_screen_matches_the_command_line();
    void cancelling_a_battle_ends_the_chain();
    void closing_the_window_ends_the_chain();
    void three_d_view_turns_to_birds_eye();
};

// Rows cover counts refused with a message (11, 13), twelve entries with both answers to the
// question, and seven entries, which go into one battle of seven.
void TournamentTest::fairness_rule_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("answer_yes");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("question");
    const QString q12 = QStringLiteral(
        "There are 12 Vorkins going in. In order to be fair 6 Vorkins per battle will be required. Do you wish to add "
        "more Vorkins to lower the ammount of battles required?");
    QTest::newRow("11 refused") << 11 << false << false
                                << QStringLiteral("11 Please add at least one more Vorkin to even out the tournament")
                                << QString();
    QTest::newRow("13 refused") << 13 << false << false
                                << QStringLiteral("13 Please add at least one more Vorkin to even out the tournament")
                                << QString();
    QTest::newRow("12 No starts") << 12 << false << true << QString() << q12;
    QTest::newRow("12 Yes goes back") << 12 << true << false << QString() << q12;
    QTest::newRow("7 in one battle")
        << 7 << false << true << QString()
        << QStringLiteral("There are 7 Vorkins going in. In order to be fair 7 Vorkins per battle will be required. "
                          "Do you wish to add more Vorkins to lower the ammount of battles required?");
}

void TournamentTest::fairness_rule() {
    QFETCH(int, count);
    QFETCH(bool, answer_yes);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    QFETCH(QString, question);
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    QtHost& host = w->host();
    // The dialog is built directly on the window's host and battle, without going through the
    // tournament screen.
    SelectionDialog d(host, w->battle(), w.get());
    QCOMPARE(d.windowTitle(), QStringLiteral("Tournament Vorkin Selection"));
    QCOMPARE(QDir(d.folder()), QDir(vorkin_folder(home)));
    // Start stays disabled while no entry is listed.
    QVERIFY(!d.start_button()->isEnabled());
    add_entries(&d, count);
    QVERIFY(d.start_button()->isEnabled());
    QCOMPARE(d.entry_list()->count(), count);

    host.messages.clear();
    host.prompts.clear();
    // One queued answer covers the one question asked. Refused counts ask nothing, so their answer
    // goes unused.
    host.yes_no_answers = {answer_yes};
    QTest::mouseClick(d.start_button(), Qt::LeftButton);
    // The dialog is accepted only when the tournament starts: refusals and "Yes" leave it open.
    QCOMPARE(d.result() == QDialog::Accepted, accepted);
    QCOMPARE(host.messages.empty() ? QString() : qs(host.messages.front()), message);
    QCOMPARE(host.prompts.empty() ? QString() : qs(host.prompts.front()), question);
    // Going back keeps the list as it was.
    QCOMPARE(d.entry_list()->count(), count);
    const QString tbattle = home.file(QStringLiteral("tbattle.dat"));
    // tbattle.dat is written only on acceptance, with one CRLF-ended line per entry, in list
    // order.
    QCOMPARE(QFile::exists(tbattle), accepted);
    if (accepted) {
        // Twelve entries are played six per battle; the only other accepted count here, seven,
        // makes one group of seven.
        QCOMPARE(d.group_size(), count == 12 ? 6 : count);
        const QStringList lines = QString::fromLatin1(read_all(tbattle)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), count);
        for (int k = 0; k < count; ++k) QCOMPARE(lines[k], d.entry_list()->item(k)->text());
    }
}

void TournamentTest::entries_are_folder_and_name() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    SelectionDialog d(w->host(), w->battle(), w.get());
    // "<< Select All" then "Add selected >>" takes every file once, in the
    // list's order, and clears the selection.
    QVERIFY(button(&d, QStringLiteral("<< Select All")));
    QTest::mouseClick(button(&d, QStringLiteral("<< Select All")), Qt::LeftButton);
    QCOMPARE(d.file_list()->selectedItems().size(), d.file_list()->count());
    QVERIFY(d.file_list()->count() >= 10);
    QTest::mouseClick(button(&d, QStringLiteral("Add selected >>")), Qt::LeftButton);
    QCOMPARE(d.file_list()->selectedItems().size(), 0);
    QCOMPARE(d.entry_list()->count(), d.file_list()->count());
    // Each entry is expected to be the native-separator folder, a backslash and the file name, in
    // the file list's order.
    const QString folder = QDir::toNativeSeparators(d.folder());
    for (int k = 0; k < d.file_list()->count(); ++k)
        QCOMPARE(d.entry_list()->item(k)->text(), folder + QLatin1Char('\\') + d.file_list()->item(k)->text());
    // The same file may go in twice; the entries resolve to the program's file.
    add_entries(&d, 1);
    QCOMPARE(d.entry_list()->item(d.entry_list()->count() - 1)->text(), folder + QStringLiteral("\\hunter.ai"));
    // resolve_path against the battle's home turns an entry back into a path that exists, here the
    // program's hunter.ai.
    QVERIFY(file_exists(resolve_path(w->battle().home, d.entries().back())));
    // "Clear list" empties the entries.
    QTest::mouseClick(button(&d, QStringLiteral("Clear list")), Qt::LeftButton);
    QCOMPARE(d.entry_list()->count(), 0);
    // Another folder of the nest: its files are listed.
    d.open_folder(home.path());
    QCOMPARE(d.file_list()->count(), 0);
    QVERIFY(!d.folder_list()->findItems(QStringLiteral("vorkins"), Qt::MatchExactly).isEmpty());
}

void TournamentTest::randomize_counts_in_the_caption() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    SelectionDialog d(w->host(), w->battle(), w.get());
    add_entries(&d, 12);
    d.randomize_box()->setChecked(true);
    QStringList captions;
    // Records every caption change made while randomizing, in order.
    connect(&d, &QWidget::windowTitleChanged, [&](const QString& t) { captions << t; });
    w->host().yes_no_answers = {false};
    d.start_tournament();
    QVERIFY(d.result() == QDialog::Accepted);
    // Twelve "Randomizing k of 12" captions plus the restored plain title make thirteen.
    QCOMPARE(captions.size(), 13);
    QCOMPARE(captions.first(), QStringLiteral("Tournament Vorkin Selection Randomizing 1 of 12"));
    QCOMPARE(captions.at(11), QStringLiteral("Tournament Vorkin Selection Randomizing 12 of 12"));
    QCOMPARE(captions.last(), QStringLiteral("Tournament Vorkin Selection"));
    // tbattle.dat holds the same entries in a new order.
    QStringList lines = QString::fromLatin1(read_all(home.file(QStringLiteral("tbattle.dat"))))
                            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QStringList entries;
    for (int k = 0; k < 12; ++k) entries << d.entry_list()->item(k)->text();
    // The saved order must differ from the list. Sorting both then shows the same entries were
    // kept, duplicates included.
    QVERIFY(lines != entries);
    lines.sort();
    entries.sort();
    QCOMPARE(lines, entries);
}

void TournamentTest::tournament_from_the_screen_matches_the_command_line() {
    ProgramFolder home, cli_home;
    QVERIFY(home.ok() && cli_home.ok());
    // The game and the command line get the same seed, so their battles can be compared byte for
    // byte.
    const uint64_t seed = 808;
    auto w = start_game(home.path(), seed);
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    // Short battles; the settings file carries them to the command line.
    setup->field(SetupField::ClickLimit)->selectAll();
    QTest::keyClicks(setup->field(SetupField::ClickLimit), QStringLiteral("120"));
    QTest::keyClick(setup->field(SetupField::ClickLimit), Qt::Key_Tab);
    QCOMPARE(QString::fromStdString(w->battle().settings.click_limit), QStringLiteral("120"));
    // QFile::copy does not overwrite an existing file, so any settings.dat in the command-line
    // home is removed first.
    QFile::remove(cli_home.file(QStringLiteral("settings.dat")));
    QVERIFY(QFile::copy(home.file(QStringLiteral("settings.dat")), cli_home.file(QStringLiteral("settings.dat"))));

    QPushButton* tournament = button(setup, QStringLiteral("&Tournament mode"));
    QVERIFY(tournament);
    QTest::mouseClick(tournament, Qt::LeftButton);
    QCOMPARE(w->current_screen(), Screen::Tournament);
    TournamentScreen* screen = w->tournament_screen();
    // These are the screen's defaults: full summaries on and the contest file named contest.txt.
    QVERIFY(screen->full_summaries_box()->isChecked());
    QCOMPARE(screen->contest_box()->text(), QStringLiteral("contest.txt"));

    QStringList order;
    bool window_seen = false;
    connect(screen, &TournamentScreen::selectionOpened, [&](SelectionDialog* d) {
        QTimer::singleShot(0, d, [&, d] {
            add_entries(d, 12);
            for (int k = 0; k < 12; ++k) order << d->entry_list()->item(k)->text();
            w->host().yes_no_answers = {false};
            // Starting by a mouse click goes through the same path a player takes.
            QTest::mouseClick(d->start_button(), Qt::LeftButton);
        });
    });
    // While the chain runs: the progress window, the title of the load panel.
    connect(&w->host(), &QtHost::panelShown, [&](UiPanel p, bool on) {
        // window_seen is set only if the progress window is visible while a battle frame is shown.
        if (p == UiPanel::BattleFrame && on && screen->progress_window()->isVisible()) window_seen = true;
    });
    w->host().messages.clear();
    // The click returns after the chain has finished, so everything below checks the ended
    // tournament.
    QTest::mouseClick(screen->select_button(), Qt::LeftButton);
    QVERIFY(window_seen);
    QVERIFY(!screen->progress_window()->isVisible());
    QVERIFY(!w->battle_running());
    QCOMPARE(w->current_screen(), Screen::Tournament);
    QVERIFY(!w->host().messages.empty());
    // The last message shown is the completion notice.
    QCOMPARE(qs(w->host().messages.back()), QStringLiteral("Tournament is Complete"));
    const Battle& b = w->battle();
    QVERIFY(b.settings.use_tournament_settings);
    QCOMPARE(setup->slot_label(1)->text(), QStringLiteral("01 "));
    // The load panel's heading is read from the host's text store.
    QCOMPARE(w->host().text(UiText::LoadHeading), QStringLiteral("ENTERING BATTLE SIMULATOR"));
    QCOMPARE(screen->log_view()->toPlainText(), qs_lines(b.tournament_log));
    QVERIFY(b.tournament_log.find("Tournament Battle: 1\r\n") != std::string::npos);

    // The command line with the same seed and entries.
    QStringList args{QStringLiteral("tournament")};
    // Absolute paths to the same files, in the same order as add_entries chose them, so both runs
    // seed the same entries.
    for (int k = 0; k < 12; ++k) args << QDir(cli_home.path()).filePath(QStringLiteral("vorkins/") + kUnits[k % 6]);
    args << QStringLiteral("--home") << cli_home.path() << QStringLiteral("--seed") << QString::number(seed);
    QByteArray out;
    QCOMPARE(run_cli(args, &out), 0);
    // The command line's standard output must equal the game's tournament log exactly.
    QCOMPARE(out, QByteArray::fromStdString(b.tournament_log));
    const QByteArray game_contest = contest_body(home.file(QStringLiteral("contest.txt")));
    QVERIFY(game_contest.contains("End of Battle sequence"));
    // The contest files are compared without their date and time lines, which differ between runs.
    QCOMPARE(game_contest, contest_body(cli_home.file(QStringLiteral("contest.txt"))));

    // Progress, standings and the bracket saw every battle.
    const TournamentProgress& p = screen->progress();
    QVERIFY(p.complete);
    // Twelve entries in groups of six need two opening battles and at least one more after them.
    QVERIFY(p.battles.size() >= 3);
    QCOMPARE(screen->standings()->bar()->value(), static_cast<int>(p.battles.size()));
    QCOMPARE(screen->standings()->bar()->maximum(), static_cast<int>(p.battles.size()));
    QTableWidget* table = screen->standings()->table();
    QCOMPARE(table->rowCount(), 12);
    // Sorting by total score puts the highest first.
    table->sortItems(4, Qt::DescendingOrder);
    long long top = table->item(0, 4)->data(Qt::DisplayRole).toLongLong();
    for (int r = 1; r < 12; ++r) QVERIFY(table->item(r, 4)->data(Qt::DisplayRole).toLongLong() <= top);
    long long battles_fought = 0;
    for (int r = 0; r < 12; ++r) battles_fought += table->item(r, 2)->data(Qt::DisplayRole).toLongLong();
    // Column 2 counts battles fought per entry. The first round gives 12, and any later battle
    // adds at least two more.
    QVERIFY(battles_fought >= 12 + 2);
    QVERIFY(screen->bracket()->sizeHint().width() > 300);  // at least two rounds

    // "&Print tournament summary" prints the log after a heading.
    QTemporaryDir out_dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = QDir(out_dir.path()).filePath(QStringLiteral("tournament.pdf"));
    printer.setOutputFileName(pdf);
    // print_summary prints to this PDF printer. The pointer is cleared afterwards, so the screen
    // keeps no pointer to this local printer.
    screen->test_printer = &printer;
    QVERIFY(screen->print_summary());
    screen->test_printer = nullptr;
    // print.txt holds exactly the tournament log, with no heading.
    QCOMPARE(read_all(home.file(QStringLiteral("print.txt"))), QByteArray::fromStdString(b.tournament_log));
    // This needs pdftotext on the path. Without it the text is empty, and the check below fails,
    // showing the first 400 characters.
    const QString text = pdf_text(pdf);
    QVERIFY2(text.contains(QStringLiteral("Zentak Tournament Summary")), qPrintable(text.left(400)));
    QVERIFY(text.contains(QStringLiteral("Tournament Battle: 1")));
    // Battles are numbered from 1, so the last heading carries the battle count.
    QVERIFY(text.contains(QStringLiteral("Tournament Battle: %1").arg(p.battles.size())));
}

void TournamentTest::cancelling_a_battle_ends_the_chain() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path(), 3);
    // The player presses "&Cancel battle" once the first battle is on screen.
    QVERIFY(interrupt_first_battle(*w, [&] { w->battle_screen()->cancel_battle_button()->click(); }));
    TournamentScreen* screen = w->tournament_screen();
    // The cancelled battle is the only one recorded, and no second battle starts.
    QCOMPARE(static_cast<int>(screen->progress().battles.size()), 1);
    // A cancelled chain still ends with the same completion message and the tournament screen.
    QCOMPARE(qs(w->host().messages.back()), QStringLiteral("Tournament is Complete"));
    QCOMPARE(w->current_screen(), Screen::Tournament);
    QVERIFY(w->battle().tournament_log.find("Tournament Battle: 2") == std::string::npos);
    QVERIFY(!w->battle_running());
}

void TournamentTest::closing_the_window_ends_the_chain() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path(), 4);
    // Closing the main window while the first battle is running.
    QVERIFY(interrupt_first_battle(*w, [&] { w->close(); }));
    TournamentScreen* screen = w->tournament_screen();
    // The battle on screen ends, no other starts, and the window closes.
    QCOMPARE(static_cast<int>(screen->progress().battles.size()), 1);
    // The window ends up hidden after the battle on screen has finished.
    QVERIFY(!w->isVisible());
}

void TournamentTest::three_d_view_turns_to_birds_eye() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    w->open_battle_setup();
    // 3D view is chosen before the tournament opens; opening it switches the setting to the 2D
    // bird's-eye view.
    w->battle().settings.view_mode = ViewMode::View3D;
    w->open_tournament();
    QCOMPARE(w->battle().settings.view_mode, ViewMode::BirdsEye2D);
    QCOMPARE(w->current_screen(), Screen::Tournament);
    // "&Close" goes back to the setup screen.
    QTest::mouseClick(button(w->tournament_screen(), QStringLiteral("&Close")), Qt::LeftButton);
    // The current screen is read back after the click, with no other step.
    QCOMPARE(w->current_screen(), Screen::Setup);
}

QTEST_MAIN(TournamentTest)
#include "test_tournament.moc"
