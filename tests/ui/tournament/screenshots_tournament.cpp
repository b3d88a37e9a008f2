// Pictures of the tournament: the selection dialog, the progress window
// while the chain runs, and the screen's log, standings and bracket.
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>

#include "config/settings.h"
#include "engine/battle.h"
#include "ui/tournament/selection_dialog.h"
#include "ui/tournament/tournament_screen.h"
#include "ui_fixture.h"

using namespace zentak;
using namespace zentak::ui;
using namespace zentak::ui::testing;

namespace {
// Collects the pictures into the ZENTAK_SCREENSHOTS folder and counts them. The run succeeds only
// when all six names saved below were written.
Screenshots shots{QStringLiteral(ZENTAK_SCREENSHOTS)};
void save(QWidget* w, const QString& name) { shots.save(w, name); }
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ProgramFolder home;
    if (!home.ok()) return 1;
    // The fixed seed of 21 is passed to start_game, so each run plays the same tournament and
    // gives the same pictures.
    auto w = start_game(home.path(), 21);
    w->open_battle_setup();
    // A click limit of 150 keeps each battle of the chain short.
    w->battle().settings.click_limit = "150";
    w->open_tournament();
    TournamentScreen* screen = w->tournament_screen();
    save(w.get(), QStringLiteral("tournament-empty"));

    const QStringList units = {"hunter.ai", "magpie.ai", "sniper.ai", "guard.ai", "mole.ai", "gremlin.ai"};
    bool progress_saved = false;
    QObject::connect(screen, &TournamentScreen::selectionOpened, [&](SelectionDialog* d) {
        // The zero-delay timer runs this once the dialog is up and its event loop is turning.
        // Because the dialog is the context object, the call is dropped if the dialog goes away
        // first.
        QTimer::singleShot(0, d, [&, d] {
            // Twelve picks go round the six units, so each is added twice; for example, k = 7
            // picks "magpie.ai". Names not found in the list are skipped rather than failing.
            for (int k = 0; k < 12; ++k) {
                auto found = d->file_list()->findItems(units[k % units.size()], Qt::MatchExactly);
                if (found.isEmpty()) continue;
                found.first()->setSelected(true);
                d->add_selected();
            }
            // Some files chosen in the nest, waiting to be added.
            for (int k = 0; k < 3; ++k) d->file_list()->item(k)->setSelected(true);
            save(d, QStringLiteral("selection-dialog"));
            d->file_list()->clearSelection();
            // Answers "No" to the fairness question, so twelve entries start the chain instead of
            // going back to the list.
            w->host().yes_no_answers = {false};
            d->start_tournament();
        });
    });
    // The progress window after the second battle has ended.
    QObject::connect(&w->host(), &QtHost::panelShown, [&](UiPanel p, bool on) {
        // panelShown fires for every panel and for hiding too. Only a battle frame being shown
        // counts, and progress_saved keeps this to one picture.
        if (p != UiPanel::BattleFrame || !on || progress_saved) return;
        // battles holds three entries when the third battle comes on screen, that is, after the
        // second has ended.
        if (screen->progress().battles.size() == 3) {
            progress_saved = true;
            save(screen->progress_window(), QStringLiteral("tournament-progress"));
        }
    });
    // This returns only after the whole chain has run, so the tabs below show a finished
    // tournament.
    screen->select_vorkins();
    save(w.get(), QStringLiteral("tournament-log"));
    // Tab 1 is taken as the standings and tab 2 as the bracket, matching the picture names.
    screen->tabs()->setCurrentIndex(1);
    save(w.get(), QStringLiteral("tournament-standings"));
    screen->tabs()->setCurrentIndex(2);
    save(w.get(), QStringLiteral("tournament-bracket"));
    std::printf("%d tournament pictures written to %s\n", shots.saved(), ZENTAK_SCREENSHOTS);
    return shots.saved() == 6 ? 0 : 1;
}
