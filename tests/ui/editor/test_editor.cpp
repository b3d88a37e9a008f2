// The program editor driven as a player drives it: completion, Verify,
// Check, Insert, Find, the recent files, passwords, saving, closing,
// printing, viewing and importing transfer text, and the ways in and out.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include "config/command_line.h"
#include "editor_fixture.h"
#include "language/ai_file.h"
#include "language/editor_rules.h"
#include "ui/editor/code_editor.h"
#include "ui/editor/import_window.h"
#include "ui/main_window.h"
#include "ui/setup_screen.h"
#include "ui/title_screen.h"
#include "util/files.h"
#include "util/text.h"

using namespace zentak;
using namespace zentak::ui;
using namespace zentak::ui::testing;

namespace {

// The reference colours for colour_at. Green is (0, 128, 0), so a full-intensity green would not
// match and would show as '?' in verify_colours.
const QColor kBlack(0, 0, 0), kBlue(0, 0, 255), kRed(255, 0, 0), kGreen(0, 128, 0);

// The messages the scripted host showed, as Qt strings.
QStringList messages(const QtHost& host) {
    QStringList out;
    for (const std::string& m : host.messages) out << qs(m);
    return out;
}

// The import window is found as the widget of the active MDI subwindow. This gives null when no
// subwindow is active or the active one holds some other widget, so call it straight after
// import_encrypted.
ImportWindow* import_window(EditorShell* shell) {
    QMdiSubWindow* w = shell->area()->activeSubWindow();
    return w ? qobject_cast<ImportWindow*>(w->widget()) : nullptr;
}

// The program lines the battle loader reads from a file.
std::vector<std::string> battle_lines(Battle& b, const QString& path) {
    // Only slot 1 is loaded: its file is set, and every later slot up to kMaxUnits is cleared so
    // that no file left from an earlier call is read too.
    b.unit_count = 1;
    b.units[1].ai_file = cs(path);
    for (int s = 2; s <= kMaxUnits; ++s) b.units[static_cast<size_t>(s)].ai_file.clear();
    b.redo = true;
    b.battle_active = 1;
    // An empty vector means open_ai failed. Callers check that a result is non-empty before
    // comparing two of them.
    if (!open_ai(b)) return {};
    return b.programs[1].code_lines;
}

}  // namespace

// Each slot builds its own EditorBench or ProgramFolder, so no state carries from one test to the
// next. Each *_data slot feeds rows to the slot of the same name without the suffix.
class EditorTest : public QObject {
    Q_OBJECT
private slots:
    void shell_menu();
    void completion_data();
    void completion();
    void input_box_double_click_selects_all();
    void verify_colours_data();
    void verify_colours();
    void verify_keeps_the_text_and_the_caret();
    void verify_stops_when_the_window_closes();
    void insert_at_the_caret();
    void find_walks_and_wraps();
    void line_label_counts_with_separator();
    void sixth_file_reuses_recent_entry_one();
    void recent_entries_survive_a_restart();
    void wrong_password_cannot_be_saved();
    void save_layouts_data();
    void save_layouts();
    void save_failure_is_said();
    void save_changes_on_close_data();
    void save_changes_on_close();
    void first_activation_clears_the_change_flag();
    void check_marks_mistakes();
    void check_passes_a_sample_program();
    void print_to_pdf();
    void print_failure_is_said();
    void view_then_import_round_trip_data();
    void view_then_import_round_trip();
    void import_refuses_text_without_header_data();
    void import_refuses_text_without_header();
    void import_write_failure_is_said();
    void setup_screen_opens_the_selected_file();
    void title_button_opens_the_shell_only();
    void edit_switch_ends_the_program_with_the_shell();
    void reference_menu_calls_the_hook();
    void written_saved_and_fought();
};

// The File menu holds five commands, then a separator, then five recent entries. The separator has
// empty text, is disabled, and sits at index 5. The recent entries start as "(empty)" and
// disabled, and the recent cycle starts at entry 1.
void EditorTest::shell_menu() {
    EditorBench t;
    QCOMPARE(t.shell->windowTitle(), QStringLiteral("Vorkin A.I. File Builder"));
    QStringList captions;
    QMenu* file = t.shell->menuBar()->actions().first()->menu();
    for (QAction* a : file->actions()) captions << a->text();
    const QStringList want = {QStringLiteral("&New"), QStringLiteral("&Open"), QStringLiteral("&Import encrypted file"),
                              QStringLiteral("&View encrypted file"), QStringLiteral("E&xit editor"), QString(),
                              QStringLiteral("(empty)"), QStringLiteral("(empty)"), QStringLiteral("(empty)"),
                              QStringLiteral("(empty)"), QStringLiteral("(empty)")};
    QCOMPARE(captions, want);
    QVERIFY(!file->actions().at(5)->isEnabled());
    for (int k = 1; k <= 5; ++k) QVERIFY(!t.shell->recent_action(k)->isEnabled());
    QCOMPARE(t.shell->recent_next(), 1);
    // A new window: empty and "untitled.ai".
    t.shell->new_file();
    QCOMPARE(t.shell->active_program()->caption(), QStringLiteral("untitled.ai"));
    QVERIFY(t.shell->active_program()->editor()->toPlainText().isEmpty());
    // Insert is the default button, which is why Return in the input box inserts the text (see
    // insert_at_the_caret).
    QVERIFY(t.shell->active_program()->insert_button()->isDefault());
}

void EditorTest::completion_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("selected");
    // The selected part is the completion added after what was typed, so the next key overwrites
    // it. "mov" keeps "move forward" with only "e forward" selected.
    QTest::newRow("mo gives move forward") << "mo" << "move forward" << "ve forward";
    QTest::newRow("typing over the completion") << "mov" << "move forward" << "e forward";
    QTest::newRow("one letter") << "t" << "turn right" << "urn right";
    // '\b' stands for Backspace. After "mo" the selection "ve forward" is deleted, which leaves
    // "mo" and does not complete it again.
    QTest::newRow("backspace keeps what is left") << "mo\b" << "mo" << "";
    // The space replaces the selected "ve forward", giving "mo " with nothing new completed.
    QTest::newRow("space is not completed") << "mo " << "mo " << "";
    QTest::newRow("no entry") << "zq" << "zq" << "";
    // Matching is case-sensitive: "MO" finds no entry.
    QTest::newRow("case-sensitive") << "MO" << "MO" << "";
}

void EditorTest::completion() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, selected);
    EditorBench t;
    ProgramWindow* w = t.program(QString());
    InputBox* in = w->input_box();
    in->setFocus();
    // Each character is a key click of its own, so completion runs after every keystroke as it
    // does while typing.
    for (QChar c : typed) {
        if (c == QLatin1Char('\b')) {
            QTest::keyClick(in, Qt::Key_Backspace);
        } else {
            QTest::keyClicks(in, QString(c));
        }
    }
    QCOMPARE(in->text(), shown);
    QCOMPARE(in->selectedText(), selected);
}

void EditorTest::input_box_double_click_selects_all() {
    EditorBench t;
    ProgramWindow* w = t.program(QString());
    w->input_box()->setText(QStringLiteral("fire weapon"));
    // A double click 5 pixels in from the left edge, at the box's vertical middle.
    QTest::mouseDClick(w->input_box(), Qt::LeftButton, {}, QPoint(5, w->input_box()->height() / 2));
    QCOMPARE(w->input_box()->selectedText(), QStringLiteral("fire weapon"));
}

void EditorTest::verify_colours_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colours");  // one letter per character: . black, b blue, r red, g green
    QTest::newRow("keyword line") << "move forward\nturn left\n" << "bbbb.bbbbbbb.bbbb.bbbb.";
    // A word only turns blue when a separator follows it. "move" is followed by a space and is
    // blue, while "forward" ends the text and stays black.
    QTest::newRow("word at the end of the text") << "move forward" << "bbbb........";
    // A tab does not count as that separator: "move" before the tab stays black, and "forward"
    // before the newline is blue.
    QTest::newRow("word followed by a tab") << "move\tforward\n" << ".....bbbbbbb.";
    // The comment is green from the ';' to the end of its line: "; go north" gives ten g's. The
    // lone "x" on the next line is blue.
    QTest::newRow("comment after a command") << "move forward ; go north\nx\n" << "bbbb.bbbbbbb.gggggggggg.b.";
    // Variables are red together with their prefixes: "~v1" gives three r's and "#cur_fuel" nine.
    QTest::newRow("variables") << "assign ~v1 #cur_fuel\n" << "bbbbbb.rrr.rrrrrrrrr.";
    // Only #damset18 is listed. #damset19 and #damset22 stay black despite the '#'. The text and
    // the expected string are both 30 characters long.
    QTest::newRow("unlisted damset variables") << "#damset18 #damset19 #damset22\n"
                                               << "rrrrrrrrr...................."
                                                  ".";
}

void EditorTest::verify_colours() {
    QFETCH(QString, text);
    QFETCH(QString, colours);
    EditorBench t;
    ProgramWindow* w = t.program(text);
    QTest::mouseClick(w->verify_button(), Qt::LeftButton);
    QString got;
    // A newline is written as '.' without reading colour_at, which keeps `got` the same length as
    // `text`.
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\n')) {
            got += QLatin1Char('.');
            continue;
        }
        const QColor c = w->editor()->colour_at(i);
        // Any colour outside the four becomes '?', which always fails the comparison.
        got += c == kBlue ? QLatin1Char('b') : c == kRed ? QLatin1Char('r') : c == kGreen ? QLatin1Char('g')
             : c == kBlack ? QLatin1Char('.') : QLatin1Char('?');
    }
    // left() trims the expected string to the text length, so letters past the end of the text are
    // never compared.
    QCOMPARE(got, colours.left(text.size()));
}

// The program is opened from a file, so it starts unchanged. Verify must leave the text, the caret
// at 20 and the change flag exactly as they were.
void EditorTest::verify_keeps_the_text_and_the_caret() {
    EditorBench t;
    const QString text = QStringLiteral("scan forward\nif scan found enemy then fire weapon ; shoot\nmove forward");
    ProgramWindow* w = t.opened(text);
    QVERIFY(!w->text_changed());
    QTextCursor c = w->editor()->textCursor();
    c.setPosition(20);
    w->editor()->setTextCursor(c);
    w->verify();
    QCOMPARE(w->editor()->toPlainText(), text);
    QCOMPARE(w->editor()->textCursor().position(), 20);
    QVERIFY(!w->text_changed());  // colouring is not an edit
}

void EditorTest::verify_stops_when_the_window_closes() {
    EditorBench t;
    QString text;
    // 3000 lines make Verify run long enough to hand control to the event loop between batches.
    // That is when the zero-delay timer closes the subwindow.
    for (int i = 0; i < 3000; ++i) text += QStringLiteral("if scan found enemy then fire weapon\n");
    ProgramWindow* w = t.program(text);
    QPointer<ProgramWindow> alive(w);
    // The window is closed while Verify lets the events run.
    QTimer::singleShot(0, w, [w] { w->parentWidget()->close(); });
    w->verify();
    QVERIFY(alive);  // deleted later, not under Verify's feet
    QVERIFY(!w->window_open());
    QCOMPARE(w->editor()->colour_at(0), kBlue);  // the first batch was coloured
    // The text ends with '\n', so the last block is empty. previous() is the 3000th line, which
    // the closed Verify never reached.
    const int last = w->editor()->document()->lastBlock().previous().position();
    QCOMPARE(w->editor()->colour_at(last), kBlack);  // the rest was not
}

void EditorTest::insert_at_the_caret() {
    EditorBench t;
    ProgramWindow* w = t.program(QStringLiteral("move forward\nturn left"));
    QTextCursor c = w->editor()->textCursor();
    c.setPosition(13);  // the start of line 2
    w->editor()->setTextCursor(c);
    QCOMPARE(w->caret_pos(), 13);
    w->input_box()->setText(QStringLiteral("fire weapon"));
    w->input_box()->setFocus();
    QTest::keyClick(w->input_box(), Qt::Key_Return);  // the default button
    QCOMPARE(w->editor()->toPlainText(), QStringLiteral("move forward\nfire weapon turn left"));
    // The input box text is inserted with a trailing space, 12 characters in all ("fire weapon ").
    // The caret lands after it at 13 + 12 = 25, and focus goes back to the editor.
    QCOMPARE(w->editor()->textCursor().position(), 13 + 12);
    QVERIFY(w->editor()->hasFocus());
}

void EditorTest::find_walks_and_wraps() {
    EditorBench t;
    ProgramWindow* w = t.program(QStringLiteral("scan\nScan\nscan forward\nscan"));
    w->input_box()->setText(QStringLiteral("scan"));
    QList<int> found;
    // Five searches over three matches. In "scan\nScan\nscan forward\nscan" the lower-case matches
    // start at offsets 0, 10 and 23.
    for (int i = 0; i < 5; ++i) {
        w->find();
        // A find_pos of 0 means nothing was found and is recorded as -1. Otherwise the start of
        // the selection is recorded.
        found << (w->find_pos() == 0 ? -1 : w->editor()->textCursor().selectionStart());
        if (w->find_pos() != 0) QCOMPARE(w->editor()->textCursor().selectedText(), QStringLiteral("scan"));
    }
    // Case-sensitive ("Scan" is passed over), then nothing, then the top again.
    QCOMPARE(found, (QList<int>{0, 10, 23, -1, 0}));
}

void EditorTest::line_label_counts_with_separator() {
    EditorBench t;
    QString text;
    // Each line is 10 characters ("turn left\n"). Block 1233 is the 1234th line, shown with a
    // thousands separator, and its caret position is 1233 * 10 = 12330.
    for (int i = 0; i < 1500; ++i) text += QStringLiteral("turn left\n");
    ProgramWindow* w = t.program(text);
    QTextCursor c(w->editor()->document()->findBlockByNumber(1233));
    w->editor()->setTextCursor(c);
    QCOMPARE(w->line_label()->text(), QStringLiteral("Line: 1,234"));
    QCOMPARE(w->caret_pos(), 1233 * 10);
}

void EditorTest::sixth_file_reuses_recent_entry_one() {
    EditorBench t;
    QStringList paths;
    // Six opens of files that do not exist, each answered from the queue. The recent list has five
    // entries that cycle: file6 replaces entry 1, entries 2 to 5 keep files 2 to 5, and the next
    // entry to reuse becomes 2.
    for (int i = 1; i <= 6; ++i) {
        paths << t.file(QStringLiteral("vorkins/file%1.ai").arg(i));
        t.files.push_back(paths.last());
        t.shell->open_file();
        QCOMPARE(t.asked.last(), FileDialogKind::Open);
    }
    QCOMPARE(t.shell->recent_action(1)->text(), paths[5]);
    for (int k = 2; k <= 5; ++k) QCOMPARE(t.shell->recent_action(k)->text(), paths[k - 1]);
    QCOMPARE(t.shell->recent_next(), 2);
    // The missing files open windows saying so.
    QCOMPARE(t.shell->active_program()->editor()->toPlainText(), QStringLiteral("Error loading file..."));
    // A recent entry opens its file without moving the entries on.
    const int windows = t.shell->program_windows().size();
    // Opening from a recent entry adds a window, but the entry order and recent_next stay as they
    // were.
    t.shell->recent_action(3)->trigger();
    QCOMPARE(t.shell->program_windows().size(), windows + 1);
    QCOMPARE(t.shell->active_program()->caption(), paths[2]);
    QCOMPARE(t.shell->recent_next(), 2);
    // A cancelled dialog opens nothing.
    t.shell->open_file();
    QCOMPARE(t.shell->program_windows().size(), windows + 1);
}

void EditorTest::recent_entries_survive_a_restart() {
    EditorBench t;
    const QString a = t.file(QStringLiteral("vorkins/guard.ai")), b = t.file(QStringLiteral("vorkins/gremlin.ai"));
    t.files = {a, b};
    t.shell->open_file();
    t.shell->open_file();
    // The first shell is destroyed before a new one is built. The new one must get its entries,
    // and the cycle position 3, back from editor.ini in the program folder.
    t.shell.reset();
    t.make_shell();
    QCOMPARE(t.shell->recent_action(1)->text(), a);
    QCOMPARE(t.shell->recent_action(2)->text(), b);
    QVERIFY(t.shell->recent_action(2)->isEnabled());
    QCOMPARE(t.shell->recent_action(3)->text(), QStringLiteral("(empty)"));
    QVERIFY(!t.shell->recent_action(3)->isEnabled());
    QCOMPARE(t.shell->recent_next(), 3);  // the cycle goes on where it was
    QVERIFY(QFile::exists(t.file(QStringLiteral("editor.ini"))));
}

void EditorTest::wrong_password_cannot_be_saved() {
    EditorBench t;
    const QString path = t.file(QStringLiteral("vorkins/locked.ai"));
    // The file carries a password line. Opening it asks "Password required:", answered from
    // host.answers.
    QVERIFY(save_ai(t.b, cs(path), "name Locked\r\npassword secret\r\nmove forward"));
    const QByteArray before = read_all(path);
    t.host.answers.push_back("wrong");
    ProgramWindow* w = t.shell->open_path(path);
    QCOMPARE(qs(t.host.prompts.back()), QStringLiteral("Password required:"));
    QCOMPARE(w->editor()->toPlainText(), QStringLiteral("Access denied..."));
    QVERIFY(!w->save_button()->isEnabled());
    t.files.push_back(path);
    // A path is queued, yet save asks for no dialog and the file's bytes stay exactly as they
    // were.
    w->save();
    QVERIFY(t.asked.isEmpty());
    QCOMPARE(read_all(path), before);
    // Closing asks nothing: there is nothing to save.
    t.host.prompts.clear();
    // Even after the text is edited, closing asks nothing, because a window that was refused
    // cannot be saved.
    w->editor()->appendPlainText(QStringLiteral("more"));
    w->parentWidget()->close();
    QVERIFY(t.host.prompts.empty());
    // The right password opens it.
    t.host.answers.push_back("SECRET");
    ProgramWindow* ok = t.shell->open_path(path);
    QVERIFY(ok->save_button()->isEnabled());
    QCOMPARE(ok->editor()->toPlainText(), QStringLiteral("name Locked\npassword secret\nmove forward"));
}

void EditorTest::save_layouts_data() {
    QTest::addColumn<QString>("save_as");
    QTest::addColumn<QString>("header");
    // Each row gives a line appended to zentak_config.ini (none for the keyed row) and the header
    // the saved file must start with. " low " shows that spaces and case around the value are
    // accepted.
    QTest::newRow("keyed") << "" << "<v4ai>";
    QTest::newRow("low") << "SaveAs=Low" << "<start>";
    QTest::newRow("low, any case") << "SaveAs= low " << "<start>";
}

void EditorTest::save_layouts() {
    QFETCH(QString, save_as);
    QFETCH(QString, header);
    EditorBench t;
    if (!save_as.isEmpty()) {
        QFile ini(t.file(QStringLiteral("zentak_config.ini")));
        QVERIFY(ini.open(QIODevice::Append));
        // CR LF on both sides puts the setting on a line of its own after the ini's existing last
        // line.
        ini.write(("\r\n" + save_as + "\r\n").toUtf8());
    }
    const QString text = QStringLiteral("; Sweeper\nname Sweeper\nstart:\nmove forward\nif bump barrier then turn right\ngoto start");
    ProgramWindow* w = t.program(text);
    QSignalSpy saved(t.shell.get(), &EditorShell::program_saved);
    const QString path = t.file(QStringLiteral("vorkins/sweeper.ai"));
    t.files.push_back(path);
    // redo is cleared first, so the check after saving shows that the save set it.
    t.b.redo = false;
    QTest::mouseClick(w->save_button(), Qt::LeftButton);
    QCOMPARE(t.proposed.last(), QStringLiteral("untitled.ai"));
    QCOMPARE(t.asked.last(), FileDialogKind::SaveProgram);
    QVERIFY(read_all(path).startsWith(header.toLatin1() + "\r\n"));
    QCOMPARE(qs_lines(load_ai_text(t.b, cs(path)).text), text);
    QCOMPARE(w->caption(), path);
    QVERIFY(!w->text_changed());
    QVERIFY(t.b.redo);
    QCOMPARE(saved.size(), 1);
    // The next save proposes the file's own path.
    t.files.push_back(QString());
    w->save();
    QCOMPARE(t.proposed.last(), path);
}

void EditorTest::save_failure_is_said() {
    EditorBench t;
    ProgramWindow* w = t.program(QStringLiteral("move forward"));
    // The folder does not exist, so the write fails. The message names the path, the caption stays
    // "untitled.ai" and the change flag stays set.
    const QString path = t.file(QStringLiteral("no/such/folder/x.ai"));
    t.files.push_back(path);
    w->save();
    QCOMPARE(messages(t.host), QStringList{QStringLiteral("The file could not be written: ") + path});
    QCOMPARE(w->caption(), QStringLiteral("untitled.ai"));
    QVERIFY(w->text_changed());
}

void EditorTest::save_changes_on_close_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes saves") << true;
    QTest::newRow("no leaves the file") << false;
}

void EditorTest::save_changes_on_close() {
    QFETCH(bool, answer);
    EditorBench t;
    ProgramWindow* w = t.program(QString());
    // Activating the window first clears the flag left by setting its text (see
    // first_activation_clears_the_change_flag), so only the typing below sets it.
    w->activated();
    QTest::keyClicks(w->editor(), QStringLiteral("turn left"));
    QVERIFY(w->text_changed());
    const QString path = t.file(QStringLiteral("vorkins/closing.ai"));
    t.files.push_back(path);
    // The queued yes/no answer replies to "Save Changes?". The queued path is used only when the
    // answer is yes.
    t.host.yes_no_answers.push_back(answer);
    w->parentWidget()->close();
    QCOMPARE(int(t.host.prompts.size()), 1);
    QCOMPARE(qs(t.host.prompts.front()), QStringLiteral("Save Changes?"));
    QCOMPARE(QFile::exists(path), answer);
    if (answer) QCOMPARE(qs(load_ai_text(t.b, cs(path)).text), QStringLiteral("turn left"));
    // An unchanged window closes without asking, and so does the shell.
    t.host.prompts.clear();
    // A window opened from a file and left unchanged lets the shell close without any prompt.
    t.opened(QStringLiteral("turn right"));
    t.shell->close();
    QVERIFY(t.host.prompts.empty());
}

void EditorTest::first_activation_clears_the_change_flag() {
    EditorBench t;
    t.files.push_back(t.file(QStringLiteral("vorkins/guard.ai")));
    t.shell->open_file();
    ProgramWindow* w = t.shell->active_program();
    QVERIFY(w);
    QVERIFY(!w->editor()->toPlainText().isEmpty());
    // Opening a file activates its window once, which clears the change flag left by loading the
    // text.
    QVERIFY(!w->text_changed());  // activated when it opened
    QTest::keyClicks(w->editor(), QStringLiteral("x"));
    QVERIFY(w->text_changed());
    // A later activation keeps the flag.
    t.shell->new_file();
    // Activating it again does not clear the flag set by the typed "x".
    t.shell->area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    QVERIFY(w->text_changed());
}

void EditorTest::check_marks_mistakes() {
    EditorBench t;
    ProgramWindow* w = t.opened(QStringLiteral("; patrol\nstart:\nscan forward\nif scan found enemy fire weapon\n"
                                               "move forwrd\nturn right\ngoto start"));
    QTest::mouseClick(w->check_button(), Qt::LeftButton);
    QCOMPARE(w->editor()->mark_count(), 2);
    QCOMPARE(w->editor()->mark_message(4),
             QStringLiteral("??? IF statement missing THEN ??? >>> if scan found enemy fire weapon"));
    QCOMPARE(w->editor()->mark_message(5), QStringLiteral("??? Unrecognized command ??? >>> move forwrd"));
    QVERIFY(w->editor()->mark_message(3).isEmpty());
    QVERIFY(w->check_status().contains(QStringLiteral("2 lines marked")));
    // The status text also goes to the shell's status bar, and Check, like Verify, is not an edit.
    QCOMPARE(t.shell->statusBar()->currentMessage(), w->check_status());
    QVERIFY(!w->text_changed());
    // The marks follow their lines while the player edits above them.
    QTextCursor c(w->editor()->document());
    c.insertText(QStringLiteral("; a new first line\n"));
    QCOMPARE(w->editor()->mark_message(6), QStringLiteral("??? Unrecognized command ??? >>> move forwrd"));
    // Fixed and checked again: no marks.
    w->editor()->setPlainText(QStringLiteral("start:\nscan forward\nif scan found enemy then fire weapon\nmove forward\n"
                                             "turn right\ngoto start\n"));
    // Checking the fixed text removes the old marks.
    w->check();
    QCOMPARE(w->editor()->mark_count(), 0);
    QVERIFY(w->check_status().startsWith(QStringLiteral("Check: no errors")));
}

void EditorTest::check_passes_a_sample_program() {
    EditorBench t;
    // A program shipped in the folder must pass Check with no marks.
    ProgramWindow* w = t.shell->open_path(t.file(QStringLiteral("vorkins/bombardier.ai")));
    QVERIFY(w->editor()->toPlainText().size() > 100);
    w->check();
    QCOMPARE(w->editor()->mark_count(), 0);
}

void EditorTest::print_to_pdf() {
    EditorBench t;
    QTemporaryDir out;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = QDir(out.path()).filePath(QStringLiteral("program.pdf"));
    printer.setOutputFileName(pdf);
    // Pointing the shell at a PDF printer in a temporary folder makes Print write a file. The text
    // also goes to print.txt in the program folder, with CR LF line ends.
    t.shell->printer = &printer;
    ProgramWindow* w = t.program(QStringLiteral("name Printer\nmove forward\nfire weapon"));
    QTest::mouseClick(w->print_button(), Qt::LeftButton);
    QVERIFY(t.host.messages.empty());
    QVERIFY(QFile::exists(pdf));
    QCOMPARE(read_all(t.file(QStringLiteral("print.txt"))), QByteArray("name Printer\r\nmove forward\r\nfire weapon"));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // pdftotext is an outside tool. The test is skipped when it does not finish within 30 s or
    // exits with non-zero.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) QSKIP("pdftotext is not available");
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // The heading names the window's caption followed by a space, and a rule of 70 underscores
    // follows it.
    QVERIFY2(text.contains(QStringLiteral("A.I. File Printout for: untitled.ai ")), qPrintable(text));
    QVERIFY(text.contains(QString(70, QLatin1Char('_'))));
    QVERIFY(text.contains(QStringLiteral("move forward")));
    QVERIFY(text.indexOf(QStringLiteral("name Printer")) < text.indexOf(QStringLiteral("fire weapon")));
}

void EditorTest::print_failure_is_said() {
    EditorBench t;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(t.file(QStringLiteral("no/such/folder/out.pdf")));
    t.shell->printer = &printer;
    ProgramWindow* w = t.program(QStringLiteral("move forward"));
    w->print();
    QCOMPARE(messages(t.host), QStringList{QStringLiteral("Print Error.  Check printer")});
}

void EditorTest::view_then_import_round_trip_data() {
    QTest::addColumn<bool>("low");
    QTest::newRow("keyed layout") << false;
    QTest::newRow("low layout") << true;
}

void EditorTest::view_then_import_round_trip() {
    QFETCH(bool, low);
    EditorBench t;
    // The program includes the non-ASCII byte \xE9 and CR LF line ends, and both must survive the
    // round trip unchanged.
    const std::string program = "; Courier\r\nname Courier\r\nstart:\r\nmove forward\r\nassign v1 caf\xE9\r\ngoto start";
    const QString original = t.file(QStringLiteral("vorkins/courier.ai"));
    QVERIFY(save_ai_as(t.b, cs(original), program, low ? AiLayout::Low : AiLayout::Keyed));

    t.files.push_back(original);
    t.shell->view_encrypted();
    ProgramWindow* view = t.shell->active_program();
    QVERIFY(view);
    QCOMPARE(view->mode(), ProgramMode::View);
    QCOMPARE(view->caption(), original);
    // View mode hides Save, the input box, Insert and Find, but keeps Print.
    for (QWidget* hidden : {static_cast<QWidget*>(view->save_button()), static_cast<QWidget*>(view->input_box()),
                            static_cast<QWidget*>(view->insert_button()), static_cast<QWidget*>(view->find_button())})
        QVERIFY(hidden->isHidden());
    QVERIFY(!view->print_button()->isHidden());
    const QString shown = view->editor()->toPlainText();
    // The shown text starts with two fixed lines of explanation and a blank line, then the header
    // of the file's layout.
    QVERIFY(shown.startsWith(QStringLiteral("This is the encoded ASCII version of the specified A.I. File.\n"
                                            "You may cut and paste this data into E-Mail messages etc. for A.I. "
                                            "File distribution.\n\n") +
                             (low ? QStringLiteral("<start>\n") : QStringLiteral("<v4ai>\n"))));

    t.shell->import_encrypted();
    ImportWindow* imp = import_window(t.shell.get());
    QVERIFY(imp);
    QCOMPARE(imp->windowTitle(), QStringLiteral("Import encrypted text"));
    QCOMPARE(imp->hint()->text(), QStringLiteral("Use right mouse button to cut and paste"));
    QCOMPARE(imp->import_button()->text(), QStringLiteral("Import encrypted text"));
    // The whole shown text is pasted, explanation lines included, and the import still succeeds.
    imp->text_area()->setPlainText(shown);
    const QString copy = t.file(QStringLiteral("vorkins/copy.ai"));
    t.files.push_back(copy);
    QSignalSpy listed(t.shell.get(), &EditorShell::program_saved);  // the setup screen's list is refilled
    QTest::mouseClick(imp->import_button(), Qt::LeftButton);
    QCOMPARE(listed.size(), 1);
    QCOMPARE(t.asked.last(), FileDialogKind::SaveImport);
    // The save dialog proposes "import.ai". After a successful import the text area is emptied.
    QCOMPARE(t.proposed.last(), QStringLiteral("import.ai"));
    QCOMPARE(messages(t.host), QStringList{QStringLiteral("File imported.")});
    QVERIFY(imp->text_area()->toPlainText().isEmpty());

    // The copy and the original load back to the same bytes, and the battle loader reads the same
    // program lines from both.
    QCOMPARE(load_ai_text(t.b, cs(copy)).text, program);
    QCOMPARE(load_ai_text(t.b, cs(original)).text, program);
    const auto a = battle_lines(t.b, original);
    QVERIFY(!a.empty());
    QVERIFY(a == battle_lines(t.b, copy));
    // And the copy opens in the editor like the original.
    ProgramWindow* opened = t.shell->open_path(copy);
    // The editor shows the copy with LF line ends.
    QCOMPARE(cs(opened->editor()->toPlainText()), replace_all(program, "\r\n", "\n"));
}

void EditorTest::import_refuses_text_without_header_data() {
    QTest::addColumn<QString>("pasted");
    // The header must match case: upper-case forms of both headers are refused, and so are plain
    // text and empty text.
    QTest::newRow("upper-case keyed header") << "<V4AI>\nQf-!";
    QTest::newRow("upper-case low header") << "<START>\n 440\n 72";
    QTest::newRow("plain mail") << "Hello, here is my program";
    QTest::newRow("empty") << "";
}

void EditorTest::import_refuses_text_without_header() {
    QFETCH(QString, pasted);
    EditorBench t;
    t.shell->import_encrypted();
    ImportWindow* imp = import_window(t.shell.get());
    imp->text_area()->setPlainText(pasted);
    t.files.push_back(t.file(QStringLiteral("vorkins/refused.ai")));
    // The refusal comes before any file dialog. Nothing is written, and the pasted text stays in
    // place.
    imp->import_text();
    QCOMPARE(messages(t.host), QStringList{QStringLiteral("This is not a valid Zentak file")});
    QVERIFY(t.asked.isEmpty());
    QVERIFY(!QFile::exists(t.file(QStringLiteral("vorkins/refused.ai"))));
    QCOMPARE(imp->text_area()->toPlainText(), pasted);
}

void EditorTest::import_write_failure_is_said() {
    EditorBench t;
    t.shell->import_encrypted();
    ImportWindow* imp = import_window(t.shell.get());
    // A text with an accepted header, sent to a folder that does not exist.
    imp->text_area()->setPlainText(QStringLiteral("<v4ai>\nQf-!"));
    const QString path = t.file(QStringLiteral("no/such/folder/import.ai"));
    t.files.push_back(path);
    imp->import_text();
    QCOMPARE(messages(t.host), QStringList{QStringLiteral("The file could not be written: ") + path});
    QVERIFY(!QFile::exists(path));
    QCOMPARE(imp->text_area()->toPlainText(), QStringLiteral("<v4ai>\nQf-!"));  // kept for another try
    // A cancelled dialog writes nothing and says nothing.
    t.host.messages.clear();
    // The file queue is now empty, so the dialog is cancelled.
    imp->import_text();
    QVERIFY(t.host.messages.empty());
}

void EditorTest::setup_screen_opens_the_selected_file() {
    ProgramFolder home;
    QVERIFY(home.ok());
    // The whole game, started on a fresh copy of the program folder.
    auto w = start_game(home.path());
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    auto items = setup->ai_list()->findItems(QStringLiteral("guard.ai"), Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    setup->ai_list()->setCurrentItem(items.first());
    w->battle().redo = false;
    // With guard.ai selected, program_ai opens the shell with that file, sets redo, and makes the
    // file recent entry 1.
    setup->program_ai();
    EditorShell* shell = w->editor_shell();
    QVERIFY(shell && shell->isVisible());
    QVERIFY(w->battle().redo);
    ProgramWindow* p = shell->active_program();
    QVERIFY(p);
    QCOMPARE(p->caption(), home.file(QStringLiteral("vorkins/guard.ai")));
    QVERIFY(!p->editor()->toPlainText().isEmpty());
    QCOMPARE(shell->recent_action(1)->text(), p->caption());
    // The program window takes the right half.
    QVERIFY(p->parentWidget()->x() >= shell->area()->width() / 2 - 1);

    // A program saved in the editor shows in the setup screen's list.
    shell->choose_file = [&](FileDialogKind, const QString&, const QString&) {
        return home.file(QStringLiteral("vorkins/guard2.ai"));
    };
    p->save();
    QVERIFY(!setup->ai_list()->findItems(QStringLiteral("guard2.ai"), Qt::MatchExactly).isEmpty());

    // Closing the shell goes back to the setup screen.
    w->show_screen(Screen::Title);
    shell->close();
    QCOMPARE(w->current_screen(), Screen::Setup);
    QVERIFY(w->isVisible());
}

void EditorTest::title_button_opens_the_shell_only() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    // The title screen's button opens an empty shell. Closing it leaves the Title screen current.
    QTest::mouseClick(w->title_screen()->editor_button(), Qt::LeftButton);
    EditorShell* shell = w->editor_shell();
    QVERIFY(shell && shell->isVisible());
    QVERIFY(shell->program_windows().isEmpty());
    shell->close();
    QCOMPARE(w->current_screen(), Screen::Title);  // nothing else happens
    QVERIFY(w->isVisible());
}

void EditorTest::edit_switch_ends_the_program_with_the_shell() {
    ProgramFolder home;
    QVERIFY(home.ok());
    // The /e switch names the file with a backslash. The shell opens maximized with that file
    // loaded, not with an error text.
    auto w = start_game(home.path(), 11, parse_command_line("/e:vorkins\\guard.ai"));
    EditorShell* shell = w->editor_shell();
    QVERIFY(shell && shell->isMaximized());
    ProgramWindow* p = shell->active_program();
    QVERIFY(p);
    QCOMPARE(p->caption(), home.file(QStringLiteral("vorkins/guard.ai")));
    QVERIFY(!p->editor()->toPlainText().startsWith(QStringLiteral("Error")));
    shell->close();
    // QTRY_VERIFY polls because the main window closes after the shell's close returns.
    QTRY_VERIFY(!w->isVisible());  // the main window closed: the program ends
}

void EditorTest::reference_menu_calls_the_hook() {
    EditorBench t;
    int asked = 0;
    // The shell only emits reference_requested. The handler builds the window and hands it to
    // show_reference, which places it in the left half.
    QObject::connect(t.shell.get(), &EditorShell::reference_requested, [&] {
        ++asked;
        auto* ref = new QLabel(QStringLiteral("reference"));
        ref->setWindowTitle(QStringLiteral("Vorkin A.I. Command Language"));
        t.shell->show_reference(ref);
    });
    QMenu* help = t.shell->menuBar()->actions().at(1)->menu();
    help->actions().first()->trigger();
    QCOMPARE(asked, 1);
    QCOMPARE(t.shell->area()->subWindowList().size(), 1);
    const QRect g = t.shell->area()->subWindowList().first()->geometry();
    QCOMPARE(g.x(), 0);
    QCOMPARE(g.width(), t.shell->area()->width() / 2);
    // Asked again while it is open: shown again, not made twice.
    QTest::keyClick(t.shell.get(), Qt::Key_F1);
    QCOMPARE(asked, 1);
    QCOMPARE(t.shell->area()->subWindowList().size(), 1);
}

// The whole road: a program written in an empty window with completion,
// verified, checked and saved, then found in the setup screen's list and
// sent into a battle.
void EditorTest::written_saved_and_fought() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    // With no item selected, program_ai opens the shell with no program window.
    setup->ai_list()->setCurrentItem(nullptr);
    setup->program_ai();
    EditorShell* shell = w->editor_shell();
    QVERIFY(shell);
    QVERIFY(shell->program_windows().isEmpty());  // nothing selected: only the shell
    shell->new_file();
    ProgramWindow* p = shell->active_program();
    for (const char* line : {"name Kamikaze", "; goes out with a bang"}) {
        QTest::keyClicks(p->editor(), QString::fromLatin1(line));
        QTest::keyClick(p->editor(), Qt::Key_Return);
    }
    p->input_box()->setFocus();
    // "sel" completes to "self destruct". Return inserts it with a trailing space.
    QTest::keyClicks(p->input_box(), QStringLiteral("sel"));
    QCOMPARE(p->input_box()->text(), QStringLiteral("self destruct"));
    QTest::keyClick(p->input_box(), Qt::Key_Return);
    QCOMPARE(p->editor()->toPlainText(), QStringLiteral("name Kamikaze\n; goes out with a bang\nself destruct "));
    p->verify();
    QCOMPARE(p->editor()->colour_at(14), QColor(0, 128, 0));
    p->check();
    QCOMPARE(p->editor()->mark_count(), 0);
    const QString path = home.file(QStringLiteral("vorkins/kamikaze.ai"));
    // The dialog answers the path only when it starts in vorkins with "untitled.ai" proposed, and
    // cancels otherwise, which would leave the caption unchanged.
    shell->choose_file = [&](FileDialogKind, const QString& folder, const QString& proposed) {
        // The dialog opens in the A.I. folder with "untitled.ai".
        return QDir(folder).filePath(proposed) == home.file(QStringLiteral("vorkins/untitled.ai")) ? path : QString();
    };
    p->save();
    QCOMPARE(p->caption(), path);
    shell->close();
    QVERIFY(w->host().prompts.empty());  // saved: no question
    QCOMPARE(w->current_screen(), Screen::Setup);

    const auto mine = setup->ai_list()->findItems(QStringLiteral("kamikaze.ai"), Qt::MatchExactly);
    QVERIFY(!mine.isEmpty());
    setup->add_ai_file(mine.first());
    setup->add_ai_file(setup->ai_list()->findItems(QStringLiteral("guard.ai"), Qt::MatchExactly).first());
    // The text-only view keeps the battle off screen. start_battle runs to the end and fills
    // summary_text.
    w->battle().settings.view_mode = ViewMode::TextOnly;
    setup->start_battle();
    const QString summary = qs(w->battle().summary_text);
    QVERIFY2(summary.contains(QStringLiteral("Kamikaze")), qPrintable(summary.left(2000)));
    QVERIFY(summary.contains(QStringLiteral("End of Battle sequence")));
    QVERIFY(w->battle().units[1].is_dead != 0);
}

// QTEST_MAIN builds the application and runs every private slot, each *_data slot before its test.
QTEST_MAIN(EditorTest)
#include "test_editor.moc"
