#pragma once
// Scripts for the viewer's tests and pictures: the golden skirmish, and a
// ten-unit melee fought by zentak-cli in a copy of the program folder.
#include <QImage>
#include <QString>
#include <QTemporaryDir>

namespace zentak::viewer {
class ViewerWindow;
}

namespace zentak::viewer::testing {

// Waits (serving events) until the shown window's 3D picture has its OpenGL
// context; false after ten seconds.
bool wait_for_view(ViewerWindow& w);

// The skirmish of the core's golden battle tests (four units, 29 clicks).
QString skirmish_script();

// A program folder copy in which the shipped melee (ten sample Vorkins) has
// been fought for at most `clicks` clicks; its 3DBattle.dat is the script.
class MeleeFolder {
public:
    explicit MeleeFolder(int clicks = 300, const char* seed = "3");
    bool ok() const { return ok_; }
    QString home() const { return dir_.path(); }
    QString script() const { return dir_.path() + QStringLiteral("/3DBattle.dat"); }

private:
    QTemporaryDir dir_;
    bool ok_ = false;
};

// How many pixels of the frame have exactly this colour.
int pixels_of(const QImage& frame, QColor c);

}  // namespace zentak::viewer::testing
