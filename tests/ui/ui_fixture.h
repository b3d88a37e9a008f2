#pragma once
// A game window over a fresh copy of the shipped program folder, with its
// dialogs answered from a script and its random generator seeded.
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "ui/main_window.h"

namespace zentak::ui::testing {

// A copy of the shipped program folder in a temporary folder.
class ProgramFolder {
public:
    ProgramFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    bool ok() const { return ok_; }

private:
    QTemporaryDir dir_;
    bool ok_ = false;
};

// The game started on `home` as a player would start it, shown, activated.
std::unique_ptr<MainWindow> start_game(const QString& home, uint64_t seed = 11,
                                       const CommandLine& command_line = {});

// Runs the command line tool; its exit status (-1 when it did not run).
int run_cli(const QStringList& args, QByteArray* out = nullptr);

// Writes pictures of widgets (NAME.png) into a folder and counts them: the
// screenshot programs of every screen and tool.
class Screenshots {
public:
    explicit Screenshots(const QString& dir) : dir_(dir) {}
    // Lets pending events run, grabs `w` and saves it; false when not written.
    bool save(QWidget* w, const QString& name);
    int saved() const { return saved_; }

private:
    QString dir_;
    int saved_ = 0;
};

// Reads a whole file.
QByteArray read_all(const QString& path);

// The window size setting 1..3 as screenshot names carry it ("640x480", ...).
QString window_size_tag(int size);

}  // namespace zentak::ui::testing
