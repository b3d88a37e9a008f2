// zentak3d under an X server (xvfb-run, Mesa's software renderer): the frame
// buffer of a short script at chosen clicks, seeking against playing, bad
// files, and the game starting the viewer.
#include <QFile>
#include <QSignalSpy>
#include <QStatusBar>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QtTest>
#include <set>

#include "config/command_line.h"
#include "engine/script3d.h"
#include "ui/main_window.h"
#include "ui/qt_host.h"
#include "ui_fixture.h"
#include "util/files.h"
#include "viewer3d/viewer_window.h"
#include "viewer3d_fixture.h"

using namespace zentak;
using namespace zentak::viewer;

namespace {

// The frame with only the 3D picture: names, overlay and flashes switched
// off (a flash over a unit tints its beacon).
QImage bare_frame(ViewerWindow& w) {
    SceneOptions o;
    o.names = false;
    o.overlay = false;
    o.effects = false;
    w.view()->set_options(o);
    return w.view()->render_frame();
}

// Units drawn, told apart by their beacons (each slot's exact colour).
std::set<int> units_drawn(const QImage& frame) {
    std::set<int> found;
    for (int s = 1; s <= kMaxUnits; ++s)
        if (testing::pixels_of(frame, slot_colour(s)) >= 4) found.insert(s);
    return found;
}

// A stand-in zentak3d that writes its first two arguments, their count and
// its working folder into `log`.
void make_stub_viewer(const QString& dir, const QString& log) {
    QFile stub(dir + QStringLiteral("/zentak3d"));
    QVERIFY(stub.open(QIODevice::WriteOnly));
    stub.write(QStringLiteral("#!/bin/sh\necho \"$1|$2|$#|$(pwd)\" > '%1'\n").arg(log).toUtf8());
    stub.close();
    stub.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString read_text(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

int distinct_colours(const QImage& frame) {
    std::set<QRgb> seen;
    const QImage img = frame.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3) seen.insert(img.pixel(x, y));
    return static_cast<int>(seen.size());
}

}  // namespace

class TestViewer3D : public QObject {
    Q_OBJECT
private:
    QTemporaryDir empty_home_;  // no pictures: a plain floor

    std::unique_ptr<ViewerWindow> open(const QString& path) {
        auto w = std::make_unique<ViewerWindow>();
        QString error;
        if (!w->open_script(path, empty_home_.path(), &error)) {
            qWarning() << error;
            return nullptr;
        }
        w->resize(800, 600);
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get())) return nullptr;
        // The picture's own window has its OpenGL context once it was drawn.
        if (!QTest::qWaitFor([&] { return w->view()->isValid(); }, 10000)) return nullptr;
        return w;
    }

private slots:
    void frame_shows_the_living_units_data() {
        QTest::addColumn<int>("click");
        QTest::addColumn<QList<int>>("units");
        // The skirmish: four units; the two hunters die in click 29.
        QTest::newRow("start") << 0 << QList<int>{1, 2, 3, 4};
        QTest::newRow("click 5") << 5 << QList<int>{1, 2, 3, 4};
        QTest::newRow("click 28") << 28 << QList<int>{1, 2, 3, 4};
        QTest::newRow("the end") << 29 << QList<int>{3, 4};
    }
    void frame_shows_the_living_units() {
        QFETCH(int, click);
        QFETCH(QList<int>, units);
        auto w = open(testing::skirmish_script());
        QVERIFY(w);
        w->seek(click);
        QCOMPARE(w->click(), click);
        const QImage frame = bare_frame(*w);
        QVERIFY(!frame.isNull());
        QVERIFY2(distinct_colours(frame) > 20, "the frame is (nearly) blank");
        const std::set<int> drawn = units_drawn(frame);
        QCOMPARE(drawn, std::set<int>(units.begin(), units.end()));
    }

    void seeking_gives_the_frame_playing_gives_data() {
        QTest::addColumn<int>("click");
        QTest::newRow("3") << 3;
        QTest::newRow("17") << 17;
        QTest::newRow("29, the end") << 29;
    }
    void seeking_gives_the_frame_playing_gives() {
        QFETCH(int, click);
        auto w = open(testing::skirmish_script());
        QVERIFY(w);
        w->seek(click);
        const QImage sought = w->view()->render_frame();

        w->seek(0);
        w->set_speed(32);
        QSignalSpy reached(w.get(), &ViewerWindow::reached);
        w->play_until(click);
        QVERIFY(w->playing());
        QVERIFY(reached.wait(20000));
        QCOMPARE(reached.first().first().toInt(), click);
        QCOMPARE(w->time(), static_cast<double>(click));
        const QImage played = w->view()->render_frame();
        QCOMPARE(played.size(), sought.size());
        QVERIFY2(played == sought, "the played frame differs from the sought one");
        // Halfway through a click the picture is another one.
        if (click > 1) {
            w->view()->set_time(click - 0.5);
            QVERIFY(w->view()->render_frame() != sought);
        }
    }

    void step_goes_one_click_on() {
        auto w = open(testing::skirmish_script());
        QVERIFY(w);
        for (int c = 1; c <= 3; ++c) {
            w->step_click();
            QCOMPARE(w->click(), c);
            QCOMPARE(w->time(), static_cast<double>(c));
        }
        w->seek(29);
        w->step_click();
        QCOMPARE(w->click(), 29);  // the last click stays
    }

    void follow_camera_rides_with_its_unit() {
        auto w = open(testing::skirmish_script());
        QVERIFY(w);
        w->seek(5);
        const QImage free_camera = bare_frame(*w);
        w->follow_unit(1);
        const QImage at5 = bare_frame(*w);
        w->seek(8);
        const QImage at8 = bare_frame(*w);
        QVERIFY(at5 != free_camera);
        QVERIFY(at5 != at8);  // the hunter walked on and the camera went along
        // The followed unit stays in the middle of the picture.
        const QImage middle = at8.copy(at8.width() / 3, at8.height() / 3, at8.width() / 3, at8.height() / 3);
        QVERIFY(testing::pixels_of(middle, slot_colour(1)) > 0);
    }

    void window_size_and_labels_follow_the_script() {
        auto w = open(testing::skirmish_script());
        QVERIFY(w);
        QCOMPARE(w->preferred_size(), QSize(640, 480));  // "640x480" is the switch set
        QCOMPARE(w->script().unit_count(), 4);
        // The overlay and the names add text on top of the same 3D picture.
        w->seek(10);
        const QImage bare = bare_frame(*w);
        w->toggle_names();
        w->toggle_overlay();
        w->toggle_effects();
        QVERIFY(w->view()->options().names && w->view()->options().overlay && w->view()->options().effects);
        QVERIFY(w->view()->render_frame() != bare);
    }

    void bad_files_are_refused_or_read_in_part_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("says");
        QByteArray golden;
        {
            QFile f(testing::skirmish_script());
            QVERIFY(f.open(QIODevice::ReadOnly));
            golden = f.readAll();
        }
        QTest::newRow("a summary") << QByteArray("Battle number: 1\r\n") << false
                                   << QStringLiteral("not a 3D battle script");
        QTest::newRow("empty") << QByteArray() << false << QStringLiteral("not a 3D battle script");
        QTest::newRow("cut short") << golden.left(golden.size() / 2) + "C 0 F 1" << true
                                   << QStringLiteral("1 lines of the script could not be read");
        QTest::newRow("whole") << golden << true << QString();
    }
    void bad_files_are_refused_or_read_in_part() {
        QFETCH(QByteArray, content);
        QFETCH(bool, opens);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("battle.r3d"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        ViewerWindow w;
        QString error;
        QCOMPARE(w.open_script(path, dir.path(), &error), opens);
        if (!opens) {
            QVERIFY2(error.contains(says), qPrintable(error));
        } else if (!says.isEmpty()) {
            QVERIFY2(w.statusBar()->currentMessage().contains(says), qPrintable(w.statusBar()->currentMessage()));
            QVERIFY(w.script().clicks() > 0);
        }
        QString missing;
        QVERIFY(!w.open_script(dir.filePath(QStringLiteral("nothing.r3d")), dir.path(), &missing));
        QVERIFY(missing.contains(QStringLiteral("could not be read")));
    }

    // The game starts our zentak3d from its own folder, directly, with the
    // program folder; a viewer that is not there is reported.
    void game_starts_the_viewer_beside_it() {
        QTemporaryDir programs, home;
        const QString log = home.filePath(QStringLiteral("started.txt"));
        make_stub_viewer(programs.path(), log);

        ui::QtHost host;
        host.dialog_mode = ui::DialogMode::Scripted;
        host.set_home(home.path());
        host.program_dir = programs.path();
        QVERIFY(host.start_program(resolve_path(home.path().toStdString(), "zentak3d.exe")));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(log).size() > 0, 10000);
        const QString line = read_text(log);
        const QString real_home = QFileInfo(home.path()).canonicalFilePath();
        QCOMPARE(line, QStringLiteral("--home|%1|2|%2").arg(home.path(), real_home));
        QVERIFY(host.messages.empty());

        host.program_dir = home.filePath(QStringLiteral("nowhere"));
        QVERIFY(!host.start_program(resolve_path(home.path().toStdString(), "zentak3d.exe")));
        QCOMPARE(host.messages.size(), size_t(1));
        QVERIFY(QString::fromStdString(host.messages.front()).startsWith(QStringLiteral("The 3D viewer could not be started: ")));
    }

    // "/S:" with "/3D:": the battle is fought in the "3D" view and ends in
    // the viewer started on the program folder, whose 3DBattle.dat holds
    // that battle.
    void unattended_3d_battle_ends_in_the_viewer() {
        ui::testing::ProgramFolder home;
        QVERIFY(home.ok());
        QTemporaryDir programs;
        const QString log = programs.filePath(QStringLiteral("started.txt"));
        make_stub_viewer(programs.path(), log);
        ui::StartOptions o;
        o.home = home.path();
        o.seed = 7;
        o.command_line = parse_command_line("/s:demo.scn /3d:film.r3d");
        o.dialogs = ui::DialogMode::Scripted;
        ui::MainWindow w(o);
        w.host().program_dir = programs.path();
        QSignalSpy activated(&w, &ui::MainWindow::activated);
        w.show();
        if (activated.isEmpty()) QVERIFY(activated.wait(60000));
        QCOMPARE(w.unattended_outcome(), RunOutcome::Ran);
        QTRY_VERIFY_WITH_TIMEOUT(!read_text(log).isEmpty(), 10000);
        QVERIFY(read_text(log).startsWith(QStringLiteral("--home|%1|2|").arg(home.path())));
        QVERIFY(w.host().messages.empty());
        const BattleScript s = read_script(read_file(home.file(QStringLiteral("3DBattle.dat")).toStdString()).value_or(""));
        QVERIFY(s.is_script);
        QVERIFY(s.clicks() > 0);
        QCOMPARE(s.skipped, 0L);
    }
};

int main(int argc, char** argv) {
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    TestViewer3D t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_viewer3d.moc"
