// The "Battle Replay" window as a player uses it: a recorded run of three
// battles, mines and memorial flags in the picture, seeking, a missing map,
// a cut-off file, speed, PNG export and the 3D recordings.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include "config/settings.h"
#include "engine/battle.h"
#include "replay/recording.h"
#include "ui/qtext.h"
#include "ui/replay/replay_window.h"
#include "ui/setup_screen.h"
#include "ui_fixture.h"
#include "util/files.h"
#include "util/text.h"

using namespace zentak;
using namespace zentak::ui;
using namespace zentak::ui::testing;

namespace {

// A recording written by hand: each unit a list of clicks.
struct Step {
    int status = 1;  // dead / empty unless set
    int heading = 2;
    double col = 0, row = 0;
    int action = 0;
    int battle = 1;
};

// Numbers in the recording's short form ("5", "6.5").
std::string num(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

QByteArray recording_text(const QString& map, const std::vector<std::array<Step, 10>>& clicks) {
    std::string out;
    auto put = [&](const std::string& l) { out += l + "\r\n"; };
    put(cs(map));
    put("22");
    put("15");
    for (int s = 1; s <= 10; ++s) put(s <= 2 ? "vorkins\\unit" + std::to_string(s) + ".ai" : "");
    put("");
    for (const auto& click : clicks) {
        for (int s = 0; s < 10; ++s) {
            const Step& u = click[static_cast<size_t>(s)];
            put(std::to_string(u.status));
            put(std::to_string(u.heading));
            put(num(u.col));
            put(num(u.row));
            for (int k = 0; k < 8; ++k) put("0");
            put(std::to_string(u.action));
            put("#0" + std::to_string(s + 1) + " Unit");
            for (const char* v : {"30", "0", "2500", "0", "0", "0"}) put(v);
            put(std::to_string(u.battle));
        }
        put("");
    }
    return QByteArray::fromStdString(out);
}

void write(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The colour an option button shows, read from its picture beside its text.
QColor option_colour(ReplayWindow* r, int slot) {
    QRadioButton* b = r->mark_button(slot);
    const QImage img = b->grab().toImage();
    return QColor(img.pixel(img.width() - 2, img.height() / 2));
}

// A map with nothing on it but its wall ring.
void write_empty_map(const ProgramFolder& home) {
    QByteArray text;
    for (int y = 0; y < 32; ++y) text += QByteArray(45, '0') + "\r\n";
    write(home.file(QStringLiteral("empty.map")), text);
}

// The window opened from the setup screen with a recording chosen.
ReplayWindow* open_replay(MainWindow* w, const QString& name) {
    w->open_battle_setup();
    w->open_replay();
    ReplayWindow* r = w->replay_window();
    if (!r) return nullptr;
    r->refresh_lists();
    const auto found = r->list_2d()->findItems(name.toLower(), Qt::MatchExactly);
    if (!found.isEmpty()) r->list_2d()->setCurrentItem(found.first());
    return r;
}

// Presses "&Start" and draws record after record until the end, calling
// `after_click` after every whole click. Nothing in between serves window
// events, so the window's timer draws nothing of its own.
template <typename F>
void play_through(ReplayWindow* r, F after_click) {
    QTest::mouseClick(r->start_button(), Qt::LeftButton);
    int last = r->position();
    while (r->play_one_record())
        if (r->position() != last) {
            last = r->position();
            after_click();
        }
    if (r->position() != last) after_click();
}

// The picture of one cell.
QImage cell_image(const ReplayPicture* p, int col, int row) {
    const QRect cell(static_cast<int>(col * p->rcw()) + 1, static_cast<int>(row * p->rch()) + 1,
                     static_cast<int>(p->rcw()) - 2, static_cast<int>(p->rch()) - 2);
    return p->image().copy(cell);
}

bool all_black(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xffffff) != 0) return false;
    return true;
}

// The cell as sprite `resource` alone draws it on a black picture.
QImage sprite_cell(const ReplayPicture* like, const QString& home, int resource, int col, int row) {
    ReplayPicture p(home);
    p.resize(like->size());
    QApplication::processEvents();
    ReplayOp clear;
    ReplayOp sprite;
    sprite.kind = ReplayOpKind::Sprite;
    sprite.sprite = resource;
    sprite.col = col;
    sprite.row = row;
    p.draw({clear, sprite});
    return cell_image(&p, col, row);
}

}  // namespace

class ReplayTest : public QObject {
    Q_OBJECT
private slots:
    void three_battles_number_and_restart_their_clicks();
    void mines_are_left_behind();
    void a_dead_units_flag_is_drawn_once();
    void jumping_gives_the_picture_of_playing();
    void missing_map_warns_and_replays();
    void truncated_recording_plays_its_whole_blocks();
    void nothing_selected_asks_for_a_file();
    void speed_data();
    void speed();
    void export_png_writes_the_picture();
    void play_3d_hands_the_recording_to_the_viewer();
    void the_list_follows_the_folder();
};

void ReplayTest::three_battles_number_and_restart_their_clicks() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path(), 31);
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    for (const char* name : {"hunter.ai", "magpie.ai"}) {
        auto items = setup->ai_list()->findItems(QString::fromLatin1(name), Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        setup->add_ai_file(items.first());
    }
    Battle& b = w->battle();
    b.settings.view_mode = ViewMode::TextOnly;
    apply_field(b, SetupField::BattleCount, "3");
    apply_field(b, SetupField::ClickLimit, "25");
    b.settings.save_2d = true;
    b.settings.rec_file = "three.rec";
    w->start_battle();
    const auto rec = read_recording(*read_file(cs(home.file(QStringLiteral("three.rec")))));
    QVERIFY(rec);
    QVERIFY(rec->frames.size() >= 6);

    ReplayWindow* r = open_replay(w.get(), QStringLiteral("three.rec"));
    QVERIFY(r);
    QCOMPARE(r->battle_number_label()->text(), QString());
    // (battle number shown, click in the caption) after every click.
    QList<QPair<int, int>> seen;
    play_through(r, [&] {
        const QString title = r->picture()->windowTitle();
        QVERIFY(title.startsWith(QStringLiteral("Battle Replay   Click:")));
        seen << qMakePair(r->battle_number_label()->text().toInt(), title.mid(22).toInt());
    });
    QCOMPARE(seen.size(), static_cast<int>(rec->frames.size()));
    int battle = 0, click = 0;
    for (int k = 0; k < seen.size(); ++k) {
        const int in_file = rec->frames[static_cast<size_t>(k)].units[0].battle_number;
        QCOMPARE(seen[k].first, in_file);
        if (in_file != battle) {
            QCOMPARE(in_file, battle + 1);  // 1, 2, 3 in turn
            battle = in_file;
            click = 0;
        }
        QCOMPARE(seen[k].second, ++click);
    }
    QCOMPARE(battle, 3);
    QVERIFY(r->start_button()->isEnabled());
    QVERIFY(!r->playing());
    // The option buttons name the units; slot 3 is empty.
    QVERIFY(r->mark_button(1)->text().contains(QStringLiteral("Hunter")));

    // Played by the window itself, with its timer, to the end.
    QTest::mouseClick(r->start_button(), Qt::LeftButton);
    QVERIFY(r->playing());
    QVERIFY(!r->start_button()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!r->playing(), 60000);
    QCOMPARE(r->position(), static_cast<int>(rec->frames.size()));
    QCOMPARE(r->battle_number_label()->text(), QStringLiteral("3"));
}

void ReplayTest::mines_are_left_behind() {
    ProgramFolder home;
    QVERIFY(home.ok());
    std::vector<std::array<Step, 10>> clicks;
    for (int c = 0; c < 5; ++c) {
        std::array<Step, 10> click{};
        click[0] = Step{0, 2, 5.0 + std::min(c, 3), 5, c == 0 ? 0 : 3, 1};
        click[1] = Step{0, 3, 30, 20, 0, 1};  // walks nowhere and lays nothing
        clicks.push_back(click);
    }
    write_empty_map(home);
    write(home.file(QStringLiteral("mines.rec")), recording_text(QStringLiteral("empty.map"), clicks));
    auto w = start_game(home.path());
    ReplayWindow* r = open_replay(w.get(), QStringLiteral("mines.rec"));
    QVERIFY(r);
    play_through(r, [] {});
    const ReplayPicture* p = r->picture();
    const QImage mine = sprite_cell(p, home.path(), 22, 5, 5);
    QVERIFY(!all_black(mine));
    for (int col : {5, 6, 7}) QCOMPARE(cell_image(p, col, 5), sprite_cell(p, home.path(), 22, col, 5));
    // The unit stands in its last cell; the cell it never left has no mine.
    QCOMPARE(cell_image(p, 8, 5), sprite_cell(p, home.path(), 29, 8, 5));
    QCOMPARE(cell_image(p, 30, 20), sprite_cell(p, home.path(), 30, 30, 20));
}

void ReplayTest::a_dead_units_flag_is_drawn_once() {
    ProgramFolder home;
    QVERIFY(home.ok());
    std::vector<std::array<Step, 10>> clicks;
    // Unit 2 lies dead in cell (10, 10); unit 1 walks over the flag and on.
    const double walk[] = {8, 9, 10, 11, 12};
    for (int c = 0; c < 5; ++c) {
        std::array<Step, 10> click{};
        click[0] = Step{0, 2, walk[c], 10, 0, 1};
        click[1] = Step{1, 4, 10, 10, 0, 1};
        clicks.push_back(click);
    }
    write_empty_map(home);
    write(home.file(QStringLiteral("flag.rec")), recording_text(QStringLiteral("empty.map"), clicks));
    auto w = start_game(home.path());
    ReplayWindow* r = open_replay(w.get(), QStringLiteral("flag.rec"));
    QVERIFY(r);
    // Alternately white and light green before anything is drawn.
    QCOMPARE(option_colour(r, 3), QColor(255, 255, 255));
    QCOMPARE(option_colour(r, 4), QColor(192, 255, 192));
    QList<bool> flag_shown;
    // (Worked out before playing: nothing may serve events while the test
    // draws record after record, or the window's own timer would play on.)
    const QImage flag = sprite_cell(r->picture(), home.path(), 16, 10, 10);
    QVERIFY(!all_black(flag));
    play_through(r, [&] { flag_shown << (cell_image(r->picture(), 10, 10) == flag); });
    // The flag stays until unit 1 walks over it, and is gone once unit 1
    // has left the cell: it is not drawn again.
    QCOMPARE(flag_shown, (QList<bool>{true, true, false, false, false}));
    QVERIFY(all_black(cell_image(r->picture(), 10, 10)));
    const QColor plain = option_colour(r, 2);
    QVERIFY(plain != QColor(255, 255, 255) && plain != QColor(192, 255, 192));
    QCOMPARE(option_colour(r, 1), QColor(255, 255, 255));
    // A slot without a unit counts as dead from the start.
    QCOMPARE(option_colour(r, 4), plain);
    // A unit that never lived keeps the program path of the header; a live
    // one shows its figures.
    QCOMPARE(r->mark_button(2)->text(), QStringLiteral("vorkins\\unit2.ai"));
    QCOMPARE(r->mark_button(1)->text(), QStringLiteral(" Unit      30 0   2500  0   0     0"));
}

void ReplayTest::jumping_gives_the_picture_of_playing() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path(), 5);
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    for (const char* name : {"bombardier.ai", "sniper.ai", "mole.ai", "gremlin.ai"}) {
        auto items = setup->ai_list()->findItems(QString::fromLatin1(name), Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        setup->add_ai_file(items.first());
    }
    Battle& b = w->battle();
    b.settings.view_mode = ViewMode::TextOnly;
    apply_field(b, SetupField::BattleCount, "2");
    apply_field(b, SetupField::ClickLimit, "60");
    b.settings.save_2d = true;
    b.settings.rec_file = "seek.rec";
    w->start_battle();

    ReplayWindow* r = open_replay(w.get(), QStringLiteral("seek.rec"));
    QVERIFY(r);
    r->mark_button(2)->setChecked(true);
    QMap<int, QImage> played;
    QMap<int, QString> captions;
    play_through(r, [&] {
        played[r->position()] = r->picture()->image();
        captions[r->position()] = r->picture()->windowTitle();
    });
    const int frames = r->click_slider()->maximum();
    QVERIFY(frames >= 20);
    QCOMPARE(played.size(), frames);
    // Every click, both battles: dragging the slider there gives the
    // picture and caption of playing there.
    for (int n = 1; n <= frames; ++n) {
        r->click_slider()->setValue(n);
        QCOMPARE(r->position(), n);
        QVERIFY2(r->picture()->image() == played[n], qPrintable(QStringLiteral("click %1").arg(n)));
        QCOMPARE(r->picture()->windowTitle(), captions[n]);
    }
    // One click either way.
    const int m = frames / 2;
    r->seek(m);
    r->step_forward();
    QCOMPARE(r->position(), m + 1);
    QVERIFY(r->picture()->image() == played[m + 1]);
    r->step_back();
    r->step_back();
    QCOMPARE(r->position(), m - 1);
    QVERIFY(r->picture()->image() == played[m - 1]);
    // Playing on from a jump draws what playing through drew.
    r->seek(m - 5);
    for (int k = 0; k < 10 * 5; ++k) r->play_one_record();
    QCOMPARE(r->position(), m);
    QVERIFY(r->picture()->image() == played[m]);
    // A new size draws the same click again at the new cell size.
    r->picture()->resize(45 * 17, 32 * 15);
    QApplication::processEvents();
    QCOMPARE(r->picture()->image().size(), QSize(45 * 17, 32 * 15));
    QImage resized = r->picture()->image();
    r->seek(m);
    QVERIFY(r->picture()->image() == resized);
}

void ReplayTest::missing_map_warns_and_replays() {
    ProgramFolder home;
    QVERIFY(home.ok());
    std::vector<std::array<Step, 10>> clicks(4);
    for (int c = 0; c < 4; ++c) clicks[static_cast<size_t>(c)][0] = Step{0, 2, 5.0 + c, 5, 0, 1};
    write(home.file(QStringLiteral("lost.rec")), recording_text(QStringLiteral("maps\\nowhere.map"), clicks));
    auto w = start_game(home.path());
    ReplayWindow* r = open_replay(w.get(), QStringLiteral("lost.rec"));
    QVERIFY(r);
    w->host().messages.clear();
    int count = 0;
    play_through(r, [&] { ++count; });
    QCOMPARE(qs(w->host().messages.at(0)), QStringLiteral("Warning: The map that this movie uses is missing."));
    QCOMPARE(count, 4);
    QCOMPARE(r->picture()->windowTitle(), QStringLiteral("Battle Replay   Click:4"));
}

void ReplayTest::truncated_recording_plays_its_whole_blocks() {
    ProgramFolder home;
    QVERIFY(home.ok());
    std::vector<std::array<Step, 10>> clicks(6);
    for (int c = 0; c < 6; ++c) clicks[static_cast<size_t>(c)][0] = Step{0, 2, 5.0 + c, 5, 0, 1};
    QByteArray text = recording_text(QStringLiteral("maps\\open_field.map"), clicks);
    // Cut in the middle of the fifth block, as a battle cut short leaves it.
    const int header = 14, block = 211;
    int cut = 0;
    for (int lines = 0; lines < header + 4 * block + 100; ++lines) cut = text.indexOf("\r\n", cut) + 2;
    write(home.file(QStringLiteral("cut.rec")), text.left(cut));
    QVERIFY(cut > 0 && cut < text.size());
    auto w = start_game(home.path());
    ReplayWindow* r = open_replay(w.get(), QStringLiteral("cut.rec"));
    QVERIFY(r);
    int count = 0;
    play_through(r, [&] { ++count; });
    QCOMPARE(count, 4);
    QCOMPARE(r->click_slider()->maximum(), 4);
    QCOMPARE(r->picture()->windowTitle(), QStringLiteral("Battle Replay   Click:4"));
    QVERIFY(r->start_button()->isEnabled());
}

void ReplayTest::nothing_selected_asks_for_a_file() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    ReplayWindow* r = open_replay(w.get(), QString());
    QVERIFY(r);
    r->list_2d()->setCurrentItem(nullptr);
    w->host().messages.clear();
    QTest::mouseClick(r->start_button(), Qt::LeftButton);
    QCOMPARE(w->host().messages.size(), size_t(1));
    QCOMPARE(qs(w->host().messages[0]), QStringLiteral("Please select recording file."));
    QVERIFY(r->start_button()->isEnabled());
    QVERIFY(!r->playing());
}

void ReplayTest::speed_data() {
    QTest::addColumn<QString>("presses");
    QTest::addColumn<int>("delay");
    QTest::newRow("opens at 2") << QString() << 2;
    QTest::newRow("+ at 2 stays") << QStringLiteral("+") << 2;
    QTest::newRow("- adds 1000") << QStringLiteral("-") << 1002;
    QTest::newRow("- - +") << QStringLiteral("--+") << 1002;
    QTest::newRow("- + + stops at 2") << QStringLiteral("-++") << 2;
    QTest::newRow("- - - + +") << QStringLiteral("---++") << 1002;
}

void ReplayTest::speed() {
    QFETCH(QString, presses);
    QFETCH(int, delay);
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    ReplayWindow* r = open_replay(w.get(), QString());
    QVERIFY(r);
    QPushButton *plus = nullptr, *minus = nullptr;
    for (QPushButton* b : r->findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("+")) plus = b;
        if (b->text() == QStringLiteral("-")) minus = b;
    }
    QVERIFY(plus && minus);
    for (QChar c : presses) QTest::mouseClick(c == QLatin1Char('+') ? plus : minus, Qt::LeftButton);
    QCOMPARE(r->replay_delay(), delay);
}

void ReplayTest::export_png_writes_the_picture() {
    ProgramFolder home;
    QVERIFY(home.ok());
    std::vector<std::array<Step, 10>> clicks(3);
    for (int c = 0; c < 3; ++c) clicks[static_cast<size_t>(c)][0] = Step{0, 3, 9, 4.0 + c, 0, 1};
    write(home.file(QStringLiteral("short.rec")), recording_text(QStringLiteral("maps\\fortress.map"), clicks));
    auto w = start_game(home.path());
    ReplayWindow* r = open_replay(w.get(), QStringLiteral("short.rec"));
    QVERIFY(r);
    play_through(r, [] {});
    r->seek(2);
    const QString png = home.file(QStringLiteral("click2.png"));
    QVERIFY(r->export_png(png));
    QImage saved(png);
    QVERIFY(!saved.isNull());
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), r->picture()->image().convertToFormat(QImage::Format_RGB32));
    // A file that cannot be written says so.
    w->host().messages.clear();
    QVERIFY(!r->export_png(home.file(QStringLiteral("no/such/folder/x.png"))));
    QCOMPARE(w->host().messages.size(), size_t(1));
}

void ReplayTest::play_3d_hands_the_recording_to_the_viewer() {
    ProgramFolder home;
    QVERIFY(home.ok());
    write(home.file(QStringLiteral("duel.r3d")), QByteArray("3D script of a duel\r\n"));
    auto w = start_game(home.path());
    w->open_battle_setup();
    w->open_replay();
    ReplayWindow* r = w->replay_window();
    QVERIFY(r);
    const auto found = r->list_3d()->findItems(QStringLiteral("duel.r3d"), Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    r->list_3d()->setCurrentItem(found.first());
    w->host().program_dir = home.file(QStringLiteral("no-viewer-here"));
    w->host().messages.clear();
    r->play_3d();
    QCOMPARE(read_all(home.file(QStringLiteral("3DBattle.dat"))), QByteArray("3D script of a duel\r\n"));
    // No viewer beside the game: the player is told, once.
    QCOMPARE(w->host().messages.size(), size_t(1));
    QVERIFY(qs(w->host().messages[0]).contains(QStringLiteral("zentak3d")));
    w->host().messages.clear();
    r->replay_last_battle();
    QCOMPARE(w->host().messages.size(), size_t(1));
    // A viewer beside the game starts without a word (here a stand-in in a
    // folder that plays the game's folder).
    w->host().program_dir = home.path();
    const QString viewer = home.file(QStringLiteral("zentak3d"));
    write(viewer, QByteArray("#!/bin/sh\nexit 0\n"));
    QFile::setPermissions(viewer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    w->host().messages.clear();
    r->replay_last_battle();
    QVERIFY(w->host().messages.empty());
}

void ReplayTest::the_list_follows_the_folder() {
    ProgramFolder home;
    QVERIFY(home.ok());
    auto w = start_game(home.path());
    ReplayWindow* r = open_replay(w.get(), QString());
    QVERIFY(r);
    QVERIFY(r->list_2d()->findItems(QStringLiteral("later.rec"), Qt::MatchExactly).isEmpty());
    write(home.file(QStringLiteral("Later.rec")), recording_text(QStringLiteral("default.dat"), {}));
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(r, &activate);
    QVERIFY(!r->list_2d()->findItems(QStringLiteral("later.rec"), Qt::MatchExactly).isEmpty());
    // "Close" hides both windows.
    r->show();
    r->picture()->show();
    r->close_windows();
    QVERIFY(!r->isVisible());
    QVERIFY(!r->picture()->isVisible());
}

QTEST_MAIN(ReplayTest)
#include "test_replay.moc"
