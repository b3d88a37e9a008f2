#pragma once
// "Vorkin A.I. File Builder": the editor shell holding any number of program
// windows (and the command language reference) in an MDI area. Its "&File"
// menu opens, creates, views and imports A.I. files and keeps five recent
// files, filled in turn; they are kept across runs in "editor.ini" of the
// program folder.
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>

#include "ui/editor/program_window.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QPrinter;

namespace zentak {
struct Battle;
}

namespace zentak::ui {

class ImportWindow;
class ProgramWindow;
class QtHost;

enum class FileDialogKind { Open, View, SaveProgram, SaveImport };

class EditorShell : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kRecentCount = 5;

    EditorShell(QtHost& host, Battle& b, QWidget* parent = nullptr);
    ~EditorShell() override;

    QMdiArea* area() const { return area_; }
    QAction* recent_action(int k) const { return recent_[static_cast<size_t>(k - 1)]; }  // k = 1..5
    int recent_next() const { return recent_next_; }
    QString proposed_name() const { return proposed_; }
    QList<ProgramWindow*> program_windows() const;
    ProgramWindow* active_program() const;

    // The file dialogs: kind, the folder and the proposed name in, the chosen
    // path out ("" when cancelled). Tests replace it.
    std::function<QString(FileDialogKind kind, const QString& folder, const QString& proposed)> choose_file;
    // Printing of every program window goes here when set (tests: a PDF).
    QPrinter* printer = nullptr;

    // Opens a file in a new program window (the loader's text, "&Save"
    // disabled after "Access denied..."); the window is returned.
    ProgramWindow* open_path(const QString& path);
    // Puts a path into recent entry `recent_next` and moves on (1..5, 1, ...).
    void add_recent(const QString& path);
    // The start from the setup screen or the command line: `path` (if any)
    // opened and recorded, the reference asked for on the left half and the
    // program window on the right half.
    void open_for_editing(const QString& path);
    // Shows the command language reference window inside the shell, on the
    // left half (full height less a margin). Called by whoever answers
    // reference_requested().
    void show_reference(QWidget* reference);

public slots:
    void new_file();
    void open_file();
    void import_encrypted();
    void view_encrypted();
    void exit_editor();
    void open_recent(int k);
    void request_reference();

signals:
    // The help menu or F1 asks for the command language reference.
    void reference_requested();
    // A program was saved or imported (the setup screen's list may change).
    void program_saved(const QString& path);
    // The shell has closed.
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QMdiSubWindow* add_window(QWidget* w);
    ProgramWindow* new_program_window(const QString& caption, const QString& text, ProgramMode mode);
    QString folder() const;
    QString ask_file(FileDialogKind kind, const QString& proposed);
    void load_recent();
    void store_recent();
    QString settings_file() const;

    QtHost& host_;
    Battle& b_;
    QMdiArea* area_ = nullptr;
    std::array<QAction*, kRecentCount> recent_{};
    int recent_next_ = 1;
    QString proposed_;
    QPointer<QMdiSubWindow> reference_;
    // The host's dialog parent before the shell took it: the main window may
    // be minimised (started with "/E:"), and a box over it would not show.
    QPointer<QWidget> previous_dialog_parent_;
    bool holds_dialogs_ = false;
    void hold_dialogs(bool hold);
};

}  // namespace zentak::ui
