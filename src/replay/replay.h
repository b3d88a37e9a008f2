#pragma once
// The replay of a 2D recording as drawing steps. The player turns each slot
// record of a recording into a short list of drawing operations in the order
// the replay draws them; the window only carries them out on its picture.
// Jumping to a click replays the same steps from the start, so a picture
// drawn from scratch is the picture a player would have watched.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "arena/map_file.h"
#include "replay/recording.h"

namespace zentak {

enum class ReplayOpKind {
    Clear,        // the whole picture black
    Sprite,       // small resource picture `sprite` stretched over cell (col, row)
    FillBlack,    // cell (col, row) black
    Circle,       // circle centred on the cell, radius rch / radius_div, pen width `pen`
    NodeOutline,  // outline of cell (col, row)
};

struct ReplayOp {
    ReplayOpKind kind = ReplayOpKind::Clear;
    int sprite = 0;  // small resource number (Sprite)
    double col = 0, row = 0;
    int colour = 0;      // console palette colour 0..15 (Circle, NodeOutline)
    int pen = 1;         // pen width in pixels (Circle)
    int radius_div = 1;  // Circle: radius is the cell height divided by this
    bool operator==(const ReplayOp&) const = default;
};

// Resource pictures the replay draws.
namespace replay_sprite {
inline constexpr int kBlock = 25, kFlag = 16, kMine = 22, kCorner = 26, kGrenade = 86;
inline constexpr int kUnit[5] = {0, 28, 29, 30, 2};         // by heading 1..4
inline constexpr int kMissile[5] = {0, 17, 18, 19, 20};     // by heading 1..4
}  // namespace replay_sprite

// Console palette numbers the replay uses.
inline constexpr int kMarkColour = 10, kDischargeColour = 12, kNodeColour = 13, kShotColour = 15;

// Colour of a "Mark Vorkin" option button.
enum class OptionColour { White, LightGreen, Standard };

// The map of a recording, drawn cell by cell: blocks, flags and mines.
std::vector<ReplayOp> replay_map_ops(const MapText& map);

class ReplayPlayer {
public:
    // `map` is the recording's map text, or nullopt when it could not be read
    // (the replay goes on without a map after a warning).
    ReplayPlayer(Recording recording, std::optional<MapText> map);

    const Recording& recording() const { return rec_; }
    size_t frame_count() const { return rec_.frames.size(); }
    bool map_missing() const { return !map_; }

    // The option button chosen in "Mark Vorkin" (1..10, 0 for none).
    int marked_slot = 0;

    // "&Start": the state of a fresh replay and the drawing of the map.
    std::vector<ReplayOp> start();
    // Draws slot record `slot` (1..10) of click block `frame` (from 0),
    // appending its drawing operations to `out`.
    void draw_record(size_t frame, int slot, std::vector<ReplayOp>& out);
    // After the ten slot records of a block: the click count moves on.
    void end_click() { ++replay_click_; }

    // Everything drawn from "&Start" through the first `frames` whole click
    // blocks, without what a later clear wiped out; the player is left as it
    // would be after playing them.
    std::vector<ReplayOp> picture_after(size_t frames);

    int replay_click() const { return replay_click_; }
    // "Battle Replay   Click:" and the click count.
    std::string caption() const;
    // The battle number shown under "Battle Number:" (0 before the first record).
    int battle_number() const { return last_battle_number_.value_or(0); }
    const std::string& option_caption(int slot) const { return captions_[static_cast<size_t>(slot - 1)]; }
    OptionColour option_colour(int slot) const { return colours_[static_cast<size_t>(slot - 1)]; }

private:
    void draw_map(std::vector<ReplayOp>& out);
    void reset_options();

    Recording rec_;
    std::optional<MapText> map_;
    std::vector<ReplayOp> map_ops_;
    int replay_click_ = 0;
    std::optional<int> last_battle_number_;
    // Last drawn cells; empty until the slot has been drawn once and then
    // read as cell (0, 0), which is why the corner sprite is redrawn.
    struct Cell {
        double col = 0, row = 0;
        bool operator==(const Cell&) const = default;
    };
    std::array<std::optional<Cell>, kMaxUnits> prev_{}, prev_missile_{}, prev_grenade_{};
    std::array<bool, kMaxUnits> flag_drawn_{};
    std::array<std::string, kMaxUnits> captions_{};
    std::array<OptionColour, kMaxUnits> colours_{};
};

// The option caption of a live unit: the name without its first three
// characters in 10, a blank, ammo in 3, damage in 4, fuel in 6, heat in 4,
// burn in 6 characters, then the score.
std::string replay_unit_caption(const UnitSnapshot& u);

}  // namespace zentak
