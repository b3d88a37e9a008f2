// The sound side of the game window: the music button per view, the music
// list, the volumes and the video check box of "Music, video and other
// settings", and the music over the program's life. No sound device is
// needed: the host records what it was asked to play.
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>

#include "config/media_config.h"
#include "engine/battle.h"
#include "engine/host.h"
#include "ui/battle_screen.h"
#include "ui/setup_screen.h"
#include "ui/sound/sound_settings.h"
#include "ui/qtext.h"
#include "ui_fixture.h"

using namespace zentak;
using namespace zentak::ui;
using namespace zentak::ui::testing;

namespace {

// Looks the button up by object name, so `name` is the button's objectName, such as "music MIDI"
// or "2D   Birds Eye", spaces included; it returns null when no child of the settings panel has
// that name.
QRadioButton* radio(SetupScreen* setup, const QString& name) {
    return setup->settings_panel()->findChild<QRadioButton*>(name);
}

// Collects item texts in row order, so comparing the result with a sorted list also checks the
// order the list shows.
QStringList texts(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

}  // namespace

// In Qt Test, each slot ending in `_data` fills the rows for the slot of the same name without the
// suffix, which then runs once per row; init runs before every test function.
class SoundSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void music_button_follows_the_view_and_source_data();
    void music_button_follows_the_view_and_source();
    void music_list_per_source();
    void chosen_tune_plays_at_battle_start();
    void effects_follow_the_sound_switch_data();
    void effects_follow_the_sound_switch();
    void volumes_are_kept();
    void video_box_and_help_close();
    void title_music_over_the_program_life();
};

// Qt expects the runtime folder to belong to the user with owner-only rights (0700), which the
// three owner flags give; the folder is shared by every test in the run.
void SoundSettingsTest::init() {
    const QByteArray dir = QDir::temp().filePath(QStringLiteral("zentak-xdg")).toLocal8Bit();
    QDir().mkpath(QString::fromLocal8Bit(dir));
    QFile::setPermissions(QString::fromLocal8Bit(dir), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", dir);
}

// The music button is enabled only for the bird's-eye view with MIDI or CD music; every other
// pairing expects it disabled.
void SoundSettingsTest::music_button_follows_the_view_and_source_data() {
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("music");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("birds-eye, MIDI") << QStringLiteral("2D   Birds Eye") << QStringLiteral("MIDI") << true;
    QTest::newRow("birds-eye, CD") << QStringLiteral("2D   Birds Eye") << QStringLiteral("CD") << true;
    QTest::newRow("birds-eye, None") << QStringLiteral("2D   Birds Eye") << QStringLiteral("None") << false;
    QTest::newRow("Text Only, MIDI") << QStringLiteral("Text Only") << QStringLiteral("MIDI") << false;
    QTest::newRow("Text Only, CD") << QStringLiteral("Text Only") << QStringLiteral("CD") << false;
    QTest::newRow("3D, MIDI") << QStringLiteral("3D") << QStringLiteral("MIDI") << false;
}

// Text Only and 3D play no music: start-up chooses "None" for them, and the
// button follows the rule for "None".
void SoundSettingsTest::music_button_follows_the_view_and_source() {
    QFETCH(QString, view);
    QFETCH(QString, music);
    QFETCH(bool, enabled);
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    // Each name must be in the AI list, or the row fails before any battle starts.
    for (const char* n : {"hunter.ai", "sniper.ai"}) {
        auto items = setup->ai_list()->findItems(QString::fromLatin1(n), Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        setup->add_ai_file(items.first());
    }
    QRadioButton* v = radio(setup, view);
    QVERIFY2(v, qPrintable(view));
    v->click();
    QRadioButton* m = radio(setup, QStringLiteral("music ") + music);
    QVERIFY(m);
    m->click();
    // The limit is kept as text and parsed by start_battle; the check that the run ends on click 5
    // shows "5" was read as the limit.
    w->battle().settings.click_limit = "5";
    QPushButton* button = w->battle_screen()->music_button();
    // The button starts in the opposite state to the one expected, so the last comparison passes
    // only if start_battle sets it.
    button->setEnabled(!enabled);
    w->start_battle();
    QCOMPARE(w->battle().click, 5);
    QCOMPARE(button->isEnabled(), enabled);
}

void SoundSettingsTest::music_list_per_source() {
    ProgramFolder home;
    auto w = start_game(home.path());
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    QListWidget* list = setup->sound_settings()->music_list();
    radio(setup, QStringLiteral("music MIDI"))->click();
    QVERIFY(list->isEnabled());
    QStringList menu;
    // The file's lines, with blank lines and carriage returns removed, then sorted:
    // "b.mid\r\n\r\na.mid\r\n" gives ["a.mid", "b.mid"], the order the list must show.
    for (const QByteArray& line : read_all(home.file(QStringLiteral("music.mnu"))).split('\n'))
        if (!line.trimmed().isEmpty()) menu << QString::fromLatin1(line).remove(QLatin1Char('\r'));
    menu.sort();
    // At least three entries, so row 1 is a real entry between others.
    QVERIFY(menu.size() >= 3);
    QCOMPARE(texts(list), menu);
    list->setCurrentRow(1);
    // Choosing a row writes that row's text into the battle settings straight away.
    QCOMPARE(qs(w->battle().settings.music_entry), menu[1]);
    // The choice of source is saved with the settings.
    QCOMPARE(read_all(home.file(QStringLiteral("settings.dat"))).mid(16, 3), QByteArray("100"));

    // CD music lists nine entries, "Track 1" upwards; row 2 is "Track 3" because rows count from
    // 0.
    radio(setup, QStringLiteral("music CD"))->click();
    QCOMPARE(list->count(), 9);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Track 1"));
    QVERIFY(w->battle().settings.music_entry.empty());  // a tune is no CD track
    list->setCurrentRow(2);
    QCOMPARE(qs(w->battle().settings.music_entry), QStringLiteral("Track 3"));

    radio(setup, QStringLiteral("music None"))->click();
    QVERIFY(!list->isEnabled());
    QCOMPARE(list->count(), 0);
    // The three bytes from offset 16 change from "100" under MIDI to "001" under None, so the file
    // is written again on each change of source.
    QCOMPARE(read_all(home.file(QStringLiteral("settings.dat"))).mid(16, 3), QByteArray("001"));
}

void SoundSettingsTest::chosen_tune_plays_at_battle_start() {
    ProgramFolder home;
    auto w = start_game(home.path());
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    for (const char* n : {"hunter.ai", "sniper.ai"})
        setup->add_ai_file(setup->ai_list()->findItems(QString::fromLatin1(n), Qt::MatchExactly).first());
    radio(setup, QStringLiteral("2D   Birds Eye"))->click();
    radio(setup, QStringLiteral("music MIDI"))->click();
    QListWidget* list = setup->sound_settings()->music_list();
    // MatchEndsWith also finds the tune if the list shows it with a folder in front of its name.
    const auto gauntlet = list->findItems(QStringLiteral("gauntlet.mid"), Qt::MatchEndsWith);
    QVERIFY(!gauntlet.isEmpty());
    list->setCurrentItem(gauntlet.first());
    w->battle().settings.click_limit = "30";
    QString playing;
    QString caption;
    // Looked at while the battle runs: the summary stops the music.
    QTimer::singleShot(0, w.get(), [&] {
        playing = qs(w->host().music_file);
        caption = w->windowTitle();
    });
    w->start_battle();
    QCOMPARE(QFileInfo(playing).fileName(), QStringLiteral("gauntlet.mid"));
    // The tune plays on until the player asks for the summary.
    QCOMPARE(QFileInfo(qs(w->host().music_file)).fileName(), QStringLiteral("gauntlet.mid"));
    w->show_summary_of_battle();
    QVERIFY(w->host().music_file.empty());
    // No sound device: nothing plays, so the caption names no MIDI track.
    QVERIFY2(!caption.contains(QStringLiteral("MIDI")), qPrintable(caption));
}

void SoundSettingsTest::effects_follow_the_sound_switch_data() {
    QTest::addColumn<bool>("sound_on");
    // One run with effects on and one with them off.
    QTest::newRow("Sound effects on") << true;
    QTest::newRow("Sound effects off") << false;
}

// A five-unit battle: the event player starts with "somebugs.wav", the
// effects play only with the switch on.
void SoundSettingsTest::effects_follow_the_sound_switch() {
    QFETCH(bool, sound_on);
    ProgramFolder home;
    auto w = start_game(home.path());
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    for (const char* n : {"hunter.ai", "sniper.ai", "bombardier.ai", "howitzer.ai", "wolfpack.ai"})
        setup->add_ai_file(setup->ai_list()->findItems(QString::fromLatin1(n), Qt::MatchExactly).first());
    radio(setup, QStringLiteral("2D   Birds Eye"))->click();
    // The switch is set in the settings directly rather than through its check box.
    w->battle().settings.sound_on = sound_on;
    w->battle().settings.click_limit = "400";
    w->start_battle();
    const auto& played = w->host().sounds_played;
    if (!sound_on) {
        QVERIFY(played.empty());
        return;
    }
    QVERIFY(played.size() > 1);
    // The first recorded sound comes from the Event player; every later Event sound must be
    // "death.wav".
    QCOMPARE(played.front().first, SoundPlayer::Event);
    QCOMPARE(QFileInfo(qs(played.front().second)).fileName(), QStringLiteral("somebugs.wav"));
    bool explosion = false, shot = false;
    for (const auto& [player, file] : played) {
        explosion = explosion || (player == SoundPlayer::Explosion && QFileInfo(qs(file)).fileName() == "boom.wav");
        shot = shot || (player == SoundPlayer::Shot && QFileInfo(qs(file)).fileName() == "shoot.wav");
        // Comparing addresses singles out the first entry itself, so a later Event entry is
        // checked even if its file name matched the first.
        if (player == SoundPlayer::Event && &file != &played.front().second)
            QCOMPARE(QFileInfo(qs(file)).fileName(), QStringLiteral("death.wav"));
    }
    QVERIFY(explosion);
    QVERIFY(shot);
}

// The same folder is started twice: the inner block ends the first game before the second reads
// what it stored.
void SoundSettingsTest::volumes_are_kept() {
    ProgramFolder home;
    {
        auto w = start_game(home.path());
        w->open_battle_setup();
        SoundSettings* s = w->setup_screen()->sound_settings();
        QCOMPARE(s->effects_volume()->value(), 100);
        s->effects_volume()->setValue(40);
        s->music_volume()->setValue(65);
        // The file is read right after the sliders move, so each change of value is written at
        // once, not only on exit.
        const MediaConfig m = read_media_config(cs(home.path()));
        QCOMPARE(m.effects_volume, 40);
        QCOMPARE(m.music_volume, 65);
        QVERIFY(read_all(home.file(QStringLiteral("zentak_config.ini"))).contains("vorkins="));
    }
    // The second game shows the stored values without its setup screen being opened.
    auto again = start_game(home.path());
    QCOMPARE(again->setup_screen()->sound_settings()->effects_volume()->value(), 40);
    QCOMPARE(again->setup_screen()->sound_settings()->music_volume()->value(), 65);
}

void SoundSettingsTest::video_box_and_help_close() {
    ProgramFolder home;
    auto w = start_game(home.path());
    w->open_battle_setup();
    QCheckBox* box = w->setup_screen()->sound_settings()->video_box();
    box->click();
    QVERIFY(box->isChecked());
    QVERIFY(w->host().video_open());
    // The help panel's "&Close" closes the video.
    w->open_help();
    QPushButton* close = nullptr;
    // Only a visible button counts, and when several match, the last one found is clicked.
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("&Close") && b->isVisible()) close = b;
    QVERIFY(close);
    close->click();
    QVERIFY(!w->host().video_open());
    QVERIFY(!box->isChecked());
    // Ticked again, then unticked by the player.
    box->click();
    QVERIFY(w->host().video_open());
    box->click();
    QVERIFY(!w->host().video_open());
    // No clip in the folder: the box does not stay ticked.
    QVERIFY(QFile::remove(home.file(QStringLiteral("crystal.avi"))));
    box->click();
    QVERIFY(!box->isChecked());
    QVERIFY(!w->host().video_open());
}

// The title screen plays title.mid and the setup screen is silent; leaving setup with MIDI chosen
// plays hades.mid.
void SoundSettingsTest::title_music_over_the_program_life() {
    ProgramFolder home;
    auto w = start_game(home.path());
    QCOMPARE(QFileInfo(qs(w->host().music_file)).fileName(), QStringLiteral("title.mid"));
    w->open_battle_setup();
    QVERIFY(w->host().music_file.empty());  // the setup screen is silent
    radio(w->setup_screen(), QStringLiteral("music MIDI"))->click();
    w->exit_setup();
    QCOMPARE(QFileInfo(qs(w->host().music_file)).fileName(), QStringLiteral("hades.mid"));
    // With CD music the title screen asks the CD for "Track 1"'s disc track.
    w->open_battle_setup();
    radio(w->setup_screen(), QStringLiteral("music CD"))->click();
    w->setup_screen()->sound_settings()->music_list()->setCurrentRow(0);
    // Cleared so that only the requests made on leaving setup are counted: exactly one, for disc
    // track 1, with no music file playing.
    w->host().cd_plays.clear();
    w->exit_setup();
    QCOMPARE(w->host().cd_plays, std::vector<int>{1});
    QVERIFY(w->host().music_file.empty());
}

// QTEST_MAIN builds the application and runs every private slot; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(SoundSettingsTest)
#include "test_sound_settings.moc"
