/*
 * Implements the program window and its input box. The box turns each key release into a Windows
 * key code, and complete_input passes that code to the completion rules with the box's text and
 * selection. The window records the caret position (caret_moved) for insert, a search position for
 * find, and a changed flag fed by document edits. Verify, check, save and print all work on the
 * editor's text. closeEvent may offer a save, and it clears window_open_ so that a running verify
 * stops.
 */
#include "ui/editor/program_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <memory>

#include "engine/battle.h"
#include "language/ai_file.h"
#include "language/editor_rules.h"
#include "language/program_check.h"
#include "ui/editor/code_editor.h"
#include "ui/qt_host.h"
#include "ui/qtext.h"
#include "ui/screen_style.h"
#include "util/text.h"

namespace zentak::ui {

// ------------------------------------------------------------ input box

int InputBox::windows_key_code(int qt_key, const QString& text) {
    // Qt's codes for A..Z and 0..9 equal the ASCII letters and digits, so they pass through
    // unchanged.
    if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return qt_key;  // same codes
    if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) return qt_key;
    switch (qt_key) {
        case Qt::Key_Backspace: return 8;
        case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
        case Qt::Key_Return: case Qt::Key_Enter: return 13;
        case Qt::Key_Shift: return 16;
        case Qt::Key_Control: return 17;
        case Qt::Key_Alt: case Qt::Key_AltGr: return 18;
        case Qt::Key_Pause: return 19;
        case Qt::Key_CapsLock: return 20;
        case Qt::Key_Escape: return 27;
        case Qt::Key_Space: return 32;
        case Qt::Key_PageUp: return 33;
        case Qt::Key_PageDown: return 34;
        case Qt::Key_End: return 35;
        case Qt::Key_Home: return 36;
        case Qt::Key_Left: return 37;
        case Qt::Key_Up: return 38;
        case Qt::Key_Right: return 39;
        case Qt::Key_Down: return 40;
        case Qt::Key_Insert: return 45;
        case Qt::Key_Delete: return 46;
        case Qt::Key_Meta: return 91;
        case Qt::Key_Menu: return 93;
        default: break;
    }
    // Function keys count up from 112: F5 gives 112 + 4 = 116.
    if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24) return 112 + (qt_key - Qt::Key_F1);
    if (text.size() == 1 && text[0].isPrint()) {
        // Shifted digits of a US keyboard report their digit key.
        static const QString shifted = QStringLiteral(")!@#$%^&*(");
        // For example, '@' sits at index 2 and gives 48 + 2 = 50, the code of the '2' key.
        const int d = shifted.indexOf(text[0]);
        if (d >= 0) return 48 + d;
        return 186;  // a punctuation (OEM) key
    }
    return 0;
}

void InputBox::keyReleaseEvent(QKeyEvent* e) {
    // key_released follows the base handling for every released key, Shift and Control included;
    // completion_key in complete_input decides which codes matter.
    QLineEdit::keyReleaseEvent(e);
    emit key_released(windows_key_code(e->key(), e->text()));
}

void InputBox::mouseDoubleClickEvent(QMouseEvent* e) {
    QLineEdit::mouseDoubleClickEvent(e);
    // Selecting after the base handler replaces its word selection, so a double click takes the
    // whole line.
    selectAll();
}

// ------------------------------------------------------------ program window

ProgramWindow::ProgramWindow(QtHost& host, Battle& b, const QString& caption, const QString& text, ProgramMode mode,
                             QWidget* parent)
    : QWidget(parent), host_(host), b_(b), mode_(mode) {
    setAttribute(Qt::WA_DeleteOnClose);
    editor_ = new CodeEditor(this);
    editor_->setFont(fixed_font(10));
    editor_->setPlainText(text);

    input_ = new InputBox(this);
    QFont bold = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    bold.setBold(true);
    bold.setPointSizeF(10);
    input_->setFont(bold);
    input_->setObjectName(QStringLiteral("inputBox"));

    print_ = new QPushButton(QStringLiteral("&Print"), this);
    save_ = new QPushButton(QStringLiteral("&Save"), this);
    verify_ = new QPushButton(QStringLiteral("&Verify"), this);
    check_ = new QPushButton(QStringLiteral("Chec&k"), this);
    check_->setToolTip(QStringLiteral("Runs the program alone in a short dry battle and marks the lines that "
                                      "raised an error"));
    find_ = new QPushButton(QStringLiteral("Find"), this);
    insert_ = new QPushButton(QStringLiteral("Insert"), this);
    insert_->setDefault(true);
    line_label_ = new QLabel(qs(zentak::line_label(1)), this);
    line_label_->setMinimumWidth(line_label_->fontMetrics().horizontalAdvance(QStringLiteral("Line: 00,000")));

    auto* top = new QHBoxLayout;
    top->addWidget(input_, 1);
    top->addWidget(insert_);
    top->addWidget(find_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(print_);
    bottom->addWidget(save_);
    bottom->addWidget(verify_);
    bottom->addWidget(check_);
    bottom->addStretch(1);
    bottom->addWidget(line_label_);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addLayout(top);
    l->addWidget(editor_, 1);
    l->addLayout(bottom);

    // View mode only hides these controls; insert, check and save also return at once in View
    // mode, so calling them directly does nothing.
    if (mode_ == ProgramMode::View) {
        for (QWidget* w : {static_cast<QWidget*>(save_), static_cast<QWidget*>(input_),
                           static_cast<QWidget*>(insert_), static_cast<QWidget*>(find_), static_cast<QWidget*>(check_)})
            w->hide();
    }

    connect(print_, &QPushButton::clicked, this, &ProgramWindow::print);
    connect(save_, &QPushButton::clicked, this, &ProgramWindow::save);
    connect(verify_, &QPushButton::clicked, this, &ProgramWindow::verify);
    connect(check_, &QPushButton::clicked, this, &ProgramWindow::check);
    connect(find_, &QPushButton::clicked, this, &ProgramWindow::find);
    connect(insert_, &QPushButton::clicked, this, &ProgramWindow::insert);
    // "Insert" is the default button: Enter in the input box inserts.
    connect(input_, &QLineEdit::returnPressed, this, &ProgramWindow::insert);
    connect(input_, &InputBox::key_released, this, &ProgramWindow::complete_input);
    connect(editor_, &QPlainTextEdit::cursorPositionChanged, this, &ProgramWindow::caret_moved);
    // Changes made while the editor is colouring are not counted as edits. The text set by
    // setPlainText above came before this connection and is not counted either.
    connect(editor_->document(), &QTextDocument::contentsChanged, this, [this] {
        if (!editor_->colouring()) text_changed_ = true;
    });
    set_caption(caption);
    text_changed_ = !text.isEmpty();  // loading is an edit; the first activation clears it
}

void ProgramWindow::set_caption(const QString& caption) {
    caption_ = caption;
    setWindowTitle(caption);
    emit caption_changed(caption);
}

void ProgramWindow::activated() {
    // Only the first activation clears the flag; later activations keep any real edits.
    if (first_activated_) return;
    first_activated_ = true;
    text_changed_ = false;
}

void ProgramWindow::caret_moved() {
    const QTextCursor c = editor_->textCursor();
    caret_pos_ = c.position();
    line_label_->setText(qs(zentak::line_label(c.blockNumber() + 1)));
}

void ProgramWindow::complete_input(int windows_key_code) {
    if (!completion_key(windows_key_code)) return;
    const std::string text = cs(input_->text());
    // Selection positions in characters of the box; the core counts bytes,
    // which are the same for the Windows-1252 text the box can hold.
    const size_t sel_start = input_->hasSelectedText() ? static_cast<size_t>(input_->selectionStart()) : text.size();
    const size_t sel_len = input_->hasSelectedText() ? static_cast<size_t>(input_->selectedText().size()) : 0;
    const auto done = complete(syntax_entries_, text, sel_start, sel_len);
    if (!done) return;
    const QString full = qs(done->text);
    input_->setText(full);
    // select_from counts bytes of the completed text. Converting that prefix gives the character
    // index, and the rest of the line from there is left selected so that further typing replaces
    // it.
    const int from = qs(done->text.substr(0, done->select_from)).size();
    input_->setSelection(from, static_cast<int>(full.size()) - from);
}

void ProgramWindow::insert() {
    if (mode_ == ProgramMode::View) return;
    QTextCursor c(editor_->document());
    // The position is the one caret_moved last recorded. characterCount includes the final
    // paragraph separator, so characterCount() - 1 is the end of the text, and the clamp keeps an
    // old position inside the document.
    c.setPosition(std::clamp(caret_pos_, 0, editor_->document()->characterCount() - 1));
    QTextCharFormat plain;
    // The black plain format keeps the inserted words from taking on the colour of the text beside
    // the caret.
    plain.setForeground(QColor(0, 0, 0));
    c.insertText(input_->text() + QLatin1Char(' '), plain);
    editor_->setTextCursor(c);  // the caret just after the inserted blank
    editor_->setFocus();
}

void ProgramWindow::find() {
    const QString needle = input_->text();
    const QString text = editor_->toPlainText();
    // find_pos is 1-based; the search starts just after the last match.
    const int at = needle.isEmpty() ? -1 : text.indexOf(needle, find_pos_, Qt::CaseSensitive);
    // A miss or an empty needle resets the position to 0, so the next Find starts over. In "abab",
    // looking for "ab" finds 0 (position 1), then 2 (position 3), then nothing (position 0).
    find_pos_ = at < 0 ? 0 : at + 1;
    if (at < 0) return;
    QTextCursor c(editor_->document());
    c.setPosition(at);
    c.setPosition(at + static_cast<int>(needle.size()), QTextCursor::KeepAnchor);
    editor_->setTextCursor(c);
    editor_->setFocus();
}

void ProgramWindow::verify() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QTextCursor caret = editor_->textCursor();
    // The caret and the scroll position are kept so the view returns to where it was once
    // colouring ends.
    const int scroll = editor_->verticalScrollBar() ? editor_->verticalScrollBar()->value() : 0;
    const std::string walk = editor_->walk_text();
    const std::vector<ColourRun> runs = verify_runs(walk);
    QPointer<ProgramWindow> self(this);
    // The callback pumps events and answers whether to go on. It returns false once the window has
    // been deleted (the QPointer turns null) or closeEvent has cleared window_open_.
    const bool finished = editor_->apply_colours(runs, walk, [self] {
        QCoreApplication::processEvents();
        return self && self->window_open_;
    });
    QApplication::restoreOverrideCursor();
    if (!finished || !self) return;  // the window was closed meanwhile
    editor_->setTextCursor(caret);
    if (editor_->verticalScrollBar()) editor_->verticalScrollBar()->setValue(scroll);
}

void ProgramWindow::check() {
    if (mode_ == ProgramMode::View) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CheckReport r = check_program(b_.home, editor_->core_text());
    QApplication::restoreOverrideCursor();
    // The report's marks go to the editor even when there are none. For example, one mark gives
    // "Check: 1 line marked..." and three give "Check: 3 lines marked...".
    editor_->set_marks(r.marks);
    if (r.marks.empty()) {
        check_status_ = QStringLiteral("Check: no errors in %1 clicks").arg(r.clicks);
    } else {
        check_status_ = QStringLiteral("Check: %1 line%2 marked; point at a marked line for the message")
                            .arg(r.marks.size())
                            .arg(r.marks.size() == 1 ? QString() : QStringLiteral("s"));
    }
    emit status_message(check_status_);
}

void ProgramWindow::save() {
    // A disabled Save button blocks saving here too, so closeEvent and direct calls cannot save
    // when the button cannot.
    if (mode_ == ProgramMode::View || !save_->isEnabled()) return;
    // The current caption is offered as the name; an unset chooser or a blank answer cancels
    // without a message.
    const QString path = choose_save_path ? choose_save_path(caption_) : QString();
    if (path.trimmed().isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = save_ai(b_, cs(path), editor_->core_text());
    QApplication::restoreOverrideCursor();
    if (!ok) {
        // Nothing was written; saying nothing would look like a save.
        host_.message("The file could not be written: " + cs(path), MessageIcon::Exclamation, "Zentak");
        return;
    }
    // After a good write, the caption becomes the chosen path and the window counts as unchanged;
    // saved carries the path to whoever listens.
    set_caption(path);
    text_changed_ = false;
    emit saved(path);
}

void ProgramWindow::print() {
    const std::string text = editor_->core_text();
    bool ok = false;
    {
        // print.txt keeps what was printed.
        QSaveFile out(QDir(qs(b_.home)).filePath(QStringLiteral("print.txt")));
        // QSaveFile writes to a temporary file, and only commit replaces print.txt; if open fails,
        // printing goes on without the copy.
        if (out.open(QIODevice::WriteOnly)) {
            out.write(text.data(), static_cast<qint64>(text.size()));
            out.commit();
        }
    }
    std::unique_ptr<QPrinter> own;
    QPrinter* p = printer;
    // Without an injected printer, one is made for this call and a print dialog is shown;
    // cancelling returns before anything is drawn and without an error message.
    if (!p) {
        own = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p = own.get();
        QPrintDialog dialog(p, this);
        if (dialog.exec() != QDialog::Accepted) return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QPainter painter;
    if (painter.begin(p)) {
        painter.setFont(fixed_font());
        const QRect page = p->pageLayout().paintRectPixels(p->resolution());
        const int line = painter.fontMetrics().lineSpacing();
        // y is the baseline of the next line. With a line spacing of 50, the heading is drawn at
        // 50, the rule at 100, and the first program line at 200 after the blank one.
        int y = line;
        const QDateTime now = QDateTime::currentDateTime();
        const QString heading = QStringLiteral("A.I. File Printout for: ") + caption_ + QLatin1Char(' ') +
                                now.toString(QStringLiteral("M/d/yyyy")) + QLatin1Char(' ') +
                                now.toString(QStringLiteral("h:mm:ss AP"));
        painter.drawText(0, y, heading);
        y += line;
        painter.drawText(0, y, QString(70, QLatin1Char('_')));
        y += 2 * line;  // and an empty line
        for (const std::string& l : split_lines(text)) {
            // A line whose baseline would fall below the printable height starts a new page, drawn
            // again from one line spacing down; the heading is not repeated.
            if (y > page.height()) {
                p->newPage();
                y = line;
            }
            painter.drawText(0, y, qs(l));
            y += line;
        }
        // Success needs both begin and end to succeed; any failure gives the print error box.
        ok = painter.end();
    }
    QApplication::restoreOverrideCursor();
    if (!ok) host_.message("Print Error.  Check printer", MessageIcon::Exclamation, "Zentak");
}

void ProgramWindow::closeEvent(QCloseEvent* e) {
    // The offer to save comes only for an edited window in Edit mode whose Save button is enabled.
    // A save cancelled in its dialog still lets the window close.
    if (mode_ == ProgramMode::Edit && text_changed_ && save_->isEnabled() && host_.ask_yes_no("Save Changes?", true))
        save();
    // Clearing window_open_ lets a verify running in this window stop at its next event pump.
    window_open_ = false;
    e->accept();
}

}  // namespace zentak::ui
