#pragma once
// The game's host: the core draws, shows texts and panels, plays sounds and
// asks questions through it. Drawing goes into an ArenaPicture in memory;
// the widgets copy from it at most once per display frame.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/battle.h"
#include "engine/host.h"
#include "ui/arena_picture.h"

class QWidget;

namespace zentak::media {
class EffectPlayer;
class MidiPlayer;
class CdPlayer;
class VideoPlayer;
}  // namespace zentak::media

namespace zentak::ui {

// How modal boxes are answered: shown to the player, or answered from a
// script without a window (tests and unattended runs without a screen).
enum class DialogMode { Shown, Scripted };

struct NameLabel {
    int px = 0, py = 0;
    QString text;
    bool visible = false;
};

class QtHost : public QObject, public Host {
    Q_OBJECT
public:
    explicit QtHost(QObject* parent = nullptr);
    ~QtHost() override;

    void attach(Battle* b) { battle_ = b; }
    void set_home(const QString& home);
    void set_dialog_parent(QWidget* w) { dialog_parent_ = w; }
    QWidget* dialog_parent() const { return dialog_parent_; }
    // A seeded run reads a clock that steps exactly as the command line's:
    // it starts at 1000 + seed mod 1,000,000 seconds.
    void set_seeded_clock(uint64_t seed);

    // --- Host: drawing ---
    bool load_backdrop(const std::string& picture_path) override;
    void load_sprites(int view_size) override;
    void load_battle_sprites(int view_size) override;
    void draw_sprite(int picid, int px, int py, int pw, int ph) override;
    void draw_node(int px, int py, int pw, int ph) override;
    void restore_rect(int x, int y, int w, int h) override;
    void picture_to_backdrop() override;
    void name_label(int slot, int px, int py, const std::string& text, bool visible) override;
    void stats_line(int slot, const std::string& text) override;
    void summary_label(int slot, const std::string& text) override;
    void debug_display(const DebugDisplay& d) override;
    void follow_refresh() override;
    void save_view_rect(int x, int y, int w, int h) override;
    void put_back_view_rect() override;
    void preview_begin(const std::string& picture_path) override;
    void preview_rect(int x, int y, int w, int h, int palette_colour) override;
    void preview_end() override;
    void follow_button(int slot, bool enabled) override;
    void view_buttons(bool enabled) override;

    // --- Host: texts and panels ---
    void set_text(UiText which, const std::string& text) override;
    void show(UiPanel panel, bool visible) override;
    void set_progress(int value) override;

    // --- Host: sound ---
    void open_sound(SoundPlayer player, const std::string& file) override;
    void play_sound(SoundPlayer player) override;
    void close_sounds() override;
    void play_music(const std::string& file) override;
    void stop_music() override;
    void pause_music(bool pause) override;
    int midi_track() override;
    void play_cd_track(int skip) override;
    void stop_cd() override;
    void pause_cd(bool pause) override;
    bool cd_track_times(int track, long long& start_ms, long long& length_ms) override;
    void close_video() override;
    void music_button(bool enabled) override { emit musicButton(enabled); }
    void beep() override;

    // --- the settings panel's media controls ---
    // Volumes 0..100 of the effects and of the music (MIDI and CD).
    void set_volumes(int effects, int music);
    // The looping video in its own window; false when it cannot be shown.
    bool open_video(const std::string& file);
    bool video_open() const;

    // --- Host: dialogs, time ---
    void message(const std::string& text, MessageIcon icon, const std::string& title) override;
    std::string input(const std::string& prompt, const std::string& default_text) override;
    bool ask_yes_no(const std::string& question, bool default_yes) override;
    void yield() override;
    double clock() override;
    void slow_down(int setting) override;
    // "zentak3d.exe" is our viewer zentak3d in `program_dir` (empty: the
    // game's own folder), started with the program folder; a program that
    // cannot be started is reported in a message box.
    bool start_program(const std::string& path) override;
    QString program_dir;

    // --- what the screens read ---
    ArenaPicture& picture() { return picture_; }
    const std::array<NameLabel, kMaxUnits + 1>& name_labels() const { return names_; }
    // The setup screen's map preview (180 x 132 pixels).
    const QImage& preview() const { return preview_; }
    QString text(UiText which) const;
    bool panel_visible(UiPanel panel) const;

    // Scripted dialogs: what was shown and what to answer.
    DialogMode dialog_mode = DialogMode::Shown;
    bool echo_messages = false;  // scripted messages also go to standard error
    std::vector<std::string> messages;
    std::vector<std::string> prompts;
    std::deque<std::string> answers;
    std::deque<bool> yes_no_answers;

    // Sound at the data level: the file each player holds and every play
    // of the current battle.
    std::map<SoundPlayer, std::string> sound_files;
    std::vector<std::pair<SoundPlayer, std::string>> sounds_played;
    std::string music_file;
    std::vector<int> cd_plays;  // tracks skipped by every CD play

    // Counters for the benchmark and the tests.
    long long repaints_requested = 0;
    // Shows at once what waits for the next display frame.
    void flush();

signals:
    void textChanged(zentak::UiText which, const QString& text);
    void panelShown(zentak::UiPanel panel, bool visible);
    void progressChanged(int value);
    void pictureFrame(const QRect& dirty);  // once per display frame at most
    void nameLabelsChanged();
    void statsLineChanged(int slot, const QString& text);
    void summaryLabelChanged(int slot, const QString& text);
    void debugDisplayChanged(const QString& routine, const QString& command, int random, bool shield,
                             const QString& scan);
    void followFrame();  // the follow picture needs composing
    void previewChanged();
    void followButton(int slot, bool enabled);
    void viewButtons(bool enabled);
    void musicButton(bool enabled);
    void videoClosed();

private:
    void schedule_frame();
    void emit_frame();

    Battle* battle_ = nullptr;
    QString home_;
    ArenaPicture picture_;
    std::array<NameLabel, kMaxUnits + 1> names_{};
    std::map<UiText, QString> texts_;
    std::map<UiText, std::string> pending_texts_;
    std::array<std::optional<std::string>, kMaxUnits + 1> pending_stats_{};
    std::array<std::optional<std::string>, kMaxUnits + 1> pending_summary_{};
    QImage preview_;
    QImage saved_view_;
    QPoint saved_at_;
    std::map<UiPanel, bool> panels_;
    QPointer<QWidget> dialog_parent_;
    // The players exist only on a machine with a sound output (the video
    // needs none); without one every sound call is recorded and silent.
    void make_players();
    std::map<SoundPlayer, std::unique_ptr<media::EffectPlayer>> effects_;
    std::unique_ptr<media::MidiPlayer> midi_;
    std::unique_ptr<media::CdPlayer> cd_;
    std::unique_ptr<media::VideoPlayer> video_;
    int midi_number_ = 0;  // the playing tune's place in the music list
    int effects_volume_ = 100, music_volume_ = 100;
    bool audio_device_ = false;

    bool deterministic_ = false;
    NullHost step_clock_{true};
    QElapsedTimer since_yield_;
    bool frame_pending_ = false;
    bool follow_pending_ = false;
    QElapsedTimer since_frame_;
};

}  // namespace zentak::ui
