#pragma once
// The 3D scene of a battle script at a moment of its timeline, built on the
// CPU as plain triangle lists: the arena that never changes, and what moves
// (units, flags, mines, projectiles, flashes). The view only uploads and
// draws them, so a moment always gives the same picture, whether it was
// reached by playing or by seeking.
#include <QColor>
#include <QMatrix4x4>
#include <QString>
#include <QVector3D>
#include <array>
#include <cstdint>
#include <vector>

#include "replay/script_reader.h"

namespace zentak::viewer {

struct Vertex {
    float x, y, z;
    float nx, ny, nz;  // zero normal: drawn unlit, in its exact colour
    uint8_t r, g, b, a;
    float u, v;        // floor picture coordinates
};

struct Mesh {
    std::vector<Vertex> vertices;  // triangles
    void clear() { vertices.clear(); }
    // A box of size (sx, sy, sz) resting on y = 0 of `at`, turned by `m`.
    void box(const QMatrix4x4& m, QVector3D size, QColor c, bool lit = true);
    // An eight-sided diamond around the origin of `m`.
    void diamond(const QMatrix4x4& m, float radius, float height, QColor c, bool lit = true);
    // A low sphere around the origin of `m`.
    void sphere(const QMatrix4x4& m, float radius, QColor c, int rings = 6, int segments = 10);
    // A flat ring on y = 0 of `m`.
    void ring(const QMatrix4x4& m, float inner, float outer, QColor c, int segments = 24);
    void triangle(const QMatrix4x4& m, QVector3D a, QVector3D b, QVector3D c, QColor col, bool lit);
    void quad(const QMatrix4x4& m, QVector3D a, QVector3D b, QVector3D c, QVector3D d, QColor col, bool lit);
};

// Colours of the ten slots. Each unit carries a beacon drawn unlit in exactly
// this colour, which no other part of the scene uses.
QColor slot_colour(int slot);

// A unit as drawn at a moment: its place between two cells and its turn.
struct UnitPose {
    bool visible = false;
    QVector3D position;   // world: x east, y up, z south; a cell is 1 x 1
    float angle = 0;      // degrees about y; 0 faces north
    bool shield = false, cloak = false, queen = false;
};

struct SceneOptions {
    bool names = true;
    bool overlay = true;
    bool effects = true;  // flashes of shots, explosions, scans ...
};

// A moment of the battle: `time` in clicks (2.5 is half way through click 3).
class Scene {
public:
    explicit Scene(const BattleScript& script);

    const BattleScript& script() const { return script_; }
    double last_time() const { return script_.clicks(); }

    // The click shown at `time` (the frame whose records are playing).
    static int click_at(double time);
    UnitPose pose(int slot, double time) const;

    // The arena that never changes: floor, wall ring, blocks and the node.
    void build_static(Mesh& opaque, Mesh& floor) const;
    // Units, flags, mines, projectiles (opaque) and shields, cloaks and
    // flashes (see-through) at `time`.
    void build_moment(double time, Mesh& opaque, Mesh& clear, bool effects = true) const;

    // The figures of the overlay at `time`: one line per unit in the battle.
    struct Status {
        int slot;
        QString name;
        bool alive;
        int32_t score;
        int damage, fuel, ammo, heat;
    };
    std::vector<Status> status(double time) const;
    // The label above a unit: its name without the list number and extension.
    QString unit_label(int slot) const;

private:
    const ScriptFrame& frame(int index) const;
    void add_robot(Mesh& opaque, Mesh& clear, int slot, const UnitPose& p) const;

    const BattleScript& script_;
};

}  // namespace zentak::viewer
