/*
 * Runs the game's main window: a stack of screens (title, setup, battle, summary, watch,
 * tournament, help) switched by show_screen, plus separate windows for the follow camera,
 * statistics, 3D view, program editor, map editor and replays. The window owns the battle state b_
 * and the QtHost host_. The screens and the core report through the host, whose signals on_text
 * and on_panel route to the right widget. The constructor builds everything and calls startup and
 * then restore_slow_down; the first show queues activate, which runs any unattended battle and
 * emits activated. Closing sets upondeath to -1, and a running battle defers the actual close
 * until it ends.
 */
#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "config/blob.h"
#include "config/config_ini.h"
#include "config/settings.h"
#include "engine/music.h"
#include "engine/startup.h"
#include "engine/summary.h"
#include "ui/battle_screen.h"
#include "ui/battle_view.h"
#include "ui/editor/editor_shell.h"
#include "ui/help/help_screen.h"
#include "ui/help/reference_window.h"
#include "ui/mapeditor/map_editor_window.h"
#include "ui/qtext.h"
#include "ui/screen_style.h"
#include "ui/setup_screen.h"
#include "ui/side_windows.h"
#include "ui/summary_screen.h"
#include "ui/title_screen.h"
#include "ui/replay/replay_window.h"
#include "ui/tournament/tournament_screen.h"
#include "util/failure.h"
#include "util/files.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak::ui {

namespace {
// zentak_config.ini key of the slow-down slider's position.
constexpr const char* kSlowDownKey = "slowdown=";

}  // namespace

MainWindow::MainWindow(const StartOptions& options, QWidget* parent) : QWidget(parent), options_(options) {
    setWindowTitle(QStringLiteral("Zentak"));
    install_game_style();
    setStyleSheet(style_sheet());
    b_.home = cs(options_.home);
    host_.set_home(options_.home);
    host_.attach(&b_);
    host_.set_dialog_parent(this);
    host_.dialog_mode = options_.dialogs;
    // With a seed, the random generator and the host's clock are both seeded from it, so a run
    // with ZENTAK_SEED can be repeated. Without one, the generator is seeded from the host's
    // clock.
    if (options_.seed) {
        b_.rng.seed_with(*options_.seed);
    } else {
        b_.rng.reseed_from_clock(host_.clock());
    }
    if (options_.seed) {
        host_.set_seeded_clock(*options_.seed);
    }
    // The command line is applied to the battle state before any screen is built on it.
    apply_command_line(b_, options_.command_line);

    stack_ = new QStackedWidget(this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(stack_);
    title_ = new TitleScreen(options_.home, stack_);
    setup_ = new SetupScreen(host_, b_, stack_);
    battle_screen_ = new BattleScreen(host_, b_, stack_);
    summary_ = new SummaryScreen(host_, b_, stack_);
    watch_ = new WatchScreen(host_, b_, stack_);
    tournament_ = new TournamentScreen(host_, b_, stack_);
    auto* help = new HelpScreen(options_.home, stack_);
    help_ = help;
    for (QWidget* w : {static_cast<QWidget*>(title_), static_cast<QWidget*>(setup_),
                       static_cast<QWidget*>(battle_screen_), static_cast<QWidget*>(summary_),
                       static_cast<QWidget*>(watch_), static_cast<QWidget*>(tournament_), help_})
        stack_->addWidget(w);

    // The follow camera is a window of its own: the main window is minimised
    // while it runs, and a window owned by it would be minimised with it.
    follow_ = new FollowWindow(host_, b_, nullptr);
    // The stats and 3D windows have this window as parent and are destroyed with it. The follow
    // window has no parent and is deleted in the destructor.
    stats_ = new StatsWindow(host_, this);
    threed_ = new ThreeDWindow(this);
    follow_->setStyleSheet(style_sheet());
    stats_->setStyleSheet(style_sheet());
    threed_->setStyleSheet(style_sheet());

    connect(title_, &TitleScreen::battleSetupRequested, this, &MainWindow::open_battle_setup);
    connect(title_, &TitleScreen::editorRequested, this, [this] {
        // editbutton -1 marks an editor opened from the title screen; editor_closed resets it to 0
        // and does nothing else.
        editbutton = -1;
        open_editor();
    });
    connect(title_, &TitleScreen::exitRequested, this, &QWidget::close);
    connect(setup_, &SetupScreen::startRequested, this, &MainWindow::start_battle);
    connect(setup_, &SetupScreen::lastSummaryRequested, this, &MainWindow::show_last_summary);
    connect(setup_, &SetupScreen::exitRequested, this, &MainWindow::exit_setup);
    connect(setup_, &SetupScreen::tournamentRequested, this, &MainWindow::open_tournament);
    connect(setup_, &SetupScreen::replayRequested, this, &MainWindow::open_replay);
    connect(tournament_, &TournamentScreen::closeRequested, this, [this] {
        setup_->show_settings();
        show_screen(Screen::Setup);
    });
    connect(tournament_, &TournamentScreen::runningChanged, this, [this](bool running) {
        // The chain of battles is one long battle to the window: closing it
        // waits for the battle's end, and the window takes the battle's size.
        in_battle_ = running;
        // Size 1 is the size used outside battles, as in startup and close_summary.
        apply_window_size(running ? b_.settings.view_size : 1);
        if (running) {
            stats_->hide();
            b_.stats_on = false;
            battle_screen_->view()->set_names_shown(b_.settings.show_names &&
                                                    b_.settings.view_mode == ViewMode::BirdsEye2D);
            return;
        }
        setup_->show_settings();
        // upondeath is -1 only after closeEvent, which ignored the close while the chain ran, so
        // the close is repeated now that the chain has ended.
        if (upondeath == -1) close();  // closed while the chain ran
    });
    connect(setup_, &SetupScreen::mapEditorRequested, this, &MainWindow::open_map_editor);
    connect(setup_, &SetupScreen::programEditorRequested, this, &MainWindow::program_editor);
    connect(setup_, &SetupScreen::helpRequested, this, &MainWindow::open_help);
    connect(help, &HelpScreen::closed, this, [this] {
        host_.close_video();  // the help panel's "&Close" closes the video
        // before_help_ was recorded by open_help, so "&Close" returns to the screen that opened
        // help.
        show_screen(before_help_);
    });
    // F1 opens the game help, as in any desktop program; a running battle
    // keeps its screen.
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, [this] {
        if (!in_battle_) open_help();
    });
    connect(battle_screen_, &BattleScreen::summaryRequested, this, &MainWindow::show_summary_of_battle);
    connect(battle_screen_, &BattleScreen::statisticsRequested, this, &MainWindow::toggle_statistics);
    connect(battle_screen_, &BattleScreen::followCamRequested, this, &MainWindow::open_follow_cam);
    connect(summary_, &SummaryScreen::closeRequested, this, &MainWindow::close_summary);
    connect(summary_, &SummaryScreen::debugWatchRequested, this, &MainWindow::open_debug_watch);
    connect(watch_, &WatchScreen::closeRequested, this, [this] { show_screen(Screen::Summary); });
    connect(follow_, &FollowWindow::closedByUser, this, &MainWindow::follow_closed);
    connect(stats_, &StatsWindow::closed, this, [this] { b_.stats_on = false; });

    connect(&host_, &QtHost::textChanged, this, &MainWindow::on_text);
    connect(&host_, &QtHost::panelShown, this, &MainWindow::on_panel);
    connect(&host_, &QtHost::progressChanged, this, [this](int v) {
        QProgressBar* bar = battle_screen_->progress();
        // The maximum only grows, so a value above the current range widens the bar instead of
        // being clipped.
        if (v > bar->maximum()) bar->setMaximum(v);
        bar->setValue(v);
    });
    connect(&host_, &QtHost::followButton, this, [this](int slot, bool on) {
        // Slots outside 1..kMaxUnits are ignored.
        if (slot >= 1 && slot <= kMaxUnits) follow_->unit_button(slot)->setEnabled(on);
    });
    connect(&host_, &QtHost::viewButtons, battle_screen_, &BattleScreen::enable_view_buttons);

    startup();
    restore_slow_down();
}

MainWindow::~MainWindow() {
    // The host is detached from b_ before the windows that use it are deleted.
    host_.attach(nullptr);
    // follow_ and editor_ were created without a parent, so nothing else deletes them.
    delete follow_;
    delete editor_;
}

QWidget* MainWindow::editor_window() const { return editor_; }

EditorShell* MainWindow::editor_shell() const { return editor_; }

void MainWindow::startup() {
    // The program folder is the working folder.
    QDir::setCurrent(options_.home);
    // In editor-only mode the startup files, music and title screen are all skipped.
    if (!trim(options_.command_line.openeditfile).empty()) {
        // Only the editor: the main window starts minimised.
        setWindowState(windowState() | Qt::WindowMinimized);
        open_editor();
        // Centred in the work area when it is not maximised.
        if (QScreen* screen = editor_->screen()) {
            const QRect area = screen->availableGeometry();
            // Moving the editor's centre onto the work area's centre sets its normal (restored)
            // position before it is maximised.
            editor_->move(area.center() - editor_->rect().center());
        }
        editor_->showMaximized();
        // Upper-cased by the command line: found without regard to case.
        editor_->open_for_editing(qs(resolve_path(b_.home, options_.command_line.openeditfile)));
        return;
    }
    // These default file names are filled in only when the settings left them blank.
    read_startup_files(b_);
    // An empty or junk blob.dat would give all-zero damage tables silently.
    if (const std::string warning = blob_warning(b_.home); !warning.empty())
        host_.message(warning, MessageIcon::Exclamation, "Zentak");
    killmusic(b_);
    b_.max_lines = kMaxLines;
    b_.unit_count = 0;
    b_.battle_number = 0;
    if (trim(b_.settings.contest_file).empty()) b_.settings.contest_file = "contest.txt";
    if (trim(b_.settings.summary_file).empty()) b_.settings.summary_file = "summary.txt";
    start_title_music(b_);
    apply_window_size(1);
    show_screen(Screen::Title);
}

void MainWindow::restore_slow_down() {
    QSlider* slider = battle_screen_->slow_down_slider();
    // With Off, the slider is neither restored nor connected, so moving it during an unwatched run
    // never writes the config file.
    if (options_.slow_down == SlowDownMemory::Off) return;
    int position = kFirstRunSlowDown;
    if (const auto saved = config_value(b_.home, kSlowDownKey)) {
        // A saved value that fails to parse leaves position at kFirstRunSlowDown.
        run_step([&] { position = to_int16(lead_num(*saved)); });
    }
    // Clamping keeps an out-of-range saved value inside the slider's range. The valueChanged
    // connection comes after setValue, so restoring the value does not write it straight back.
    slider->setValue(std::clamp(position, slider->minimum(), slider->maximum()));
    connect(slider, &QSlider::valueChanged, this,
            [this](int v) { set_config_value(b_.home, kSlowDownKey, std::to_string(v)); });
}

void MainWindow::apply_window_size(int view_size) {
    // expandedTo keeps the window at least as large as size 1 in each dimension.
    QSize s = main_window_size(view_size).expandedTo(main_window_size(1));
    setFixedSize(s);
    if (QScreen* screen = QWidget::screen()) {
        // Centred horizontally, its top at (screen height - 400) / 2 - height / 2
        // twips (15 to a pixel), not above 0.
        constexpr int kTwips = 15;
        const QRect g = screen->geometry();
        // For example, a 1080-px-high screen and a 600-px-high window give (16200 - 400) / 2 -
        // 4500 = 3400 twips, so the window's top is 226 px from the screen's top. A window taller
        // than that fraction of the screen gives a negative value, and the window is placed at 0.
        const int top_twips = (g.height() * kTwips - 400) / 2 - s.height() * kTwips / 2;
        move(g.x() + (g.width() - s.width()) / 2, g.y() + std::max(0, top_twips / kTwips));
    }
}

void MainWindow::show_screen(Screen s) {
    screen_ = s;
    switch (s) {
        case Screen::Title: stack_->setCurrentWidget(title_); break;
        case Screen::Setup: stack_->setCurrentWidget(setup_); break;
        case Screen::Battle: stack_->setCurrentWidget(battle_screen_); break;
        // Summary and watch are refreshed on every switch, so they show the latest battle state.
        case Screen::Summary:
            summary_->refresh();
            stack_->setCurrentWidget(summary_);
            break;
        case Screen::Watch:
            watch_->refresh();
            stack_->setCurrentWidget(watch_);
            break;
        case Screen::Tournament: stack_->setCurrentWidget(tournament_); break;
        case Screen::Help: stack_->setCurrentWidget(help_); break;
    }
}

void MainWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // activate must run once, on the first show only; later shows, such as restoring from
    // minimised, are ignored.
    if (activated_) return;
    activated_ = true;
    // The zero-delay timer runs activate from the event loop after the window has been shown.
    QTimer::singleShot(0, this, &MainWindow::activate);
}

void MainWindow::activate() {
    if (!trim(options_.command_line.openeditfile).empty()) {
        // Started for the editor alone: the game screens stay unused.
        emit activated();
        return;
    }
    title_->battle_button()->setVisible(true);
    if (!trim(b_.scenariofile).empty()) {
        // Unattended: "/3D:" first chooses the 3D view and its window, then
        // the setup screen lists the scenarios, the scenario starts its
        // battle, the summary is shown and saved.
        if (b_.bm3d == -1) {
            b_.settings.view_mode = ViewMode::View3D;
            apply_field(b_, SetupField::BattleCount, "1");
            host_.show(UiPanel::MainWindow, false);
            host_.show(UiPanel::ThreeDWindow, true);
        }
        open_battle_setup();
        // While the unattended run lasts, in_battle_ defers a close request and keeps F1 from
        // switching screens.
        in_battle_ = true;
        unattended_ = unattended_run(b_);
        in_battle_ = false;
        setup_->show_settings();
        // "/B:" put its name in the summary file box.
        if (screen_ == Screen::Summary) summary_->refresh();
        if (upondeath == -1) {
            // The window was closed during the run, so the application quits once the event loop
            // regains control.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
    } else {
        unattended_run(b_);  // ticks the recordings "/M:" and "/3D:" asked for
        setup_->show_settings();
    }
    emit activated();
}

void MainWindow::open_battle_setup() {
    setup_->open_screen();
    show_screen(Screen::Setup);
}

void MainWindow::open_editor(const QString& file) {
    // Only one shell is created; later calls show and raise it and may open a file.
    if (!editor_) {
        // Its own window, so it stays up while the main window is minimised.
        editor_ = new EditorShell(host_, b_, nullptr);
        editor_->setAttribute(Qt::WA_DeleteOnClose);
        connect(editor_, &EditorShell::closed, this, &MainWindow::editor_closed);
        connect(editor_, &EditorShell::program_saved, setup_, &SetupScreen::refresh_ai);
        // The shell's help menu and F1: the command language reference.
        connect(editor_, &EditorShell::reference_requested, this,
                [this] { editor_->show_reference(new ReferenceWindow(qs(b_.home))); });
    }
    editor_->show();
    editor_->raise();
    if (!file.isEmpty()) editor_->open_for_editing(file);
}

void MainWindow::program_editor(const QString& file) {
    // The editor is opened before the file is named. An empty name opens the editor with no file;
    // otherwise the name is taken under vorkin_path in the program folder.
    b_.redo = true;
    open_editor();
    const std::string name = trim(cs(file));
    editor_->open_for_editing(name.empty() ? QString() : qs(resolve_path(b_.home, b_.vorkin_path + name)));
}

void MainWindow::editor_closed() {
    if (!trim(options_.command_line.openeditfile).empty()) {
        // Started only to edit a file: closing the editor ends the program.
        if (upondeath == 0) QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    // The main window is closing, so no screen is switched.
    if (upondeath == -1) return;
    if (editbutton == -1) {
        editbutton = 0;  // opened from the title screen: nothing else happens
        return;
    }
    setup_->refresh_ai();
    show_screen(Screen::Setup);
}

MapEditorWindow* MainWindow::map_editor_window() const { return map_editor_.data(); }

void MainWindow::open_map_editor() {
    if (!map_editor_) {
        map_editor_ = new MapEditorWindow(host_, b_, this);
        map_editor_->setAttribute(Qt::WA_DeleteOnClose);
        map_editor_->setStyleSheet(style_sheet());
        connect(map_editor_, &MapEditorWindow::mapsChanged, setup_, &SetupScreen::maps_changed);
    } else if (map_editor_->isVisible()) {
        map_editor_->raise();
        return;
    }
    map_editor_->open_map(b_.settings.map_file);
}

void MainWindow::open_tournament() {
    // Tournaments are watched in two dimensions.
    if (b_.settings.view_mode == ViewMode::View3D) {
        b_.settings.view_mode = ViewMode::BirdsEye2D;
        savesettings(b_);
        setup_->show_settings();
    }
    show_screen(Screen::Tournament);
}

void MainWindow::open_replay() {
    if (!replay_) {
        replay_ = new ReplayWindow(host_, b_, this);
        replay_->setStyleSheet(style_sheet());
    }
    // The replay window is built once, but its lists are refreshed on every opening.
    replay_->refresh_lists();
    replay_->show();
    replay_->raise();
}

void MainWindow::open_help() {
    // Reopening help while help is shown keeps the earlier screen, so closing never returns to
    // help itself.
    if (screen_ != Screen::Help) before_help_ = screen_;
    static_cast<HelpScreen*>(help_)->open_help();
    show_screen(Screen::Help);
}

void MainWindow::exit_setup() {
    show_screen(Screen::Title);
    setup_left_music(b_);
}

void MainWindow::start_battle() {
    // start_battles runs the whole battle from inside this call, so the guard stops a second start
    // while one is running.
    if (in_battle_) return;
    in_battle_ = true;
    stats_->hide();
    b_.stats_on = false;
    apply_window_size(b_.settings.view_size);
    battle_screen_->summary_button()->hide();
    battle_screen_->view()->set_names_shown(b_.settings.show_names &&
                                            b_.settings.view_mode == ViewMode::BirdsEye2D);
    const StartOutcome outcome = start_battles(b_);
    in_battle_ = false;
    // Host output still pending is flushed now that the battle is over.
    host_.flush();
    if (upondeath == -1) {
        // Closed mid-battle: the summary was produced; keep it on disk.
        save_summary(b_);
        close();
        return;
    }
    // A battle that did not run, and did not reach the summary on its own, returns to setup at the
    // normal window size.
    if (outcome != StartOutcome::Ran && screen_ != Screen::Summary) {
        apply_window_size(1);
        show_screen(Screen::Setup);
    }
}

void MainWindow::show_summary_of_battle() {
    battle_screen_->summary_button()->hide();
    show_summary(b_);
}

void MainWindow::show_last_summary() { show_screen(Screen::Summary); }

void MainWindow::open_debug_watch() { show_screen(Screen::Watch); }

void MainWindow::close_summary() {
    apply_window_size(1);
    setup_->show_settings();
    show_screen(Screen::Setup);
}

void MainWindow::toggle_statistics() {
    b_.stats_on = !b_.stats_on;
    stats_->setVisible(b_.stats_on);
}

void MainWindow::open_follow_cam() {
    // The follow camera is a separate window, so it stays up while this one is minimised.
    showMinimized();
    follow_->open_camera();
}

void MainWindow::follow_closed(bool battle_complete) {
    showNormal();
    if (battle_complete) {
        show_summary_of_battle();
    } else if (in_battle_) {
        show_screen(Screen::Battle);
    }
}

void MainWindow::on_text(UiText which, const QString& text) {
    switch (which) {
        case UiText::WindowCaption: setWindowTitle(text); break;
        case UiText::FollowCaption: follow_->setWindowTitle(text); break;
        case UiText::FollowStatus: follow_->set_status(text); break;
        case UiText::FollowStatus2: follow_->set_status2(text); break;
        case UiText::FollowCounter: follow_->set_counter(text); break;
        case UiText::ThreeDClick: threed_->set_click(text); break;
        case UiText::StatsHeading: stats_->set_heading(text); break;
        // Every text not listed here belongs to the battle screen.
        default: battle_screen_->set_text(which, text); break;
    }
}

void MainWindow::on_panel(UiPanel panel, bool visible) {
    switch (panel) {
        case UiPanel::SetupScreen:
            if (visible) show_screen(Screen::Setup);
            break;
        case UiPanel::BattleFrame:
            if (visible) show_screen(Screen::Battle);
            break;
        case UiPanel::SummaryScreen:
            if (visible) {
                apply_window_size(1);
                show_screen(Screen::Summary);
            } else if (screen_ == Screen::Summary) {
                show_screen(Screen::Setup);
            }
            break;
        case UiPanel::TournamentScreen:
            if (visible) show_screen(Screen::Tournament);
            break;
        case UiPanel::FollowWindow:
            if (visible) {
                follow_->open_camera();
            } else if (follow_->isVisible()) {
                follow_->close();
            }
            break;
        case UiPanel::ThreeDWindow: threed_->setVisible(visible); break;
        case UiPanel::StatsOverlay:
            stats_->setVisible(visible);
            break;
        case UiPanel::MainWindow:
            if (visible) {
                showNormal();
            } else if (b_.settings.view_mode == ViewMode::View3D) {
                hide();  // the 3D battle mode window stands in for it
            } else {
                showMinimized();  // the follow camera runs; the window stays on the task bar
            }
            break;
        // Every panel not listed here belongs to the battle screen.
        default: battle_screen_->show_panel(panel, visible); break;
    }
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // upondeath is set first, so start_battle, the tournament handler, activate and editor_closed
    // all see that the window is closing.
    upondeath = -1;
    if (in_battle_) {
        // The battle finishes its click, produces its summary and then the
        // window closes (start_battle sees upondeath).
        b_.battle_active = 0;
        if (b_.tournament_mode) b_.use_options = 0;  // and no further battle of the chain
        // The close is ignored and repeated after the battle ends; b_.battle_active 0 makes the
        // battle stop.
        e->ignore();
        return;
    }
    follow_->hide();
    stats_->hide();
    threed_->hide();
    if (editor_) editor_->close();
    if (map_editor_) map_editor_->close();
    // The replay window is not closed itself; close_windows is called on it instead.
    if (replay_) replay_->close_windows();
    killmusic(b_);
    e->accept();
}

}  // namespace zentak::ui
