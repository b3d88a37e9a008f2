// Pictures of the 3D viewer: two moments of a ten-unit melee (the opening
// and the thick of the fight) and the follow camera, written into
// ZENTAK_SCREENSHOTS as viewer3d-*.png. Runs under an X server (xvfb-run).
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QSurfaceFormat>
#include <cstdio>

#include "viewer3d/viewer_window.h"
#include "viewer3d_fixture.h"

using namespace zentak::viewer;

int main(int argc, char** argv) {
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    testing::MeleeFolder melee(300);
    if (!melee.ok()) {
        std::fprintf(stderr, "screenshots_viewer3d: the melee could not be fought\n");
        return 1;
    }
    const QString dir = QStringLiteral(ZENTAK_SCREENSHOTS);
    QDir().mkpath(dir);
    ViewerWindow w;
    QString error;
    if (!w.open_script(melee.script(), melee.home(), &error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    w.resize(1024, 768);
    w.show();
    if (!testing::wait_for_view(w)) return 1;
    int saved = 0;
    auto save = [&](double time, const char* name) {
        w.go_to(time);
        QApplication::processEvents();
        const QImage frame = w.view()->render_frame();
        if (frame.save(QDir(dir).filePath(QString::fromLatin1(name)))) ++saved;
    };
    save(1.0, "viewer3d-opening.png");
    // The thick of the fight: the click with the most shots and explosions.
    const auto& frames = w.script().frames;
    int best = 1, most = -1;
    for (size_t c = 1; c < frames.size(); ++c) {
        int n = 0;
        for (const auto& e : frames[c].events)
            n += (e.kind == zentak::ScriptEventKind::LargeExplosion || e.kind == zentak::ScriptEventKind::Shot ||
                  e.kind == zentak::ScriptEventKind::MissileFlight || e.kind == zentak::ScriptEventKind::Death)
                     ? 1
                     : 0;
        if (n > most) {
            most = n;
            best = static_cast<int>(c);
        }
    }
    save(best - 0.45, "viewer3d-fight.png");
    // The whole window with its controls; the 3D picture is put in from its
    // own frame buffer, which holds the names and the overlay.
    QImage window = w.grab().toImage();
    {
        QPainter p(&window);
        p.drawImage(w.view_box()->mapTo(&w, QPoint(0, 0)), w.view()->render_frame());
    }
    if (window.save(QDir(dir).filePath(QStringLiteral("viewer3d-window.png")))) ++saved;
    // Riding with a unit that fights in that click.
    int rider = 1;
    for (const auto& e : frames[static_cast<size_t>(best)].events)
        if (e.slot >= 1 && frames[static_cast<size_t>(best)].units[static_cast<size_t>(e.slot - 1)].alive &&
            (e.kind == zentak::ScriptEventKind::Shot || e.kind == zentak::ScriptEventKind::MissileLaunch)) {
            rider = e.slot;
            break;
        }
    w.follow_unit(rider);
    save(best - 0.45, "viewer3d-follow.png");
    w.follow_unit(0);
    save(w.script().clicks(), "viewer3d-end.png");
    std::printf("viewer3d: %d pictures in %s (fight at click %d)\n", saved, qPrintable(dir), best);
    return saved == 5 ? 0 : 1;
}
