/*
 * Main window of the program editor. It hosts program, import and reference windows in an MDI area
 * and offers the File and Help menus. The recent-file list is a ring of kRecentCount menu actions.
 * Their texts are saved in editor.ini in the home folder, and recent_next_ names the slot to
 * overwrite next. Every file dialog goes through ask_file, which defers to the choose_file hook
 * when it is set. While the shell is active, loading a file or closing, it makes itself the host's
 * dialog parent, and it restores the previous parent when it lets go.
 */
#include "ui/editor/editor_shell.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>

#include "config/config_ini.h"
#include "engine/battle.h"
#include "language/ai_file.h"
#include "language/editor_rules.h"
#include "ui/editor/import_window.h"
#include "ui/editor/program_window.h"
#include "ui/qt_host.h"
#include "ui/qtext.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak::ui {

namespace {
const QString kUntitled = QStringLiteral("untitled.ai");
const QString kEmptyEntry = QStringLiteral("(empty)");
const QString kFilter = QStringLiteral("AI Files (*.ai)");
}  // namespace

EditorShell::EditorShell(QtHost& host, Battle& b, QWidget* parent) : QMainWindow(parent), host_(host), b_(b) {
    setWindowTitle(QStringLiteral("Vorkin A.I. File Builder"));
    area_ = new QMdiArea(this);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setBackground(QColor(96, 104, 112));
    setCentralWidget(area_);
    // The signal delivers null when no sub-window is active; only program windows are told they
    // were activated.
    connect(area_, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* w) {
        if (w)
            if (auto* p = qobject_cast<ProgramWindow*>(w->widget())) p->activated();
    });

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&New"), this, &EditorShell::new_file)->setShortcut(QKeySequence::New);
    file->addAction(QStringLiteral("&Open"), this, &EditorShell::open_file)->setShortcut(QKeySequence::Open);
    file->addAction(QStringLiteral("&Import encrypted file"), this, &EditorShell::import_encrypted);
    file->addAction(QStringLiteral("&View encrypted file"), this, &EditorShell::view_encrypted);
    file->addAction(QStringLiteral("E&xit editor"), this, &EditorShell::exit_editor);
    // A disabled, empty entry separates the commands from the recent list.
    QAction* blank = file->addAction(QString());
    blank->setEnabled(false);
    // Recent slots start disabled as "(empty)"; load_recent fills them from editor.ini.
    for (int k = 1; k <= kRecentCount; ++k) {
        QAction* a = file->addAction(kEmptyEntry);
        a->setEnabled(false);
        a->setObjectName(QStringLiteral("recent%1").arg(k));
        connect(a, &QAction::triggered, this, [this, k] { open_recent(k); });
        recent_[static_cast<size_t>(k - 1)] = a;
    }
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction* reference = help->addAction(QStringLiteral("Vorkin A.I. &Command Language"), this,
                                         &EditorShell::request_reference);
    reference->setShortcut(QKeySequence::HelpContents);
    // Added to the main window as well, so the shortcut works while a sub-window has focus.
    addAction(reference);  // F1 works wherever the focus is

    load_recent();
    resize(900, 640);
}

// If the shell still holds the dialog parent, it gives it back.
EditorShell::~EditorShell() { hold_dialogs(false); }

QString EditorShell::settings_file() const { return QDir(qs(b_.home)).filePath(QStringLiteral("editor.ini")); }

void EditorShell::load_recent() {
    QSettings s(settings_file(), QSettings::IniFormat);
    for (int k = 1; k <= kRecentCount; ++k) {
        const QString path = s.value(QStringLiteral("recent/file%1").arg(k)).toString();
        QAction* a = recent_action(k);
        a->setText(path.isEmpty() ? kEmptyEntry : path);
        a->setEnabled(!path.isEmpty());
    }
    const int next = s.value(QStringLiteral("recent/next"), 1).toInt();
    // A missing or out-of-range value restarts the ring at slot 1.
    recent_next_ = next >= 1 && next <= kRecentCount ? next : 1;
}

void EditorShell::store_recent() {
    QSettings s(settings_file(), QSettings::IniFormat);
    for (int k = 1; k <= kRecentCount; ++k) {
        QAction* a = recent_action(k);
        // Disabled slots are saved as empty strings, so they load back as "(empty)".
        s.setValue(QStringLiteral("recent/file%1").arg(k), a->isEnabled() ? a->text() : QString());
    }
    s.setValue(QStringLiteral("recent/next"), recent_next_);
}

void EditorShell::add_recent(const QString& path) {
    QAction* a = recent_action(recent_next_);
    a->setText(path);
    a->setEnabled(true);
    // The ring wraps: slot kRecentCount is followed by slot 1, so the oldest slot is overwritten.
    // The list is not searched for the path, so opening a file twice fills two slots.
    recent_next_ = recent_next_ % kRecentCount + 1;
    store_recent();
}

QList<ProgramWindow*> EditorShell::program_windows() const {
    QList<ProgramWindow*> list;
    for (QMdiSubWindow* w : area_->subWindowList())
        if (auto* p = qobject_cast<ProgramWindow*>(w->widget())) list.append(p);
    return list;
}

ProgramWindow* EditorShell::active_program() const {
    QMdiSubWindow* w = area_->activeSubWindow();
    return w ? qobject_cast<ProgramWindow*>(w->widget()) : nullptr;
}

QMdiSubWindow* EditorShell::add_window(QWidget* w) {
    QMdiSubWindow* sub = area_->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // Each new window is at least 420x320, otherwise two thirds of the area's width and three
    // quarters of its height.
    sub->resize(std::max(420, area_->width() * 2 / 3), std::max(320, area_->height() * 3 / 4));
    sub->show();
    area_->setActiveSubWindow(sub);
    return sub;
}

ProgramWindow* EditorShell::new_program_window(const QString& caption, const QString& text, ProgramMode mode) {
    auto* w = new ProgramWindow(host_, b_, caption, text, mode);
    w->set_syntax_entries(load_syntax_entries(b_.home));
    w->printer = printer;
    // Save dialogs also go through ask_file, so the choose_file hook covers them too.
    w->choose_save_path = [this](const QString& proposed) { return ask_file(FileDialogKind::SaveProgram, proposed); };
    connect(w, &ProgramWindow::saved, this, &EditorShell::program_saved);
    connect(w, &ProgramWindow::status_message, statusBar(), [this](const QString& text) { statusBar()->showMessage(text); });
    add_window(w);
    return w;
}

QString EditorShell::folder() const {
    // The open dialog starts in the A.I. folder of zentak_config.ini.
    const std::optional<std::string> v = config_value(b_.home, "vorkins=");
    // A missing or blank vorkins= entry falls back to the home folder; a relative one is resolved
    // against home.
    if (!v || trim(*v).empty()) return qs(b_.home);
    return qs(resolve_path(b_.home, trim(*v)));
}

QString EditorShell::ask_file(FileDialogKind kind, const QString& proposed) {
    const QString dir = folder();
    // When set, the hook gets the kind, the folder and the proposal, and its answer is used in
    // place of any dialog.
    if (choose_file) return choose_file(kind, dir, proposed);
    // A relative proposal is placed inside the folder.
    const QString start = QFileInfo(proposed).isAbsolute() ? proposed : QDir(dir).filePath(proposed);
    switch (kind) {
        case FileDialogKind::Open: return QFileDialog::getOpenFileName(this, QStringLiteral("Open"), start, kFilter);
        case FileDialogKind::View:
            return QFileDialog::getOpenFileName(this, QStringLiteral("View encrypted file"), start, kFilter);
        case FileDialogKind::SaveProgram:
            return QFileDialog::getSaveFileName(this, QStringLiteral("Save"), start, kFilter);
        case FileDialogKind::SaveImport:
            return QFileDialog::getSaveFileName(this, QStringLiteral("Import encrypted text"), start, kFilter);
    }
    // An empty string means no file was chosen, the same as a cancelled dialog.
    return {};
}

void EditorShell::new_file() {
    proposed_ = kUntitled;
    new_program_window(kUntitled, QString(), ProgramMode::Edit);
}

ProgramWindow* EditorShell::open_path(const QString& path) {
    // The password box belongs over the shell, even before it is active.
    const bool held = holds_dialogs_;
    // The previous state is kept, so the shell only keeps holding afterwards if it held before or
    // is now active.
    hold_dialogs(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const EditorText t = load_ai_text(b_, cs(path));
    QApplication::restoreOverrideCursor();
    hold_dialogs(held || isActiveWindow());
    ProgramWindow* w = new_program_window(path, qs_lines(t.text), ProgramMode::Edit);
    // A file that loads as "Access denied..." opens with its Save button disabled.
    if (trim(t.text) == "Access denied...") w->save_button()->setEnabled(false);
    return w;
}

void EditorShell::open_file() {
    // A proposal without ".ai" is dropped, so the dialog opens at the folder itself.
    if (!proposed_.contains(QStringLiteral(".ai"), Qt::CaseInsensitive)) proposed_.clear();
    const QString path = ask_file(FileDialogKind::Open, proposed_);
    if (path.isEmpty()) return;
    proposed_ = path;
    // The path enters the recent list before loading, so it is listed even if the load fails.
    add_recent(path);
    open_path(path);
}

void EditorShell::open_recent(int k) {
    QAction* a = recent_action(k);
    // Null actions and "(empty)" placeholders are ignored.
    if (!a || a->text() == kEmptyEntry) return;
    open_path(a->text());
}

void EditorShell::view_encrypted() {
    const QString path = ask_file(FileDialogKind::View, proposed_);
    if (path.isEmpty()) return;
    const std::optional<std::string> t = zentak::view_encrypted(b_.home, cs(path));
    // When the file cannot be viewed, an empty window still opens in View mode.
    new_program_window(path, t ? qs_lines(*t) : QString(), ProgramMode::View);
}

void EditorShell::import_encrypted() {
    proposed_ = kUntitled;
    auto* w = new ImportWindow(host_, b_);
    w->choose_save_path = [this](const QString& proposed) { return ask_file(FileDialogKind::SaveImport, proposed); };
    connect(w, &ImportWindow::imported, this, &EditorShell::program_saved);
    add_window(w);
}

void EditorShell::exit_editor() { close(); }

void EditorShell::request_reference() {
    // An existing reference window is shown again. Otherwise the signal is emitted, and the
    // receiver is left to supply the reference through show_reference.
    if (reference_) {
        reference_->show();
        area_->setActiveSubWindow(reference_);
        return;
    }
    emit reference_requested();
}

void EditorShell::show_reference(QWidget* reference) {
    if (!reference) return;
    // Only one reference window is kept; an older one is closed first.
    if (reference_) reference_->close();
    reference_ = area_->addSubWindow(reference);
    reference_->setAttribute(Qt::WA_DeleteOnClose);
    constexpr int kMargin = 8;
    // The reference takes the left half of the area, with its height reduced by kMargin but never
    // below 200.
    reference_->setGeometry(0, 0, area_->width() / 2, std::max(200, area_->height() - kMargin));
    reference_->show();
}

void EditorShell::open_for_editing(const QString& path) {
    ProgramWindow* w = nullptr;
    // A blank path opens no program, but the reference is still requested.
    if (!path.trimmed().isEmpty()) {
        add_recent(path);
        w = open_path(path);
    }
    request_reference();
    if (w) {
        QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        if (sub) {
            // The program sits in the right half beside the reference. Example: an area 901 wide
            // gives x = 450 and a width of 451.
            sub->setGeometry(area_->width() / 2, 0, area_->width() - area_->width() / 2, area_->height());
            area_->setActiveSubWindow(sub);
        }
    }
}

void EditorShell::hold_dialogs(bool hold) {
    // Calls that do not change the state are ignored, so previous_dialog_parent_ is saved only
    // once per hold.
    if (hold == holds_dialogs_) return;
    holds_dialogs_ = hold;
    if (hold) {
        previous_dialog_parent_ = host_.dialog_parent();
        host_.set_dialog_parent(this);
    } else if (host_.dialog_parent() == this) {
        host_.set_dialog_parent(previous_dialog_parent_);
    }
}

void EditorShell::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange) hold_dialogs(isActiveWindow());
}

void EditorShell::closeEvent(QCloseEvent* e) {
    // Every program window asks about its changes as it closes.
    hold_dialogs(true);
    area_->closeAllSubWindows();
    hold_dialogs(false);
    e->accept();
    emit closed();
}

}  // namespace zentak::ui
