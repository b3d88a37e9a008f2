/*
 * Builds the paste window (a text area, a hint and an import button) and turns pasted transfer
 * text into a file. import_text checks the text, asks for a path through choose_save_path, writes
 * the file with the battle's home folder and reports the outcome in the host's message boxes. The
 * text area is emptied and imported emitted only after a successful write.
 */
#include "ui/editor/import_window.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/battle.h"
#include "language/editor_rules.h"
#include "ui/qt_host.h"
#include "ui/qtext.h"
#include "ui/screen_style.h"

namespace zentak::ui {

ImportWindow::ImportWindow(QtHost& host, Battle& b, QWidget* parent) : QWidget(parent), host_(host), b_(b) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Import encrypted text"));
    text_ = new QPlainTextEdit(this);
    text_->setFont(fixed_font(9));
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    hint_ = new QLabel(QStringLiteral("Use right mouse button to cut and paste"), this);
    import_ = new QPushButton(QStringLiteral("Import encrypted text"), this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(text_, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(hint_, 1);
    row->addWidget(import_);
    l->addLayout(row);
    connect(import_, &QPushButton::clicked, this, &ImportWindow::import_text);
}

void ImportWindow::import_text() {
    // The text is checked before any dialog opens, so text that import_acceptable rejects never
    // reaches the file chooser.
    const std::string pasted = cs(text_->toPlainText());
    if (!import_acceptable(pasted)) {
        host_.message("This is not a valid Zentak file", MessageIcon::Exclamation, "Zentak");
        return;
    }
    const QString path = choose_save_path ? choose_save_path(QStringLiteral("import.ai")) : QString();
    // An unset chooser and a cancelled or blank answer both end here without a message.
    if (path.trimmed().isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = import_encrypted(b_.home, cs(path), pasted);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        // A failed write is said, not passed over as if it had worked.
        host_.message("The file could not be written: " + cs(path), MessageIcon::Exclamation, "Zentak");
        return;
    }
    host_.message("File imported.", MessageIcon::Information, "Zentak");
    text_->clear();
    emit imported(path);
}

}  // namespace zentak::ui
