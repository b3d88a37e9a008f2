#pragma once
// The main window: one fixed-size window whose screens are shown one at a
// time. It owns the battle record and the host for the whole run.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "config/command_line.h"
#include "engine/battle.h"
#include "ui/qt_host.h"

class QStackedWidget;

namespace zentak::ui {

class TitleScreen;
class SetupScreen;
class BattleScreen;
class SummaryScreen;
class WatchScreen;
class FollowWindow;
class StatsWindow;
class ThreeDWindow;
class PlaceholderWindow;
class EditorShell;
class MapEditorWindow;
class TournamentScreen;
class ReplayWindow;

enum class Screen { Title, Setup, Battle, Summary, Watch, Tournament, Help };

// Whether the slow-down slider starts where the player left it (and
// remembers new positions), or at full speed for runs nobody watches.
enum class SlowDownMemory { Kept, Off };

struct StartOptions {
    QString home;
    CommandLine command_line;
    // A seed from ZENTAK_SEED: the generator is seeded and the clock steps
    // as the command line tool's does.
    std::optional<uint64_t> seed;
    // After an unattended run, print the summary and end the program.
    bool print_summary = false;
    DialogMode dialogs = DialogMode::Shown;
    SlowDownMemory slow_down = SlowDownMemory::Kept;
};

// The slow-down position of a first run: about sixteen clicks a second, so
// a player can follow the units of the demo battle.
inline constexpr int kFirstRunSlowDown = 3;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(const StartOptions& options, QWidget* parent = nullptr);
    ~MainWindow() override;

    Battle& battle() { return b_; }
    QtHost& host() { return host_; }
    Screen current_screen() const { return screen_; }
    TitleScreen* title_screen() const { return title_; }
    SetupScreen* setup_screen() const { return setup_; }
    BattleScreen* battle_screen() const { return battle_screen_; }
    SummaryScreen* summary_screen() const { return summary_; }
    WatchScreen* watch_screen() const { return watch_; }
    FollowWindow* follow_window() const { return follow_; }
    TournamentScreen* tournament_screen() const { return tournament_; }
    ReplayWindow* replay_window() const { return replay_; }
    StatsWindow* stats_window() const { return stats_; }
    ThreeDWindow* threed_window() const { return threed_; }
    // The program editor's window, once opened.
    QWidget* editor_window() const;
    EditorShell* editor_shell() const;
    // The map editor's window, once opened.
    MapEditorWindow* map_editor_window() const;
    bool battle_running() const { return in_battle_; }
    // The outcome of the unattended run (NoScenario when none was asked).
    RunOutcome unattended_outcome() const { return unattended_; }

    void show_screen(Screen s);
    // Sizes the window for a window size 1..3 (never below the smallest).
    void apply_window_size(int view_size);

signals:
    // The first activation's work is done (an unattended run has ended).
    void activated();

public slots:
    void open_battle_setup();
    void open_editor(const QString& file = {});
    // "&Program A.I." of the setup screen, with the A.I. list's selected file.
    void program_editor(const QString& file);
    void exit_setup();
    void start_battle();
    void show_last_summary();
    void show_summary_of_battle();
    void open_debug_watch();
    void close_summary();
    void toggle_statistics();
    void open_follow_cam();
    void open_tournament();
    void open_replay();
    void open_map_editor();
    void open_help();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void startup();
    // The slow-down slider where the player left it (first run: a speed
    // that can be watched); moving it is remembered in zentak_config.ini.
    void restore_slow_down();
    void activate();
    void on_text(UiText which, const QString& text);
    void on_panel(UiPanel panel, bool visible);
    void follow_closed(bool battle_complete);
    void editor_closed();

    StartOptions options_;
    QtHost host_;
    Battle b_{host_};
    QStackedWidget* stack_ = nullptr;
    TitleScreen* title_ = nullptr;
    SetupScreen* setup_ = nullptr;
    BattleScreen* battle_screen_ = nullptr;
    SummaryScreen* summary_ = nullptr;
    WatchScreen* watch_ = nullptr;
    TournamentScreen* tournament_ = nullptr;
    ReplayWindow* replay_ = nullptr;
    QWidget* help_ = nullptr;
    FollowWindow* follow_ = nullptr;
    StatsWindow* stats_ = nullptr;
    ThreeDWindow* threed_ = nullptr;
    QPointer<EditorShell> editor_;
    QPointer<MapEditorWindow> map_editor_;
    Screen screen_ = Screen::Title;
    Screen before_help_ = Screen::Setup;  // where "&Close" of the help returns to
    bool activated_ = false;
    bool in_battle_ = false;
    int16_t upondeath = 0;   // -1 once the main window is closing
    int16_t editbutton = 0;  // -1 when the editor was opened from the title screen
    RunOutcome unattended_ = RunOutcome::NoScenario;
};

}  // namespace zentak::ui
