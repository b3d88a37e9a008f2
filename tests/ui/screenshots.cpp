// Writes a picture of every screen at every window size into the build
// folder (screenshots/*.png), so anyone can look at them.
#include <QApplication>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QListWidget>
#include <QTimer>
#include <cstdio>

#include "ui/battle_screen.h"
#include "ui/main_window.h"
#include "ui/setup_screen.h"
#include "ui/side_windows.h"
#include "ui_fixture.h"

using namespace zentak;
using namespace zentak::ui;
using namespace zentak::ui::testing;

namespace {
// Shared by every save below; it writes into the ZENTAK_SCREENSHOTS folder and counts the
// pictures, and that count decides the exit status at the end.
Screenshots shots{QStringLiteral(ZENTAK_SCREENSHOTS)};
void save(QWidget* w, const QString& name) { shots.save(w, name); }
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ProgramFolder home;
    // Without the prepared program folder there is nothing to show, so the run stops at once with
    // status 1.
    if (!home.ok()) return 1;
    // Sizes 1 to 3. window_size_tag turns each size into the suffix that every file name gets, so
    // one screen at three sizes gives three files.
    for (int size = 1; size <= 3; ++size) {
        const QString tag = window_size_tag(size);
        // A new game for each size, so settings chosen at one size do not carry into the next.
        auto w = start_game(home.path(), 5);
        w->apply_window_size(size);
        save(w.get(), QStringLiteral("title-") + tag);
        w->open_battle_setup();
        SetupScreen* setup = w->setup_screen();
        // A first run: the empty battle list with its hint.
        save(w.get(), QStringLiteral("setup-empty-") + tag);
        // Five units for the battle. A name that is not on the A.I. list is skipped rather than
        // stopping the run.
        for (const char* name : {"hunter.ai", "magpie.ai", "bombardier.ai", "sniper.ai", "queen.ai"}) {
            auto items = setup->ai_list()->findItems(QString::fromLatin1(name), Qt::MatchExactly);
            if (!items.isEmpty()) setup->add_ai_file(items.first());
        }
        // Marks unit 2, so the watch picture shows its debug output; debug_marked is set below for
        // the same reason.
        setup->mark_label(2);
        auto maps = setup->map_list()->findItems(QStringLiteral("the_pit.map"), Qt::MatchExactly);
        if (!maps.isEmpty()) setup->choose_map(maps.first());
        w->apply_window_size(size);
        save(w.get(), QStringLiteral("setup-") + tag);
        setup->show_settings_panel();
        save(w.get(), QStringLiteral("settings-") + tag);
        setup->hide_settings_panel();
        // Birds Eye is clicked first. The second lookup matches a size-specific object name and
        // replaces that choice only where such a button exists.
        if (auto* r = setup->settings_panel()->findChild<QRadioButton*>(QStringLiteral("2D   Birds Eye"))) r->click();
        if (auto* r = setup->settings_panel()->findChild<QRadioButton*>(QStringLiteral("2D ") + tag)) r->click();
        w->battle().settings.show_names = true;
        w->battle().settings.show_settings = true;  // the summary's settings grid
        w->battle().settings.debug_marked = true;  // the on-screen debug display
        w->battle().settings.click_limit = "60";
        // The load panel as it looks while loading, then the battle itself.
        QTimer::singleShot(0, [&] {
            if (w->battle_screen()->progress()->isVisible()) save(w.get(), QStringLiteral("load-") + tag);
        });
        // The statistics overlay, opened once the battle is loading.
        QTimer::singleShot(0, [&] { w->toggle_statistics(); });
        w->start_battle();
        w->host().flush();
        save(w.get(), QStringLiteral("battle-") + tag);
        save(w->stats_window(), QStringLiteral("statistics-") + tag);
        // Closes the statistics window that the queued toggle opened during loading.
        w->toggle_statistics();
        w->show_summary_of_battle();
        save(w.get(), QStringLiteral("summary-") + tag);
        w->open_debug_watch();
        save(w.get(), QStringLiteral("watch-") + tag);
        // The follow, text-only and 3D pictures are taken at the first size only.
        if (size == 1) {
            w->close_summary();
            if (auto* r = setup->settings_panel()->findChild<QRadioButton*>(QStringLiteral("2D Follow"))) r->click();
            w->start_battle();
            w->host().flush();
            save(w->follow_window(), QStringLiteral("follow-") + tag);
            if (auto* r = setup->settings_panel()->findChild<QRadioButton*>(QStringLiteral("Text Only"))) r->click();
            w->follow_window()->hide();
            w->close_summary();
            w->start_battle();
            w->battle_screen()->show_panel(UiPanel::TextView, true);
            save(w.get(), QStringLiteral("summary-text-only-") + tag);
            // Gives the 3D window a click to show. Its picture carries no size tag because it is
            // saved only once.
            w->threed_window()->set_click(QStringLiteral("125"));
            w->threed_window()->show();
            save(w->threed_window(), QStringLiteral("threed-window"));
            w->threed_window()->hide();
        }
        // Closed so the next size starts from a new game.
        w->close();
    }
    std::printf("%d screenshots in %s\n", shots.saved(), ZENTAK_SCREENSHOTS);
    // The loop asks for 27 pictures outright (eight per size plus three at size 1) and up to three
    // load pictures. The run fails when fewer than 24 were saved.
    return shots.saved() >= 24 ? 0 : 1;
}
