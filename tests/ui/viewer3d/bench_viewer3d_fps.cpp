// Frames per second of zentak3d at 1024 x 768, measured as a player sees
// them: every frame drawn and handed to the window system, the next one
// asked for as soon as the last was swapped. Run it under an X server with
// Mesa's software renderer:
//   xvfb-run -a -s "-screen 0 1024x768x24" build/bench/bench_viewer3d_fps
// The script is the shipped ten-unit melee; the battle plays at 8 clicks a
// second while the frames are counted. Prints each run and the median.
// --samples N: multisampling (default none, as zentak3d draws); --bare: no
// names, overlay or flashes.
#include <QApplication>
#include <QElapsedTimer>
#include <QSurfaceFormat>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "viewer3d/viewer_window.h"
#include "viewer3d_fixture.h"

using namespace zentak::viewer;

int main(int argc, char** argv) {
    int samples = 0;
    SceneOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--samples" && i + 1 < argc) samples = std::max(0, std::atoi(argv[++i]));
        if (a == "--bare") options.names = options.overlay = options.effects = false;
    }
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    format.setSamples(samples);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    testing::MeleeFolder melee(400, "5");
    if (!melee.ok()) return 1;
    ViewerWindow w;
    QString error;
    if (!w.open_script(melee.script(), melee.home(), &error)) return 1;
    w.view()->set_options(options);
    w.show();
    if (!testing::wait_for_view(w)) return 1;
    // The picture itself at 1024 x 768.
    w.resize(w.size() + (QSize(1024, 768) - w.view()->size()));
    QApplication::processEvents();
    std::printf("picture %d x %d, %d clicks, %d samples per pixel\n", w.view()->width(), w.view()->height(),
                static_cast<int>(w.script().clicks()), samples);

    std::vector<double> rates;
    for (int run = 0; run < 5; ++run) {
        ArenaView* v = w.view();
        const long long start_frames = v->frames_drawn();
        QElapsedTimer clock;
        clock.start();
        double t = 20.0 + run * 30.0;
        auto connection = QObject::connect(v, &QOpenGLWindow::frameSwapped, v, [&] {
            t += 8.0 / 60.0;
            v->set_time(t);
        });
        v->set_time(t);
        while (clock.elapsed() < 3000) QApplication::processEvents(QEventLoop::AllEvents, 5);
        QObject::disconnect(connection);
        const double fps = static_cast<double>(v->frames_drawn() - start_frames) * 1000.0 / clock.elapsed();
        rates.push_back(fps);
        std::printf("run %d: %.1f frames per second\n", run + 1, fps);
    }
    std::sort(rates.begin(), rates.end());
    std::printf("median: %.1f frames per second\n", rates[rates.size() / 2]);
    return 0;
}
