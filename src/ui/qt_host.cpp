/*
 * Implements the game's Host for Qt. Drawing goes to the ArenaPicture, while per-click texts,
 * stats lines and summary lines wait in pending stores. schedule_frame arms one single-shot timer,
 * so emit_frame shows them and emits the dirty rectangle at most once every 16 ms. Sound calls are
 * recorded in public fields and reach media players only when an audio output existed at
 * construction and set_home has made the players. In Scripted mode, dialogs record what was asked
 * and take their answers from queues. yield, clock and slow_down let the blocking battle loop keep
 * the window live.
 */
#include "ui/qt_host.h"

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QInputDialog>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>

#include "config/media_config.h"
#include "engine/music.h"
#include "media/cd_player.h"
#include "media/effect_player.h"
#include "media/midi_player.h"
#include "media/video_player.h"
#include "ui/qtext.h"
#include "util/files.h"

namespace zentak::ui {

namespace {
constexpr int kFrameMs = 16;     // one display frame at 60 Hz
constexpr int kSlowStepMs = 20;  // wait per step of the slow-down slider
// One millisecond, in nanoseconds.
constexpr qint64 kYieldNs = 1000000;
}

QtHost::QtHost(QObject* parent) : QObject(parent) {
    // Qt's GStreamer back end copes with a machine without sound output.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
    // Whether sound output exists is decided once, here; set_home makes players only when it does.
    audio_device_ = !QMediaDevices::audioOutputs().isEmpty();
    since_frame_.start();
    since_yield_.start();
}

QtHost::~QtHost() = default;

// Volumes are read from the folder's media settings even without a device, so set_volumes keeps
// them.
void QtHost::set_home(const QString& home) {
    home_ = home;
    picture_.set_home(home);
    const MediaConfig m = read_media_config(cs(home));
    effects_volume_ = m.effects_volume;
    music_volume_ = m.music_volume;
    if (audio_device_) {
        make_players();
        cd_->set_image(qs(m.cd_image));
        set_volumes(effects_volume_, music_volume_);
    }
}

void QtHost::make_players() {
    // midi_ marks that the players exist, so a second set_home does not make them again.
    if (midi_) return;
    for (SoundPlayer p : {SoundPlayer::Explosion, SoundPlayer::Flag, SoundPlayer::Shot, SoundPlayer::Event})
        effects_[p] = std::make_unique<media::EffectPlayer>();
    midi_ = std::make_unique<media::MidiPlayer>();
    cd_ = std::make_unique<media::CdPlayer>();
    // The players' notifications go to the core, which decides what follows.
    connect(midi_.get(), &media::MidiPlayer::ended, this, [this] {
        // Notifications that arrive before a battle is attached are dropped.
        if (battle_) music_ended(*battle_);
    });
    connect(cd_.get(), &media::CdPlayer::status, this, [this](qint64 position_ms) {
        if (battle_) cd_status(*battle_, position_ms);
    });
}

void QtHost::set_seeded_clock(uint64_t seed) {
    deterministic_ = true;
    // From now on, clock() reads this stepped clock instead of the wall clock.
    step_clock_ = NullHost::seeded(seed);
}

// --- drawing ---

bool QtHost::load_backdrop(const std::string& picture_path) {
    QString path = qs(picture_path);
    // A path not found as given is resolved against the program folder; an empty path is passed on
    // unchanged.
    if (!path.isEmpty() && !QFileInfo::exists(path)) path = qs(resolve_path(cs(home_), picture_path));
    const bool ok = picture_.load_backdrop(path);
    schedule_frame();
    return ok;
}

void QtHost::load_sprites(int view_size) {
    picture_.load_bank(SpriteBank::Setup, view_size);
    schedule_frame();
}

void QtHost::load_battle_sprites(int view_size) { picture_.load_bank(SpriteBank::Battle, view_size); }

void QtHost::draw_sprite(int picid, int px, int py, int pw, int ph) {
    picture_.draw_sprite(picid, px, py, pw, ph);
    schedule_frame();
}

void QtHost::draw_node(int px, int py, int pw, int ph) {
    picture_.draw_node(px, py, pw, ph);
    schedule_frame();
}

void QtHost::restore_rect(int x, int y, int w, int h) {
    picture_.restore_rect(x, y, w, h);
    schedule_frame();
}

void QtHost::picture_to_backdrop() { picture_.picture_to_backdrop(); }

void QtHost::name_label(int slot, int px, int py, const std::string& text, bool visible) {
    // Slots run from 1 to kMaxUnits, and index 0 of the slot arrays is never used.
    if (slot < 1 || slot > kMaxUnits) return;
    NameLabel& n = names_[static_cast<size_t>(slot)];
    n.px = px;
    n.py = py;
    n.text = qs(text);
    n.visible = visible;
    // Name labels are signalled at once, not held for the next frame.
    emit nameLabelsChanged();
}

// Lines that change every click are shown once per display frame.
void QtHost::stats_line(int slot, const std::string& text) {
    if (slot < 1 || slot > kMaxUnits) return;
    // Only the latest text per slot is kept; for example, three calls for slot 2 within one frame
    // show only the third.
    pending_stats_[static_cast<size_t>(slot)] = text;
    schedule_frame();
}

void QtHost::summary_label(int slot, const std::string& text) {
    if (slot < 1 || slot > kMaxUnits) return;
    pending_summary_[static_cast<size_t>(slot)] = text;
    schedule_frame();
}

void QtHost::debug_display(const DebugDisplay& d) {
    emit debugDisplayChanged(qs(d.routine), qs(d.command), d.random, d.shield, qs(d.scan));
}

void QtHost::follow_refresh() {
    follow_pending_ = true;
    schedule_frame();
}

void QtHost::save_view_rect(int x, int y, int w, int h) {
    saved_at_ = QPoint(x, y);
    // put_back_view_rect restores this once and then clears it, so a second call does nothing.
    saved_view_ = picture_.view().copy(x, y, w, h);
}

void QtHost::put_back_view_rect() {
    if (saved_view_.isNull()) return;
    picture_.put_image(saved_view_, saved_at_);
    saved_view_ = QImage();
    schedule_frame();
}

namespace {
// The 16-colour console palette.
QColor palette_colour(int n) {
    static const QRgb kPalette[16] = {
        qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
        qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
        qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255),
    };
    // Masking keeps the index in 0..15; for example, 17 gives 1, dark blue.
    return QColor(kPalette[n & 15]);
}
constexpr int kTwipsPerPixel = 15;
// Twips to pixels: 60*45/15 = 180 and 62*32/15 = 132 after integer division.
const QSize kPreviewSize(60 * 45 / kTwipsPerPixel, 62 * 32 / kTwipsPerPixel);
}  // namespace

void QtHost::preview_begin(const std::string& picture_path) {
    preview_ = QImage(kPreviewSize, QImage::Format_RGB32);
    preview_.fill(QColor(0, 0, 0));
    QImage bg;
    QString path = qs(picture_path);
    if (!path.isEmpty() && !QFileInfo::exists(path)) path = qs(resolve_path(cs(home_), picture_path));
    if (!path.isEmpty()) bg.load(path);
    // If no picture loads, the view of a default ArenaPicture is used instead.
    if (bg.isNull()) {
        ArenaPicture stand_in;
        bg = stand_in.view();
    }
    QPainter p(&preview_);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(preview_.rect(), bg);
}

void QtHost::preview_rect(int x, int y, int w, int h, int palette) {
    // Drawing a rectangle before preview_begin starts a black preview over that default
    // background.
    if (preview_.isNull()) preview_begin("");
    QPainter p(&preview_);
    // Twips become fractional pixels; for example, x = 150 becomes 10.
    const QRectF r(x / double(kTwipsPerPixel), y / double(kTwipsPerPixel), w / double(kTwipsPerPixel),
                   h / double(kTwipsPerPixel));
    p.fillRect(r, palette_colour(palette));
}

// previewChanged is sent only here, so the widgets see the finished preview.
void QtHost::preview_end() { emit previewChanged(); }

void QtHost::follow_button(int slot, bool enabled) { emit followButton(slot, enabled); }

void QtHost::view_buttons(bool enabled) { emit viewButtons(enabled); }

void QtHost::schedule_frame() {
    // One timer serves every request until the frame runs, so repaints_requested counts frames,
    // not calls.
    if (frame_pending_) return;
    frame_pending_ = true;
    ++repaints_requested;
    // The wait is what remains of 16 ms since the last frame; a frame 10 ms ago gives 6 ms, and
    // one 30 ms ago gives 0.
    const int wait = std::max<qint64>(0, kFrameMs - since_frame_.elapsed());
    QTimer::singleShot(static_cast<int>(wait), this, &QtHost::emit_frame);
}

void QtHost::flush() {
    // Pending texts are stored and emitted, then stats and summary lines; each store is emptied,
    // so the next flush repeats nothing.
    for (auto& [which, text] : pending_texts_) {
        const QString t = qs(text);
        texts_[which] = t;
        emit textChanged(which, t);
    }
    pending_texts_.clear();
    for (int s = 1; s <= kMaxUnits; ++s) {
        auto& st = pending_stats_[static_cast<size_t>(s)];
        if (st) emit statsLineChanged(s, qs(*st));
        st.reset();
        auto& su = pending_summary_[static_cast<size_t>(s)];
        if (su) emit summaryLabelChanged(s, qs(*su));
        su.reset();
    }
}

void QtHost::emit_frame() {
    frame_pending_ = false;
    // The timer restarts before flushing, so the next wait counts from the start of this frame.
    since_frame_.restart();
    flush();
    const QRect dirty = picture_.take_dirty();
    // pictureFrame is emitted only when drawing left a non-null dirty rectangle.
    if (!dirty.isNull()) emit pictureFrame(dirty);
    if (follow_pending_) {
        follow_pending_ = false;
        emit followFrame();
    }
}

// --- texts and panels ---

namespace {
// Texts the click loop rewrites every click.
bool per_click(UiText which) {
    return which == UiText::ClickLabel || which == UiText::WindowCaption || which == UiText::TextView ||
           which == UiText::FollowCounter || which == UiText::ThreeDClick;
}
}  // namespace

void QtHost::set_text(UiText which, const std::string& text) {
    // Per-click texts are buffered until the next frame; any other text is stored and signalled at
    // once.
    if (per_click(which)) {
        pending_texts_[which] = text;
        schedule_frame();
        return;
    }
    pending_texts_.erase(which);
    const QString t = qs(text);
    texts_[which] = t;
    emit textChanged(which, t);
}

QString QtHost::text(UiText which) const {
    // A buffered text wins, so readers see the latest value before the frame shows it.
    auto p = pending_texts_.find(which);
    if (p != pending_texts_.end()) return qs(p->second);
    auto it = texts_.find(which);
    return it == texts_.end() ? QString() : it->second;
}

void QtHost::show(UiPanel panel, bool visible) {
    panels_[panel] = visible;
    emit panelShown(panel, visible);
}

bool QtHost::panel_visible(UiPanel panel) const {
    auto it = panels_.find(panel);
    // A panel never shown reports false.
    return it != panels_.end() && it->second;
}

void QtHost::set_progress(int value) { emit progressChanged(value); }

// --- sound: the core chooses files and cues; effects play only when the
// machine has an audio output (a device-less effect reports playing forever).

void QtHost::open_sound(SoundPlayer player, const std::string& file) {
    // A battle's players open explosion first: the record starts over.
    if (player == SoundPlayer::Explosion) sounds_played.clear();
    // The file is recorded even when there is no player to open it.
    sound_files[player] = file;
    auto it = effects_.find(player);
    if (it != effects_.end()) it->second->open(qs(file));
}

void QtHost::play_sound(SoundPlayer player) {
    auto f = sound_files.find(player);
    // Each play is recorded, with an empty name when the player was never opened.
    sounds_played.emplace_back(player, f == sound_files.end() ? std::string() : f->second);
    auto it = effects_.find(player);
    if (it != effects_.end()) it->second->play();
}

void QtHost::close_sounds() {
    for (auto& [player, effect] : effects_) effect->close();
    // The record of plays is kept; only the open files are forgotten.
    sound_files.clear();
}

void QtHost::play_music(const std::string& file) {
    music_file = file;
    midi_number_ = 0;
    // The tune number is set only when the play started and a battle is attached, looked up in the
    // music list of that battle's folder.
    if (midi_ && midi_->play(qs(file)) && battle_) midi_number_ = tune_number(loadmidi(battle_->home), file);
}

void QtHost::stop_music() {
    music_file.clear();
    midi_number_ = 0;
    if (midi_) midi_->stop();
}

void QtHost::pause_music(bool pause) {
    if (midi_) midi_->pause(pause);
}

int QtHost::midi_track() {
    // Reports 0 when no player exists or nothing is playing or paused.
    if (!midi_ || !(midi_->playing() || midi_->paused())) return 0;
    return midi_number_;
}

void QtHost::play_cd_track(int skip) {
    // Every CD request is recorded, device or not.
    cd_plays.push_back(skip);
    if (cd_) cd_->play_skip(skip);
}

void QtHost::stop_cd() {
    if (cd_) cd_->stop();
}

void QtHost::pause_cd(bool pause) {
    if (cd_) cd_->pause(pause);
}

bool QtHost::cd_track_times(int track, long long& start_ms, long long& length_ms) {
    return cd_ && cd_->track_times(track, start_ms, length_ms);
}

void QtHost::set_volumes(int effects, int music) {
    effects_volume_ = effects;
    music_volume_ = music;
    for (auto& [player, effect] : effects_) effect->set_volume(effects);
    if (midi_) midi_->set_volume(music);
    if (cd_) cd_->set_volume(music);
}

bool QtHost::open_video(const std::string& file) {
    // The video player is made on first use, whether or not there is an audio output, and
    // connected once.
    if (!video_) {
        video_ = std::make_unique<media::VideoPlayer>();
        connect(video_.get(), &media::VideoPlayer::closed, this, &QtHost::videoClosed);
    }
    QString path = qs(file);
    if (!QFileInfo::exists(path)) path = qs(resolve_path(cs(home_), file));
    return video_->open(path);
}

bool QtHost::video_open() const { return video_ && video_->is_open(); }

void QtHost::close_video() {
    if (video_) video_->close();
}

void QtHost::beep() {
    // Scripted runs stay silent.
    if (dialog_mode == DialogMode::Shown) QApplication::beep();
}

// --- dialogs ---

void QtHost::message(const std::string& text, MessageIcon icon, const std::string& title) {
    // Messages are recorded in both modes.
    messages.push_back(text);
    if (dialog_mode == DialogMode::Scripted) {
        if (echo_messages)
            std::fprintf(stderr, "%s\n", cp1252_to_utf8(text).c_str());
        return;
    }
    QMessageBox box(dialog_parent_);
    box.setWindowTitle(qs(title));
    box.setText(qs_lines(text));
    switch (icon) {
        case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MessageIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case MessageIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MessageIcon::None: break;
    }
    // exec runs a nested event loop until the box is closed.
    box.exec();
}

std::string QtHost::input(const std::string& prompt, const std::string& default_text) {
    prompts.push_back(prompt);
    if (dialog_mode == DialogMode::Scripted) {
        // With no queued answer, the default text is the answer.
        if (answers.empty()) return default_text;
        std::string a = answers.front();
        answers.pop_front();
        return a;
    }
    bool ok = false;
    QString a = QInputDialog::getText(dialog_parent_, QStringLiteral("Zentak"), qs_lines(prompt), QLineEdit::Normal,
                                      qs(default_text), &ok);
    return ok ? cs(a) : std::string();  // a cancelled box answers nothing
}

bool QtHost::ask_yes_no(const std::string& question, bool default_yes) {
    prompts.push_back(question);
    if (dialog_mode == DialogMode::Scripted) {
        // With no queued answer, default_yes decides.
        bool a = default_yes;
        if (!yes_no_answers.empty()) {
            a = yes_no_answers.front();
            yes_no_answers.pop_front();
        }
        if (echo_messages)
            std::fprintf(stderr, "%s (%s)\n", cp1252_to_utf8(question).c_str(), a ? "Yes" : "No");
        return a;
    }
    auto answer = QMessageBox::question(dialog_parent_, QStringLiteral("Zentak"), qs_lines(question),
                                        QMessageBox::Yes | QMessageBox::No,
                                        default_yes ? QMessageBox::Yes : QMessageBox::No);
    return answer == QMessageBox::Yes;
}

// --- time and events ---

void QtHost::yield() {
    // The interpreter yields after every line; window events are served at
    // most once a millisecond, which keeps buttons and keys live without
    // letting the event loop dominate a fast battle.
    if (since_yield_.isValid() && since_yield_.nsecsElapsed() < kYieldNs) return;
    since_yield_.restart();
    QCoreApplication::processEvents();
}

double QtHost::clock() {
    // Otherwise it gives seconds since the epoch, with millisecond fractions.
    if (deterministic_) return step_clock_.clock();
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

void QtHost::slow_down(int setting) {
    // A setting of 0 or less returns at once; for example, 3 waits 60 ms.
    if (setting <= 0) return;
    // A fixed time per slider step; the window stays live while it waits.
    QEventLoop wait;
    QTimer::singleShot(setting * kSlowStepMs, &wait, &QEventLoop::quit);
    // The local loop serves window events until the timer quits it.
    wait.exec();
}

bool QtHost::start_program(const std::string& path) {
    QString program = qs(resolve_path(cs(home_), path));
    QStringList arguments;
    // The name is matched without case; any other program runs from its resolved path with no
    // arguments.
    if (QFileInfo(program).fileName().compare(QStringLiteral("zentak3d.exe"), Qt::CaseInsensitive) == 0) {
        // Our 3D viewer lives beside the game; it is told the program folder
        // so it plays that folder's 3DBattle.dat.
        const QString dir = program_dir.isEmpty() ? QCoreApplication::applicationDirPath() : program_dir;
        program = dir + QStringLiteral("/zentak3d");
        arguments = {QStringLiteral("--home"), home_};
    }
    // Started directly, never through a shell.
    const bool started = QFileInfo(program).isExecutable() && QProcess::startDetached(program, arguments, home_);
    if (!started) message("The 3D viewer could not be started: " + cs(program), MessageIcon::Exclamation, "Zentak");
    return started;
}

}  // namespace zentak::ui
