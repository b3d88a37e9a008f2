// Pictures of the program editor: the shell, a verified program, Check's
// marks, the transfer text and the import window (editor-*.png,
// verify-*.png, import-*.png in the screenshots folder).
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <cstdio>

#include "editor_fixture.h"
#include "ui/editor/code_editor.h"
#include "ui/editor/import_window.h"

using namespace zentak;
using namespace zentak::ui;
using namespace zentak::ui::testing;

namespace {
Screenshots shots{QStringLiteral(ZENTAK_SCREENSHOTS)};
void save(QWidget* w, const QString& name) { shots.save(w, name); }

const char* kProgram =
    "; Patrol - walks the arena and fires at what it finds\n"
    "name Patrol\n"
    "author Zentak\n"
    "start:\n"
    "scan forward\n"
    "if scan found enemy then fire weapon\n"
    "if scan found mine then turn right ; walk round mines\n"
    "if damage is > 50 then attempt repairs\n"
    "assign v1 #cur_fuel\n"
    "if value ~v1 < 100 then goto home\n"
    "cmath va = ~va + 1\n"
    "if bump barrier then turn left\n"
    "move forward\n"
    "goto start\n"
    "home:\n"
    "assign ~h1 #x_pos\tgps scan x\n"
    "move forward";
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    {
        EditorBench t;
        t.shell->resize(1000, 700);
        // The shell as the setup screen opens it: the program on the right half.
        t.shell->open_for_editing(t.file(QStringLiteral("vorkins/guard.ai")));
        save(t.shell.get(), QStringLiteral("editor-shell"));

        // A program typed from scratch, being completed in the input box.
        ProgramWindow* w = t.program(QString::fromLatin1(kProgram));
        QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        sub->setGeometry(20, 20, 820, 560);
        w->input_box()->setText(QStringLiteral("launch missile"));
        w->input_box()->setSelection(3, 11);
        QTextCursor c(w->editor()->document()->findBlockByNumber(5));
        w->editor()->setTextCursor(c);
        save(t.shell.get(), QStringLiteral("editor-completion"));

        w->verify();
        save(t.shell.get(), QStringLiteral("verify-program"));
        save(w, QStringLiteral("verify-window"));

        // Check's marks on two mistakes.
        QTextCursor e(w->editor()->document()->findBlockByNumber(6));
        e.insertText(QStringLiteral("if scan found flag take it\nmove forwrd\n"));
        w->check();
        save(w, QStringLiteral("editor-check"));

        // The transfer text of a file.
        t.files.push_back(t.file(QStringLiteral("vorkins/gremlin.ai")));
        t.shell->view_encrypted();
        qobject_cast<QMdiSubWindow*>(t.shell->active_program()->parentWidget())->setGeometry(60, 40, 860, 520);
        save(t.shell.get(), QStringLiteral("editor-view"));

        // The import window with pasted text, and empty.
        const QString transfer = t.shell->active_program()->editor()->toPlainText();
        t.shell->import_encrypted();
        auto* imp = qobject_cast<ImportWindow*>(t.shell->area()->activeSubWindow()->widget());
        t.shell->area()->activeSubWindow()->setGeometry(100, 60, 760, 480);
        save(t.shell.get(), QStringLiteral("import-empty"));
        imp->text_area()->setPlainText(transfer);
        save(t.shell.get(), QStringLiteral("import-pasted"));
        t.shell->area()->tileSubWindows();
        save(t.shell.get(), QStringLiteral("editor-tiled"));
    }
    std::printf("%d editor screenshots written\n", shots.saved());
    return shots.saved() == 9 ? 0 : 1;
}
