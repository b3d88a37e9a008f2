#include "engine/startup.h"

#include "arena/map.h"
#include "engine/click_loop.h"
#include "engine/host.h"
#include "engine/music.h"
#include "engine/services.h"
#include "engine/summary.h"
#include "language/ai_file.h"
#include "util/failure.h"
#include "util/files.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

namespace {

// Cell sizes and the half steps of a move by window size.
struct Geometry {
    int16_t cell_w, cell_h, x1, x2, y1, y2;
};
const Geometry kGeometry[] = {
    {13, 12, 6, 7, 6, 6},     // "640x480"
    {17, 15, 8, 9, 7, 8},     // "800x600"
    {22, 21, 11, 11, 10, 11}, // "1024x768"
};

// Default starts by battle list entry: each multiplier is the listed cell
// minus 1/15, so the unit stands one pixel short of the cell's corner.
struct DefaultStart {
    double mx, my;
    int16_t heading;
};
const DefaultStart kDefaultStarts[kMaxUnits] = {
    {3.933333333333333, 2.933333333333333, 3},    // cell 4, 3
    {39.93333333333333, 26.933333333333334, 1},   // cell 40, 27
    {3.933333333333333, 26.933333333333334, 3},   // cell 4, 27
    {39.93333333333333, 2.933333333333333, 1},    // cell 40, 3
    {21.933333333333334, 0.9333333333333333, 3},  // cell 22, 1
    {21.933333333333334, 29.933333333333334, 1},  // cell 22, 30
    {0.9333333333333333, 14.933333333333334, 2},  // cell 1, 15
    {42.93333333333333, 15.933333333333334, 4},   // cell 43, 16
    {17.933333333333334, 15.933333333333334, 1},  // cell 18, 16
    {25.933333333333334, 14.933333333333334, 3},  // cell 26, 15
};

bool picture_hidden(const BattleSettings& s) {
    return s.view_mode == ViewMode::TextOnly || s.view_mode == ViewMode::View3D;
}

double setting_value(const std::string& text) {
    double v = 0;
    run_step([&] { v = lead_num(text); });
    return v;
}

void hide_load_panel(Battle& b) { b.host->show(UiPanel::LoadPanel, false); }

// A start that ends without a battle leaves nothing of itself on screen: the
// follow camera it opened closes (the main window comes back) and the
// caption loses its "Compiling AI" count.
void undo_start_screens(Battle& b) {
    Host& h = *b.host;
    if (b.followcam_open) {
        b.followcam_open = false;
        h.show(UiPanel::FollowWindow, false);
        h.show(UiPanel::MainWindow, true);
    }
    h.set_text(UiText::WindowCaption, "Zentak");
}

// Steps 1 to 4: view, sound, follow window, music, statistics.
void prepare_views(Battle& b) {
    BattleSettings& s = b.settings;
    Host& h = *b.host;
    if (picture_hidden(s)) {
        s.sound_on = false;
        s.music_source = MusicSource::None;
    }
    h.set_text(UiText::SoundButton, s.sound_on ? "&Sound off" : "&Sound on");
    h.set_text(UiText::NamesButton, s.show_names ? "&Names off" : "&Names on");

    b.followcam_open = false;
    b.arena_building = false;
    if (s.view_mode == ViewMode::Follow2D) {
        b.followcam_open = true;
        h.show(UiPanel::MainWindow, false);
        h.show(UiPanel::FollowWindow, true);
        h.set_text(UiText::FollowStatus, "Loading Matrix...");
    }

    if (!b.tournament_running) {
        // Music on again even if the player paused it last battle; while it
        // is on, a tune that ends is restarted by the click loop.
        b.music_restart = 0;
        b.music_on = 1;
        h.set_text(UiText::MusicButton, "Pause music");
        h.music_button(s.music_source != MusicSource::None);
        if (s.music_source == MusicSource::Midi && !trim(s.music_entry).empty())
            b.music_file = trim(mid(s.music_entry, 25));
        if (s.music_source == MusicSource::Midi && trim(b.scenariofile).empty()) titlesound(b);
    }
    if (s.music_source == MusicSource::Cd) play_cue(b, 1);

    b.stats_on = false;
    h.show(UiPanel::StatsOverlay, false);
}

void set_geometry(Battle& b) {
    int size = b.settings.view_size;
    if (size < 1 || size > 3) size = 1;
    const Geometry& g = kGeometry[size - 1];
    b.cell_px_w = g.cell_w;
    b.cell_px_h = g.cell_h;
    b.half_step_x1 = g.x1;
    b.half_step_x2 = g.x2;
    b.half_step_y1 = g.y1;
    b.half_step_y2 = g.y2;
    b.view_size = static_cast<int16_t>(size);
}

void show_load_screens(Battle& b) {
    Host& h = *b.host;
    h.show(UiPanel::BattlePicture, !picture_hidden(b.settings));
    h.show(UiPanel::LoadPanel, true);
    b.load_list = "Vorkins Participating:";
    h.set_text(UiText::LoadList, b.load_list);
    b.summary_text.clear();
    // The summary's unit labels belong to one battle: a five-unit battle
    // after a ten-unit one must not show #06..#10 of the old one.
    for (int s = 1; s <= kMaxUnits; ++s) h.summary_label(s, "");
    h.show(UiPanel::SummaryButton, false);
    h.show(UiPanel::DebugLabels, false);
    h.show(UiPanel::SetupScreen, false);
    h.show(UiPanel::SummaryScreen, false);
    h.show(UiPanel::BattleFrame, true);
    h.set_text(UiText::BattleFrame, "Processing battle simulation");
}

void draw_landing_pods(Battle& b) {
    for (int s = 1; s <= kMaxUnits; ++s) {
        const UnitState& u = b.units[static_cast<size_t>(s)];
        if (u.pos_x != 0) paintit(b, 19, u.pos_x, u.pos_y, b.cell_w, b.cell_h);
    }
}

// The default starts again, for the next battle of a run: every battle of a
// run begins from the start cells, not where the last one left the units.
void restore_default_starts(Battle& b) {
    int s = 1;
    for (int e = 0; e < kMaxUnits; ++e) {
        if (trim(b.battle_list[static_cast<size_t>(e)]).empty()) continue;
        StartPlace p = default_start(b, e);
        UnitState& u = b.units[static_cast<size_t>(s++)];
        u.pos_x = p.pos_x;
        u.pos_y = p.pos_y;
        u.heading = p.heading;
    }
}

}  // namespace

StartPlace default_start(const Battle& b, int entry) {
    const DefaultStart& d = kDefaultStarts[entry];
    StartPlace p{0, 0, d.heading};
    run_step([&] {
        p.pos_x = to_int16(d.mx * b.cell_px_w);
        p.pos_y = to_int16(d.my * b.cell_px_h);
    });
    return p;
}

void assign_slots(Battle& b) {
    for (int s = 1; s <= kMaxUnits; ++s) {
        UnitState& u = b.units[static_cast<size_t>(s)];
        u.pos_x = u.pos_y = u.heading = 0;
        u.ai_file.clear();
        u.total_score = 0;
    }
    int s = 1;
    for (int e = 0; e < kMaxUnits; ++e) {
        const std::string& entry = b.battle_list[static_cast<size_t>(e)];
        if (trim(entry).empty()) continue;
        UnitState& u = b.units[static_cast<size_t>(s++)];
        u.ai_file = entry;
        StartPlace p = default_start(b, e);
        u.pos_x = p.pos_x;
        u.pos_y = p.pos_y;
        u.heading = p.heading;
    }
}

std::string battle_list_label(const Battle& b, int entry) {
    if (entry < 0 || entry >= kMaxUnits) return {};
    const std::string number = (entry + 1 < 10 ? "0" : "") + std::to_string(entry + 1) + " ";
    std::string path = trim(b.battle_list[static_cast<size_t>(entry)]);
    size_t cut = path.find_last_of("\\/");
    return number + trim(cut == std::string::npos ? path : path.substr(cut + 1));
}

StartOutcome start_battles(Battle& b) {
    BattleSettings& s = b.settings;
    Host& h = *b.host;

    prepare_views(b);
    set_geometry(b);
    b.unwritten_files.clear();

    if (b.tournament_mode) {
        b.multi_battle = false;
        b.battles_left = 1;
        s.battle_count = "1";
    } else {
        b.battle_number = 0;
        b.multi_battle = setting_value(s.battle_count) > 1;
        b.battles_left = 1;
        run_step([&] { b.battles_left = to_int16(setting_value(s.battle_count)); });
    }

    b.load_progress = 0;
    h.set_progress(0);

    if (setting_value(s.start_ammo) == 0 || setting_value(s.max_damage) == 0 || setting_value(s.start_fuel) == 0) {
        undo_start_screens(b);
        return StartOutcome::Refused;
    }

    show_load_screens(b);
    assign_slots(b);

    b.battle_active = 1;
    h.set_text(UiText::LoadCaption, "Loading");
    map(b);
    if (b.battle_active == 0) {
        hide_load_panel(b);
        undo_start_screens(b);
        return StartOutcome::Stopped;
    }

    h.set_text(UiText::LoadCaption, "Compiling");
    draw_landing_pods(b);
    h.show(UiPanel::DebugLabels, s.debug_marked);

    if (!open_ai(b) || b.battle_active == 0) {
        b.battle_active = 0;
        hide_load_panel(b);
        undo_start_screens(b);
        return StartOutcome::Stopped;
    }

    if (s.use_tournament_settings) b.use_options = 1;
    b.settings_header = s.show_settings ? settings_grid(b) : std::string();

    if (b.multi_battle && !b.tournament_mode) {
        std::string collected;
        while (b.battles_left > 0) {
            if (b.redo) {
                b.load_list = "Vorkins Participating:";
                h.set_text(UiText::LoadList, b.load_list);
                if (!open_ai(b) || b.battle_active == 0) break;
            }
            if (b.followcam_open) h.set_text(UiText::FollowStatus, "Loading Matrix...");
            battle(b);
            --b.battles_left;
            b.battle_active = 1;
            collected += b.summary_text;
            b.summary_text.clear();
            if (b.battles_left > 0) {
                restore_default_starts(b);
                map(b);
                hide_load_panel(b);
                // A map that fails between battles ends the run with what was fought.
                if (b.battle_active == 0) break;
            }
        }
        b.summary_text = totals_block(b) + collected;
        b.battles_left = 1;  // the summary button tells the last battle of a run by it
    } else if (b.battle_active == 1) {
        battle(b);
    }

    b.summary_text = b.settings_header + b.summary_text;
    b.battle_active = 0;
    // Said once, after the battles: a recording cut short mid-battle must not
    // stop the fight, nor go unnoticed.
    if (!b.unwritten_files.empty()) h.message(unwritten_message(b), MessageIcon::Exclamation);
    if (b.followcam_open) {
        b.followcam_open = false;
        h.show(UiPanel::FollowWindow, false);
    }
    return StartOutcome::Ran;
}

void cancel_load(Battle& b) {
    b.battle_active = 0;
    b.host->show(UiPanel::LoadPanel, false);
    b.host->show(UiPanel::SetupScreen, true);
}

}  // namespace zentak
