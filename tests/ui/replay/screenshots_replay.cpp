// Pictures of the replay: the "Battle Replay" window with its lists and the
// unit table, and the replay picture part way through a recorded battle at
// two window sizes.
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QRadioButton>

#include "config/settings.h"
#include "engine/battle.h"
#include "ui/replay/replay_window.h"
#include "ui/setup_screen.h"
#include "ui_fixture.h"

using namespace zentak;
using namespace zentak::ui;
using namespace zentak::ui::testing;

namespace {
// Collects the pictures in the folder the ZENTAK_SCREENSHOTS macro names and counts how many were
// written.
Screenshots shots{QStringLiteral(ZENTAK_SCREENSHOTS)};
void save(QWidget* w, const QString& name) { shots.save(w, name); }
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ProgramFolder home;
    if (!home.ok()) return 1;
    auto w = start_game(home.path(), 9);
    w->open_battle_setup();
    SetupScreen* setup = w->setup_screen();
    // An AI missing from the list is skipped, so the battle runs with fewer units instead of
    // stopping.
    for (const char* name : {"hunter.ai", "bombardier.ai", "sniper.ai", "mole.ai", "wolfpack.ai", "guard.ai"}) {
        auto items = setup->ai_list()->findItems(QString::fromLatin1(name), Qt::MatchExactly);
        if (!items.isEmpty()) setup->add_ai_file(items.first());
    }
    auto maps = setup->map_list()->findItems(QStringLiteral("minefield.map"), Qt::MatchExactly);
    if (!maps.isEmpty()) setup->choose_map(maps.first());
    Battle& b = w->battle();
    // The battle runs as text only, but both recordings are saved, and showcase.rec is the one the
    // replay window lists below.
    b.settings.view_mode = ViewMode::TextOnly;
    apply_field(b, SetupField::ClickLimit, "300");
    b.settings.save_2d = true;
    b.settings.rec_file = "showcase.rec";
    b.settings.save_3d = true;
    b.settings.r3d_file = "showcase.r3d";
    w->start_battle();

    w->open_replay();
    ReplayWindow* r = w->replay_window();
    r->refresh_lists();
    auto found = r->list_2d()->findItems(QStringLiteral("showcase.rec"), Qt::MatchExactly);
    if (!found.isEmpty()) r->list_2d()->setCurrentItem(found.first());
    save(r, QStringLiteral("replay-window-idle"));
    r->mark_button(1)->setChecked(true);
    r->start_replay();
    // Ten records make one click, so this plays at most 120 clicks and stops early at the end of
    // the file.
    for (int k = 0; k < 10 * 120 && r->play_one_record(); ++k) {
    }
    save(r, QStringLiteral("replay-window"));
    save(r->picture(), QStringLiteral("replay-picture-585x384"));
    // 45 columns by 32 rows at 22 x 21 pixels a cell gives the 990 x 672 picture; processing
    // events lets the resize take effect before the grab.
    r->picture()->resize(45 * 22, 32 * 21);
    QApplication::processEvents();
    save(r->picture(), QStringLiteral("replay-picture-990x672"));
    r->seek(r->click_slider()->maximum());
    save(r->picture(), QStringLiteral("replay-picture-end"));
    std::printf("%d replay pictures written to %s\n", shots.saved(), ZENTAK_SCREENSHOTS);
    // The run succeeds only if all five pictures were written.
    return shots.saved() == 5 ? 0 : 1;
}
