/*
 * Helpers for the 3D viewer tests: waiting for the picture's OpenGL context, the skirmish script
 * path, a melee fought by the command line tool in a copied data folder with its click limit
 * rewritten, and exact-colour pixel counts.
 */
#include "viewer3d_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "viewer3d/viewer_window.h"

namespace zentak::viewer::testing {

bool wait_for_view(ViewerWindow& w) {
    QDeadlineTimer deadline(10000);
    // Events are served in 20 ms slices. The result reads isValid() again, so a context that
    // arrives in the last slice still counts.
    while (!w.view()->isValid() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return w.view()->isValid();
}

QString skirmish_script() { return QStringLiteral(ZENTAK_FIXTURES "/battles/skirmish.3d.txt"); }

MeleeFolder::MeleeFolder(int clicks, const char* seed) {
    // Every failing step returns early and leaves ok_ false.
    if (!dir_.isValid()) return;
    const QDir data(QStringLiteral(ZENTAK_DATA));
    QDirIterator it(data.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = dir_.path() + QLatin1Char('/') + data.relativeFilePath(from);
        QDir().mkpath(QFileInfo(to).path());
        if (!QFile::copy(from, to)) return;
    }
    QFile scn(dir_.path() + QStringLiteral("/melee.scn"));
    if (!scn.open(QIODevice::ReadOnly)) return;
    QString text = QString::fromLatin1(scn.readAll());
    scn.close();
    // Each "clicklimit=<digits>" becomes the requested count, so "clicklimit=1000" with clicks 300
    // becomes "clicklimit=300". Without such a key the scenario is left unchanged. The text is
    // read and written as Latin-1.
    text.replace(QRegularExpression(QStringLiteral("clicklimit=\\d+")), QStringLiteral("clicklimit=%1").arg(clicks));
    if (!scn.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    scn.write(text.toLatin1());
    scn.close();
    QProcess cli;
    cli.start(QStringLiteral(ZENTAK_CLI), {QStringLiteral("run"), QStringLiteral("melee.scn"), QStringLiteral("--seed"),
                                           QString::fromLatin1(seed), QStringLiteral("--home"), dir_.path()});
    // Success needs all of these: the tool finishes within a minute, exits normally with code 0,
    // and 3DBattle.dat exists in the folder.
    ok_ = cli.waitForFinished(60000) && cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0 &&
          QFile::exists(script());
}

int pixels_of(const QImage& frame, QColor c) {
    const QImage img = frame.convertToFormat(QImage::Format_RGB32);
    // Alpha is masked off on both sides, so only RGB must match, with no tolerance.
    const QRgb want = c.rgb() & 0xffffff;
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) n += (line[x] & 0xffffff) == want ? 1 : 0;
    }
    return n;
}

}  // namespace zentak::viewer::testing
