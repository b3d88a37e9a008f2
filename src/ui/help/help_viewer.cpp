/*
 * Shows one help file in a read-only text view under a topic combo box. Choosing a topic scrolls
 * its title to the top of the view. find_next steps through later copies of the chosen title and
 * keeps its search start in last_match_, which load resets to 0. print prints the selection if
 * there is one, otherwise the whole document.
 */
#include "ui/help/help_viewer.h"

#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QVBoxLayout>

#include "ui/help/rich_text.h"

namespace zentak::ui {

HelpViewer::HelpViewer(const QStringList& topics, QWidget* parent) : QWidget(parent) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    topics_ = new QComboBox(this);
    topics_->setPlaceholderText(QStringLiteral("Table of Contents"));
    topics_->addItems(topics);
    topics_->setCurrentIndex(-1);
    // The drop-down shows at least ten rows, or every topic when there are more.
    topics_->setMaxVisibleItems(qMax(10, static_cast<int>(topics.size())));
    connect(topics_, &QComboBox::activated, this, &HelpViewer::choose_topic);
    view_ = new QTextEdit(this);
    view_->setReadOnly(true);
    // Keyboard selection and the caret stay usable in the read-only text.
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The manuals' colours are chosen for paper: the view is paper-white
    // whatever the game's own colours are.
    view_->setStyleSheet(QStringLiteral("QTextEdit { background: #fbfaf4; color: #000000; "
                                        "selection-background-color: #3d6fb4; selection-color: #ffffff; }"));
    l->addWidget(topics_);
    l->addWidget(view_, 1);
}

bool HelpViewer::load(const QString& path) {
    last_match_ = 0;
    const bool ok = load_help_file(view_->document(), path);
    // The view starts at the top of each newly loaded file, whether or not loading succeeded.
    view_->moveCursor(QTextCursor::Start);
    return ok;
}

void HelpViewer::choose_topic(int index) {
    if (index >= 0) jump_to_topic(topics_->itemText(index));
}

bool HelpViewer::jump_to_topic(const QString& title) {
    if (title.isEmpty()) return false;
    // Only the first occurrence of the title counts, searched from the start of the text.
    const int at = view_->document()->toPlainText().indexOf(title, 0, Qt::CaseSensitive);
    if (at < 0) return false;
    // To the end first: coming back up, the view stops with the caret's line
    // (the title) as its top line.
    view_->moveCursor(QTextCursor::End);
    view_->ensureCursorVisible();
    QTextCursor c = view_->textCursor();
    c.setPosition(at);
    view_->setTextCursor(c);
    view_->ensureCursorVisible();
    view_->setFocus();
    return true;
}

bool HelpViewer::find_next() {
    const QString title = topics_->currentIndex() >= 0 ? topics_->currentText() : QString();
    if (title.isEmpty()) return false;
    const int at = view_->document()->toPlainText().indexOf(title, last_match_, Qt::CaseSensitive);
    // A miss restarts the next search from the beginning: the call that passes the last copy
    // returns false, and the following one finds the first copy again.
    if (at < 0) {
        last_match_ = 0;
        return false;
    }
    QTextCursor c = view_->textCursor();
    c.setPosition(at);
    c.setPosition(at + static_cast<int>(title.size()), QTextCursor::KeepAnchor);
    view_->setTextCursor(c);
    view_->ensureCursorVisible();
    view_->setFocus();
    last_match_ = at + 1;
    return true;
}

bool HelpViewer::print(QPrinter* printer) {
    QPrinter own;
    if (!printer) {
        QPrintDialog dialog(&own, this);
        if (dialog.exec() != QDialog::Accepted) return false;
        printer = &own;
    }
    const QTextCursor c = view_->textCursor();
    if (c.hasSelection()) {
        // The selection is copied into a temporary document with the view's default font, so only
        // the selected part is printed.
        QTextDocument part;
        part.setDefaultFont(view_->document()->defaultFont());
        QTextCursor(&part).insertFragment(c.selection());
        part.print(printer);
    } else {
        view_->document()->print(printer);
    }
    // The result is false only when the print dialog is cancelled.
    return true;
}

}  // namespace zentak::ui
