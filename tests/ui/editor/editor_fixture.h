#pragma once
// An editor shell over a fresh copy of the shipped program folder, its
// dialogs answered from a script and its file dialogs from a queue.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <deque>
#include <memory>

#include <QTest>

#include "engine/battle.h"
#include "language/ai_file.h"
#include "ui/editor/code_editor.h"
#include "ui/editor/editor_shell.h"
#include "ui/editor/program_window.h"
#include "ui/qt_host.h"
#include "ui/qtext.h"
#include "ui_fixture.h"

namespace zentak::ui::testing {

struct EditorBench {
    ProgramFolder home;
    QtHost host;
    Battle b{host};
    std::unique_ptr<EditorShell> shell;
    // Paths the file dialogs answer, in order ("" cancels); asked dialogs.
    std::deque<QString> files;
    QList<FileDialogKind> asked;
    QStringList proposed;

    EditorBench() {
        host.dialog_mode = DialogMode::Scripted;
        host.set_home(home.path());
        host.attach(&b);
        b.home = cs(home.path());
        b.rng.seed_with(7);
        make_shell();
    }
    ~EditorBench() {
        shell.reset();
        host.attach(nullptr);
    }
    void make_shell() {
        shell = std::make_unique<EditorShell>(host, b);
        shell->choose_file = [this](FileDialogKind kind, const QString&, const QString& p) {
            asked.append(kind);
            proposed.append(p);
            if (files.empty()) return QString();
            QString f = files.front();
            files.pop_front();
            return f;
        };
        shell->resize(1000, 700);
        shell->show();
        shell->activateWindow();
        static_cast<void>(QTest::qWaitForWindowActive(shell.get()));
    }
    QString file(const QString& name) const { return home.file(name); }
    // A new program window into which `text` was typed (changed).
    ProgramWindow* program(const QString& text) {
        shell->new_file();
        ProgramWindow* w = shell->active_program();
        w->editor()->setPlainText(text);
        return w;
    }
    // A program window opened from a file holding `text` (unchanged).
    ProgramWindow* opened(const QString& text, const QString& name = QStringLiteral("vorkins/opened.ai")) {
        save_ai(b, cs(file(name)), cs(text));
        return shell->open_path(file(name));
    }
};

}  // namespace zentak::ui::testing
