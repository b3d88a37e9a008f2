// zentak3d: the 3D battle viewer. With no file it plays 3DBattle.dat of the
// program folder, maximised, as the game expects when it starts the viewer;
// with a file (a saved .r3d) it plays that one in a window.
#include <QApplication>
#include <QMessageBox>
#include <QSurfaceFormat>
#include <cstdio>

#include "engine/script3d.h"
#include "util/files.h"
#include "viewer3d/viewer_window.h"

#ifndef ZENTAK_INSTALLED_DATA
#define ZENTAK_INSTALLED_DATA ""
#endif

int main(int argc, char** argv) {
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zentak 3D"));

    std::string home_option;
    QString file;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        if (a == QLatin1String("--home") && i + 1 < args.size()) {
            home_option = args[++i].toStdString();
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::printf("usage: zentak3d [--home DIR] [FILE.r3d]\n"
                        "Plays a 3D battle script; without FILE, 3DBattle.dat of the program folder.\n");
            return 0;
        } else if (file.isEmpty()) {
            file = a;
        } else {
            std::fprintf(stderr, "zentak3d: only one file can be played\n");
            return 2;
        }
    }
    const QString home = QString::fromStdString(
        zentak::choose_home(home_option, zentak::executable_dir(), ZENTAK_INSTALLED_DATA));
    const bool own_battle = file.isEmpty();
    if (own_battle) file = QString::fromStdString(zentak::resolve_path(home.toStdString(), zentak::kScriptFile));

    zentak::viewer::ViewerWindow window;
    QString error;
    if (!window.open_script(file, home, &error)) {
        QMessageBox::warning(nullptr, QStringLiteral("Zentak 3D"), error);
        return 1;
    }
    // The script's resolution is the window's size; the game's own battle
    // opens maximised (and goes back to that size when restored).
    window.resize(window.preferred_size());
    if (own_battle)
        window.showMaximized();
    else
        window.show();
    window.activateWindow();
    window.play();
    return app.exec();
}
