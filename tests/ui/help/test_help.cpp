// The help viewers as a player uses them: jumping to topics, finding the
// next occurrence, printing a selection or the whole text, closing the help
// panel, F1, and the shipped manuals shown with their formatting.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include "help/topics.h"
#include "ui/help/help_screen.h"
#include "ui/help/help_viewer.h"
#include "ui/help/reference_window.h"
#include "ui/setup_screen.h"
#include "ui_fixture.h"

using namespace zentak;
using namespace zentak::ui;
using namespace zentak::ui::testing;

namespace {

const QString kData = QStringLiteral(ZENTAK_DATA);

QStringList game_topics() {
    QStringList out;
    for (std::string_view t : help::kGameTopics) out << QString::fromLatin1(t.data(), qsizetype(t.size()));
    return out;
}

QStringList reference_topics() {
    QStringList out;
    for (std::string_view t : help::kReferenceTopics) out << QString::fromLatin1(t.data(), qsizetype(t.size()));
    return out;
}

// The text of a PDF file, or an empty string when pdftotext is missing.
QString pdf_text(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool has_pdftotext() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

// A small reference file whose topic "2.3 Debugging" occurs three times.
void write_small_reference(const QString& folder) {
    // Writes help.rtf into the given folder, which is the folder ReferenceWindow is built from.
    // The topic occurs once as a bold heading and twice inside body sentences, so exactly three
    // matches exist. The \f1 group in the \fmodern font gives one fixed-pitch line between them.
    QFile f(QDir(folder).filePath(QStringLiteral("help.rtf")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fmodern Courier New;}}"
            "\\pard\\b 2.3 Debugging\\b0\\par "
            "See 2.3 Debugging again.\\par "
            "{\\f1 debug on}\\par "
            "And 2.3 Debugging last.\\par }");
}

}  // namespace

// Qt Test class. Each private slot is one test, and the _data slot feeds rows to the slot of the
// same name without the suffix.
class TestHelp : public QObject {
    Q_OBJECT

private slots:
    void jump_puts_the_title_at_the_top_data();
    void jump_puts_the_title_at_the_top();
    void missing_title_leaves_the_view();
    void find_walks_through_the_matches();
    void print_selection_or_whole_text();
    void manuals_show_their_formatting();
    void broken_file_shows_what_could_be_read();
    void help_panel_close_and_f1();
    void reference_opens_from_the_help_screen();
};

// Ten rows: five game topics checked against help2.rtf and five reference topics against help.rtf.
// Each row is named after its title, so a failure shows which heading did not land on the top
// line.
void TestHelp::jump_puts_the_title_at_the_top_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("topics");
    QTest::addColumn<int>("index");
    const QStringList game = game_topics();
    const QStringList ref = reference_topics();
    for (int i : {1, 5, 12, 17, 21}) QTest::newRow(qPrintable(game[i])) << "help2.rtf" << game << i;
    for (int i : {0, 3, 9, 14, 17}) QTest::newRow(qPrintable(ref[i])) << "help.rtf" << ref << i;
}

void TestHelp::jump_puts_the_title_at_the_top() {
    QFETCH(QString, file);
    QFETCH(QStringList, topics);
    QFETCH(int, index);
    // The viewer is sized and shown before loading because the top-line check further down needs a
    // laid-out viewport with a real height.
    HelpViewer v(topics);
    v.resize(600, 400);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QVERIFY(v.load(QDir(kData).filePath(file)));

    // Chosen from the list, as a player does.
    v.topic_list()->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which a combo box sends only when the user chooses
    // a row. Emitting it by hand takes the same path as a click in the list.
    emit v.topic_list()->activated(index);
    // Lets pending layout and scrolling run before the caret is measured.
    QApplication::processEvents();

    const QString title = topics[index];
    QTextCursor c = v.view()->textCursor();
    QCOMPARE(c.block().text(), title);
    QCOMPARE(c.positionInBlock(), 0);
    // cursorRect is in viewport coordinates. A top from 0 up to the viewport height means visible,
    // and a top below one line height means the title is on the top line. For example, a 16-pixel
    // caret at top 3 passes, while at top 20 it fails.
    const QRect caret = v.view()->cursorRect();
    QVERIFY2(caret.top() >= 0 && caret.top() < v.view()->viewport()->height(), "the title is visible");
    // The title's line is the top line of the view.
    QVERIFY2(caret.top() < caret.height(), qPrintable(QStringLiteral("caret at %1").arg(caret.top())));
    // A scroll value above zero shows the view had to move, so every row chosen in the data must
    // be a title that lies below the first screen.
    QVERIFY(v.view()->verticalScrollBar()->value() > 0);
}

void TestHelp::missing_title_leaves_the_view() {
    HelpViewer v(game_topics());
    v.resize(600, 400);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QVERIFY(v.load(QDir(kData).filePath(QStringLiteral("help2.rtf"))));
    // A good jump first, so the saved scroll and cursor are not just the defaults a failed jump
    // would also leave.
    QVERIFY(v.jump_to_topic(QStringLiteral("Scoring")));
    const int scroll = v.view()->verticalScrollBar()->value();
    const int pos = v.view()->textCursor().position();
    QVERIFY(!v.jump_to_topic(QStringLiteral("2.1 Command Language Syntax")));  // not in this file
    QVERIFY(!v.jump_to_topic(QStringLiteral("scoring")));  // case-sensitive
    QCOMPARE(v.view()->verticalScrollBar()->value(), scroll);
    QCOMPARE(v.view()->textCursor().position(), pos);
}

void TestHelp::find_walks_through_the_matches() {
    QTemporaryDir dir;
    write_small_reference(dir.path());
    ReferenceWindow w(dir.path());
    w.show();
    HelpViewer* v = w.viewer();
    const QString title = QStringLiteral("2.3 Debugging");
    // Looked up by text rather than by a fixed row, since the index depends on the topic list.
    const int index = v->topic_list()->findText(title);
    QVERIFY(index >= 0);
    v->topic_list()->setCurrentIndex(index);
    const QString text = v->view()->document()->toPlainText();
    QList<int> expected;
    // Expected selection starts come from plain indexOf, resuming one past each hit, so
    // overlapping hits would be counted too.
    for (int at = text.indexOf(title); at >= 0; at = text.indexOf(title, at + 1)) expected << at;
    QCOMPARE(expected.size(), 3);

    QPushButton* find = nullptr;
    // Found by its label including the mnemonic ampersand. If several buttons have that label, the
    // last one wins.
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("&Find")) find = b;
    QVERIFY(find);
    // Two rounds: after the last match one press finds nothing, the next
    // starts at the top again.
    for (int round = 0; round < 2; ++round) {
        for (int at : expected) {
            QTest::mouseClick(find, Qt::LeftButton);
            const QTextCursor c = v->view()->textCursor();
            QCOMPARE(c.selectionStart(), at);
            QCOMPARE(c.selectedText(), title);
            // last_match holds one past the match start, for example 1 for a match at 0. This
            // leaves 0 for a search that starts from the top, as the checks after the failed call
            // show.
            QCOMPARE(v->last_match(), at + 1);
        }
        // A call after the third match finds nothing and resets last_match to 0, so the second
        // round must produce the same three positions again.
        QVERIFY(!w.find_topic());
        QCOMPARE(v->last_match(), 0);
    }
    // Nothing chosen: nothing found.
    v->topic_list()->setCurrentIndex(-1);
    QVERIFY(!w.find_topic());
}

void TestHelp::print_selection_or_whole_text() {
    if (!has_pdftotext()) QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    // Reads the shipped help.rtf. The window need not be shown to print.
    ReferenceWindow w(kData);
    HelpViewer* v = w.viewer();
    const QString text = v->view()->document()->toPlainText();
    const QString chosen = QStringLiteral("if scan found enemy then fire weapon");
    const int at = text.indexOf(chosen);
    QVERIFY(at > 0);
    QTextCursor c = v->view()->textCursor();
    c.setPosition(at);
    // Anchor at the start and position at the end make a forward selection covering exactly the
    // line.
    c.setPosition(at + int(chosen.size()), QTextCursor::KeepAnchor);
    v->view()->setTextCursor(c);

    QPrinter selection;
    selection.setOutputFormat(QPrinter::PdfFormat);
    selection.setOutputFileName(dir.filePath(QStringLiteral("selection.pdf")));
    // With test_printer set, print_reference writes to this PDF file, which is read back below as
    // text.
    w.test_printer = &selection;
    QVERIFY(w.print_reference());
    const QString part = pdf_text(dir.filePath(QStringLiteral("selection.pdf")));
    QVERIFY2(part.contains(chosen), qPrintable(part));
    // The selection print must hold only the chosen line, so a heading and the manual's title from
    // elsewhere in the text must be absent.
    QVERIFY(!part.contains(QStringLiteral("Quick Reference")));
    QVERIFY(!part.contains(QStringLiteral("Vorkin A.I. Command Language")));

    // Moving the cursor drops the selection, so this print must hold both the opening title and an
    // appendix heading.
    v->view()->moveCursor(QTextCursor::Start);  // no selection: the whole text
    QPrinter whole;
    whole.setOutputFormat(QPrinter::PdfFormat);
    whole.setOutputFileName(dir.filePath(QStringLiteral("whole.pdf")));
    w.test_printer = &whole;
    QVERIFY(w.print_reference());
    const QString all = pdf_text(dir.filePath(QStringLiteral("whole.pdf")));
    QVERIFY(all.contains(QStringLiteral("Vorkin A.I. Command Language")));
    QVERIFY(all.contains(QStringLiteral("4.3 Appendix: Weapons and Damage")));
}

// Headings bold and larger, code in the fixed-pitch font, body text neither.
void TestHelp::manuals_show_their_formatting() {
    HelpViewer v(reference_topics());
    QVERIFY(v.load(QDir(kData).filePath(QStringLiteral("help.rtf"))));
    QTextDocument* doc = v.view()->document();
    // Returns the first block whose whole text equals the string, or an invalid block, which the
    // isValid checks catch.
    auto block_with = [&](const QString& text) {
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            if (b.text() == text) return b;
        return QTextBlock();
    };
    // A cursor's charFormat is that of the character before it, so the cursor steps one character
    // in to read the block's first character.
    auto format_of = [](const QTextBlock& b) {
        QTextCursor c(b);
        c.movePosition(QTextCursor::NextCharacter);
        return c.charFormat();
    };
    const QTextBlock heading = block_with(QStringLiteral("2.10 Weapons Control"));
    QVERIFY(heading.isValid());
    // The test uses >= so that weights heavier than Bold also pass.
    QVERIFY(format_of(heading).fontWeight() >= QFont::Bold);
    const QTextBlock code = block_with(QStringLiteral("if scan found enemy then fire weapon"));
    QVERIFY(code.isValid());
    QVERIFY(format_of(code).fontFixedPitch());
    // Code lines are also indented through the block's left margin.
    QVERIFY(code.blockFormat().leftMargin() > 0);
    // The body paragraph is matched by how it starts. The test ends at the first such block and
    // fails only if none is found.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b.text().startsWith(QStringLiteral("A Vorkin's turn is one click."))) {
            QVERIFY(format_of(b).fontWeight() < QFont::Bold);
            QVERIFY(!format_of(b).fontFixedPitch());
            return;
        }
    }
    QFAIL("body paragraph not found");
}

void TestHelp::broken_file_shows_what_could_be_read() {
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("help.rtf")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // An RTF file cut off inside an unclosed group that ends in stray bytes. The text before the
    // damage must still be shown, and its heading must still work as a jump target.
    f.write("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard\\b 1.1 Quick Reference\\b0\\par Readable text {\\*\\junk \xff\xfe");
    // Closed so the bytes are on disk before ReferenceWindow reads the file.
    f.close();
    ReferenceWindow w(dir.path());
    QVERIFY(w.viewer()->view()->toPlainText().contains(QStringLiteral("Readable text")));
    QVERIFY(w.viewer()->jump_to_topic(QStringLiteral("1.1 Quick Reference")));
    // A missing file says so instead of showing nothing.
    QTemporaryDir empty;
    ReferenceWindow none(empty.path());
    QVERIFY(none.viewer()->view()->toPlainText().contains(QStringLiteral("help.rtf could not be read.")));
}

void TestHelp::help_panel_close_and_f1() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    w->open_battle_setup();
    auto* help_button = [&]() -> QPushButton* {
        for (QPushButton* b : w->setup_screen()->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("&Help")) return b;
        return nullptr;
    }();
    QVERIFY(help_button);
    QTest::mouseClick(help_button, Qt::LeftButton);
    QCOMPARE(w->current_screen(), Screen::Help);
    auto* screen = w->findChild<HelpScreen*>();
    QVERIFY(screen);
    // On opening, no topic is chosen. The combo box shows its placeholder and has one row per game
    // topic.
    QCOMPARE(screen->viewer()->topic_list()->currentIndex(), -1);
    QCOMPARE(screen->viewer()->topic_list()->placeholderText(), QStringLiteral("Table of Contents"));
    QCOMPARE(screen->viewer()->topic_list()->count(), int(help::kGameTopics.size()));
    QVERIFY(screen->viewer()->view()->toPlainText().contains(QStringLiteral("Our Future...")));

    // Counts closed emissions; exactly one is expected for one press.
    QSignalSpy closed(screen, &HelpScreen::closed);
    QPushButton* close = nullptr;
    for (QPushButton* b : screen->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("&Close")) close = b;
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QCOMPARE(closed.size(), 1);
    QCOMPARE(w->current_screen(), Screen::Setup);
    // After closing, the viewer holds a notice instead of the manual.
    QVERIFY(screen->viewer()->view()->toPlainText().contains(QStringLiteral("The help is closed.")));

    // F1 on the title screen opens the game help; "&Close" goes back there.
    w->exit_setup();
    QCOMPARE(w->current_screen(), Screen::Title);
    // Key clicks go to the focused window, so the main window is activated first for F1 to reach
    // it.
    w->activateWindow();
    QTest::keyClick(w.get(), Qt::Key_F1);
    QCOMPARE(w->current_screen(), Screen::Help);
    // The same HelpScreen object is reused, and its text is the manual again rather than the
    // closed notice.
    QVERIFY(screen->viewer()->view()->toPlainText().contains(QStringLiteral("What is Zentak?")));
    QTest::mouseClick(close, Qt::LeftButton);
    // Close returns to whichever screen the help was opened from: Setup above, Title here.
    QCOMPARE(w->current_screen(), Screen::Title);
}

void TestHelp::reference_opens_from_the_help_screen() {
    // A HelpScreen on its own, with no main window, reading the shipped data folder.
    HelpScreen screen(kData);
    screen.open_help();
    QPushButton* language = nullptr;
    for (QPushButton* b : screen.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Command &language")) language = b;
    QVERIFY(language);
    QTest::mouseClick(language, Qt::LeftButton);
    // The screen keeps the reference window it opened, so the test can reach it here.
    ReferenceWindow* r = screen.reference_window();
    QVERIFY(r);
    QVERIFY(r->isVisible());
    QCOMPARE(r->windowTitle(), QStringLiteral("Vorkin A.I. Command Language"));
    QCOMPARE(r->viewer()->topic_list()->count(), int(help::kReferenceTopics.size()));
    // The window loaded help.rtf, so a reference title is a valid jump target.
    QVERIFY(r->viewer()->jump_to_topic(QStringLiteral("3.3 System Variables")));
    // Pressed again, the same window comes up.
    QTest::mouseClick(language, Qt::LeftButton);
    QCOMPARE(screen.reference_window(), r);
    r->close();
}

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot. The moc include
// supplies the Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(TestHelp)
#include "test_help.moc"
