// Pictures of "Music, video and other settings" with the music list of each
// source, at the smallest and the largest window size.
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QRadioButton>

#include "ui/setup_screen.h"
#include "ui/sound/sound_settings.h"
#include "ui_fixture.h"

using namespace zentak::ui;
using namespace zentak::ui::testing;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDir().mkpath(QStringLiteral(ZENTAK_SCREENSHOTS));
    ProgramFolder home;
    auto w = start_game(home.path());
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    setup->show_settings_panel();
    // Each source's radio button is looked up by the object name "music " plus the source, so "CD"
    // needs a button named "music CD"; a missing button ends the program with 1 before any later
    // picture is taken.
    for (const char* music : {"MIDI", "CD"}) {
        auto* r = setup->settings_panel()->findChild<QRadioButton*>(QStringLiteral("music ") + QString::fromLatin1(music));
        if (!r) return 1;
        r->click();
        // Row 1 is the second entry of the list the clicked source fills, so each picture shows a
        // selected row.
        setup->sound_settings()->music_list()->setCurrentRow(1);
        for (int size : {1, 3}) {
            w->apply_window_size(size);
            // Lets the resize and layout run before grab().
            QApplication::processEvents();
            // For "MIDI" at size 3 this gives "media-settings-midi-3.png".
            const QString name = QStringLiteral("media-settings-%1-%2.png").arg(QString::fromLatin1(music).toLower()).arg(size);
            if (!w->grab().save(QDir(QStringLiteral(ZENTAK_SCREENSHOTS)).filePath(name))) return 1;
        }
        // Back to size 1 before the next source is clicked.
        w->apply_window_size(1);
    }
    return 0;
}
