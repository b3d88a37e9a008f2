/*
 * Helpers for the UI tests: a temporary copy of the data folder, a game window started with
 * scripted dialogs, a fixed seed and no slow-down, a time-limited run of the command line tool,
 * widget pictures saved as PNG files, whole-file reads and a size tag for picture names.
 */
#include "ui_fixture.h"

#include <algorithm>

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace zentak::ui::testing {

namespace {
// Copies every file under `from` into `to` under the same relative path. It stops with false at
// the first file that cannot be copied, which includes a destination that already exists, because
// QFile::copy does not overwrite.
bool copy_tree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString rel = QDir(from).relativeFilePath(src);
        const QString dst = QDir(to).filePath(rel);
        QDir().mkpath(QFileInfo(dst).path());
        if (!QFile::copy(src, dst)) return false;
    }
    return true;
}
}  // namespace

// copy_tree runs only when the temporary folder exists, so ok_ stays false if either step fails.
ProgramFolder::ProgramFolder() { ok_ = dir_.isValid() && copy_tree(QStringLiteral(ZENTAK_DATA), dir_.path()); }

std::unique_ptr<MainWindow> start_game(const QString& home, uint64_t seed, const CommandLine& command_line) {
    StartOptions o;
    o.home = home;
    o.seed = seed;
    o.command_line = command_line;
    o.dialogs = DialogMode::Scripted;
    o.slow_down = SlowDownMemory::Off;  // tests run their battles at full speed
    auto w = std::make_unique<MainWindow>(o);
    // The spy is made before show() so that an activation during show() is still caught. The
    // window is returned whether or not it was activated within the minute.
    QSignalSpy activated(w.get(), &MainWindow::activated);
    w->show();
    if (activated.isEmpty()) activated.wait(60000);
    return w;
}

int run_cli(const QStringList& args, QByteArray* out) {
    QProcess p;
    p.start(QStringLiteral(ZENTAK_CLI), args);
    // If the tool takes over two minutes, no output is read. A crash also gives -1.
    if (!p.waitForFinished(120000)) return -1;
    if (out) *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool Screenshots::save(QWidget* w, const QString& name) {
    QDir().mkpath(dir_);
    // Pending paint events run first so the grab holds the current picture. saved_ counts only
    // files that were written.
    QApplication::processEvents();
    if (!w->grab().save(QDir(dir_).filePath(name + QStringLiteral(".png")))) return false;
    ++saved_;
    return true;
}

QByteArray read_all(const QString& path) {
    QFile f(path);
    // An empty array stands both for an unopenable file and for an empty one.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QString window_size_tag(int size) {
    static const char* const tags[] = {"640x480", "800x600", "1024x768"};
    // Out-of-range settings are clamped: 0 gives "640x480" and 7 gives "1024x768".
    return QString::fromLatin1(tags[std::clamp(size, 1, 3) - 1]);
}

}  // namespace zentak::ui::testing
