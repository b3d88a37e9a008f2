/*
 * Builds, on the CPU, the triangle lists that picture a battle script at any moment given in
 * clicks, where 2.5 is half way through click 3. Every Mesh shape is broken down into `triangle`,
 * which moves its points into world space and stores a colour, a normal and floor picture
 * coordinates for each vertex. Scene keeps only a reference to the script, so the script must
 * outlive it and stay where it is. `build_static` draws the arena that never changes,
 * `build_moment` draws each moment through `pose`, and `status` and `unit_label` give the figures
 * for the overlay. Each of them splits the time into a click with `click_at` and a fraction of it
 * with `progress`.
 */
#include "viewer3d/scene.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "util/text.h"

namespace zentak::viewer {

namespace {

constexpr float kPi = 3.14159265f;

// Ground point in the middle of cell (x, y), with cell rows running along +z; cell (3, 5) gives
// (3.5, 0, 5.5).
QVector3D cell_centre(int x, int y) { return {static_cast<float>(x) + 0.5f, 0.0f, static_cast<float>(y) + 0.5f}; }

// Scales each channel by f, clamps it to 0..255 and sets alpha anew; kWall with f = 1.15 gives red
// 112 * 1.15 = 128.8, which becomes 128.
QColor shade(QColor c, float f, int alpha = 255) {
    return QColor(std::clamp(static_cast<int>(c.red() * f), 0, 255), std::clamp(static_cast<int>(c.green() * f), 0, 255),
                  std::clamp(static_cast<int>(c.blue() * f), 0, 255), alpha);
}

// Alpha is given as a fraction; 0.28, the cloak's value, gives 71 of 255.
QColor with_alpha(QColor c, float alpha) {
    c.setAlpha(std::clamp(static_cast<int>(alpha * 255.0f), 0, 255));
    return c;
}

// Degrees about y for a heading: north faces -z, east +x.
float heading_angle(int heading) { return (heading >= 1 && heading <= 4) ? -90.0f * static_cast<float>(heading - 1) : 0.0f; }

// Takes the shorter way round: going from 0 to -270 gives d = -270 + 360 = 90, so the unit turns
// by +90 degrees, which is the same heading as -270.
float lerp_angle(float a, float b, float t) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return a + d * t;
}

// The rotation is applied after the translation in the matrix, so shapes turn about their own
// origin and are then placed at p; an angle of 0 skips the rotation.
QMatrix4x4 at(QVector3D p, float angle = 0.0f) {
    QMatrix4x4 m;
    m.translate(p);
    if (angle != 0.0f) m.rotate(angle, 0, 1, 0);
    return m;
}

// Progress through the click being played: (0, 1], 1 at a whole click.
float progress(double time, int click) {
    // Click 0 is the starting layout and is always shown whole; at time 2.5 in click 3 this gives
    // 2.5 - 2 = 0.5.
    if (click == 0) return 1.0f;
    return static_cast<float>(std::clamp(time - (click - 1), 0.0, 1.0));
}

// Fixed colours of the arena pieces; slot colours come from slot_colour instead.
const QColor kWall(112, 114, 128);
const QColor kBlock(150, 118, 78);
const QColor kFlagCloth(236, 200, 40);
const QColor kMemorialCloth(196, 26, 30);
const QColor kPole(90, 90, 96);
const QColor kMine(58, 58, 62);
const QColor kMineLamp(200, 40, 20);
const QColor kNodeBase(70, 60, 90);
const QColor kNodeMark(255, 85, 255);

}  // namespace

// ------------------------------------------------------------------ mesh

void Mesh::triangle(const QMatrix4x4& m, QVector3D a, QVector3D b, QVector3D c, QColor col, bool lit) {
    // Points are moved to world space before the normal is taken, so the normal follows the
    // transformed triangle. An unlit triangle keeps a zero normal, and u and v are world x and z
    // divided by the arena size, so the floor picture spans 0..1 across the arena.
    const QVector3D pa = m.map(a), pb = m.map(b), pc = m.map(c);
    QVector3D n(0, 0, 0);
    if (lit) n = QVector3D::normal(pa, pb, pc);
    for (const QVector3D& p : {pa, pb, pc})
        vertices.push_back({p.x(), p.y(), p.z(), n.x(), n.y(), n.z(), static_cast<uint8_t>(col.red()),
                            static_cast<uint8_t>(col.green()), static_cast<uint8_t>(col.blue()),
                            static_cast<uint8_t>(col.alpha()), p.x() / kArenaW, p.z() / kArenaH});
}

// Splits a-b-c-d into a-b-c and a-c-d, so the four points must be given in order around the quad.
void Mesh::quad(const QMatrix4x4& m, QVector3D a, QVector3D b, QVector3D c, QVector3D d, QColor col, bool lit) {
    triangle(m, a, b, c, col, lit);
    triangle(m, a, c, d, col, lit);
}

void Mesh::box(const QMatrix4x4& m, QVector3D s, QColor c, bool lit) {
    // x and z are half sizes, so the box is centred on the origin in x and z but stands on y = 0
    // up to the full height h.
    const float x = s.x() / 2, z = s.z() / 2, h = s.y();
    const QVector3D p[8] = {{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z},
                            {-x, h, -z}, {x, h, -z}, {x, h, z}, {-x, h, z}};
    // Counter-clockwise seen from outside, so the normals point out.
    quad(m, p[4], p[7], p[6], p[5], c, lit);  // top
    quad(m, p[0], p[1], p[2], p[3], c, lit);  // bottom
    quad(m, p[3], p[2], p[6], p[7], c, lit);  // south
    quad(m, p[1], p[0], p[4], p[5], c, lit);  // north
    quad(m, p[2], p[1], p[5], p[6], c, lit);  // east
    quad(m, p[0], p[3], p[7], p[4], c, lit);  // west
}

// Eight slices around y. Each slice's upper face is p0-p1-top and its lower face p1-p0-bottom, in
// reverse order, so both halves face outward; the tips lie at +h and -h.
void Mesh::diamond(const QMatrix4x4& m, float r, float h, QColor c, bool lit) {
    const QVector3D top(0, h, 0), bottom(0, -h, 0);
    for (int i = 0; i < 8; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / 8, a1 = 2 * kPi * static_cast<float>(i + 1) / 8;
        const QVector3D p0(r * std::cos(a0), 0, -r * std::sin(a0)), p1(r * std::cos(a1), 0, -r * std::sin(a1));
        triangle(m, p0, p1, top, c, lit);
        triangle(m, p1, p0, bottom, c, lit);
    }
}

// Points go by ring, from the top pole (th = 0) to the bottom pole (th = pi), and by segment
// around y; the sphere is always lit.
void Mesh::sphere(const QMatrix4x4& m, float r, QColor c, int rings, int segments) {
    auto point = [&](int ring, int seg) {
        const float th = kPi * static_cast<float>(ring) / static_cast<float>(rings);
        const float ph = 2 * kPi * static_cast<float>(seg) / static_cast<float>(segments);
        return QVector3D(r * std::sin(th) * std::cos(ph), r * std::cos(th), -r * std::sin(th) * std::sin(ph));
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const QVector3D a = point(i, j), b = point(i + 1, j), cc = point(i + 1, j + 1), d = point(i, j + 1);
            // On the first ring a and d are both the top pole, so that triangle would have no area
            // and is left out.
            if (i != 0) triangle(m, a, b, d, c, true);
            // On the last ring b and cc are both the bottom pole, so this triangle is left out for
            // the same reason.
            if (i != rings - 1) triangle(m, d, b, cc, c, true);
        }
}

// A flat band between the two radii made of one unlit quad per segment, so it shows in its exact
// colour.
void Mesh::ring(const QMatrix4x4& m, float inner, float outer, QColor c, int segments) {
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const QVector3D i0(inner * std::cos(a0), 0, -inner * std::sin(a0)), i1(inner * std::cos(a1), 0, -inner * std::sin(a1));
        const QVector3D o0(outer * std::cos(a0), 0, -outer * std::sin(a0)), o1(outer * std::cos(a1), 0, -outer * std::sin(a1));
        quad(m, i0, o0, o1, i1, c, false);
    }
}

// ------------------------------------------------------------------ scene

QColor slot_colour(int slot) {
    // One colour per slot, 1 to kMaxUnits, in slot order.
    static const QColor kColours[kMaxUnits] = {
        {235, 45, 45},  {45, 105, 245}, {45, 205, 70},  {245, 225, 45},  {225, 60, 225},
        {45, 225, 225}, {250, 145, 25}, {250, 250, 250}, {150, 80, 240}, {165, 105, 55},
    };
    // Any slot outside 1..kMaxUnits is drawn grey.
    return (slot >= 1 && slot <= kMaxUnits) ? kColours[slot - 1] : QColor(128, 128, 128);
}

Scene::Scene(const BattleScript& script) : script_(script) {}

// Clamps the index, so frame(-1), used as "the previous frame" at click 0, is frame 0, and an
// index past the end gives the last frame. Every caller first checks that frames is not empty.
const ScriptFrame& Scene::frame(int index) const {
    const int last = static_cast<int>(script_.frames.size()) - 1;
    return script_.frames[static_cast<size_t>(std::clamp(index, 0, std::max(last, 0)))];
}

int Scene::click_at(double time) {
    // Times within 1e-9 above a whole click still count as that click: 2.0 gives 2, 2.5 gives 3,
    // and 0 or less gives 0.
    if (time <= 0) return 0;
    return static_cast<int>(std::ceil(time - 1e-9));
}

UnitPose Scene::pose(int slot, double time) const {
    UnitPose p;
    // The default pose is invisible; it is returned for an empty script or a slot outside
    // 1..kMaxUnits.
    if (script_.frames.empty() || slot < 1 || slot > kMaxUnits) return p;
    // Past the end of the script the last click stays shown, at full progress.
    const int n = std::min(click_at(time), static_cast<int>(script_.clicks()));
    const float t = progress(time, n);
    const ScriptUnit& cur = frame(n).units[static_cast<size_t>(slot - 1)];
    const ScriptUnit& prev = frame(n - 1).units[static_cast<size_t>(slot - 1)];
    // A slot that takes no part in this frame is not drawn.
    if (!cur.active) return p;

    p.visible = cur.alive;
    // A unit that died in this click stays visible until the earliest Death or SelfDestruct record
    // for its slot. With no such record, died stays 1 and the unit is seen for the whole click.
    if (!cur.alive && prev.alive && n > 0) {
        // Seen until the moment it died in this click.
        float died = 1.0f;
        for (const ScriptEvent& e : frame(n).events)
            if (e.slot == slot && (e.kind == ScriptEventKind::Death || e.kind == ScriptEventKind::SelfDestruct))
                died = std::min(died, e.phase);
        p.visible = t < died;
    }
    const QVector3D a = cell_centre(prev.x, prev.y), b = cell_centre(cur.x, cur.y);
    // A step of one cell glides; anything longer (a broken file) jumps.
    if (n == 0 || (a - b).length() > 1.5f)
        p.position = t < 0.5f && n > 0 ? a : b;
    else
        p.position = a + (b - a) * t;
    // Click 0 has no previous heading to turn from, so it uses the current one directly.
    p.angle = n == 0 ? heading_angle(cur.heading) : lerp_angle(heading_angle(prev.heading), heading_angle(cur.heading), t);
    // Shield, cloak and queen switch at half the click instead of blending.
    const ScriptUnit& now = t < 0.5f ? prev : cur;
    p.shield = now.shield;
    p.cloak = now.cloak;
    p.queen = now.queen;
    return p;
}

// The floor quad's points run so that its normal points up (+y). Cells are taken from the first
// frame only, since walls and blocks stay fixed.
void Scene::build_static(Mesh& opaque, Mesh& floor) const {
    // The floor: one picture over the whole arena, its cells 1 x 1.
    const QMatrix4x4 id;
    floor.quad(id, {0, 0, 0}, {0, 0, float(kArenaH)}, {float(kArenaW), 0, float(kArenaH)}, {float(kArenaW), 0, 0},
               QColor(255, 255, 255), true);
    if (script_.frames.empty()) return;
    const ArenaCells& cells = script_.frames.front().cells;
    for (int y = 0; y < kArenaH; ++y)
        for (int x = 0; x < kArenaW; ++x) {
            const ArenaThing t = cell_at(cells, x, y);
            // Walls and blocks never change; flags and mines on them are the
            // moving part, so a wall cell with a flag keeps its wall look here.
            const QVector3D c = cell_centre(x, y);
            // The outermost cells of the arena, which is the wall ring.
            const bool ring = x == 0 || y == 0 || x == kArenaW - 1 || y == kArenaH - 1;
            if (t == ArenaThing::Wall) {
                opaque.box(at(c), {1.0f, 0.9f, 1.0f}, kWall);
                opaque.box(at(c + QVector3D(0, 0.9f, 0)), {0.8f, 0.1f, 0.8f}, shade(kWall, 1.15f));
            } else if (t == ArenaThing::Block) {
                opaque.box(at(c), {0.96f, 0.7f, 0.96f}, kBlock);
                opaque.box(at(c + QVector3D(0, 0.7f, 0)), {0.7f, 0.08f, 0.7f}, shade(kBlock, 1.2f));
            } else if (ring && (t == ArenaThing::Flag || t == ArenaThing::Mine)) {
                opaque.box(at(c), {1.0f, 0.3f, 1.0f}, kWall);
            }
        }
    // The node cell is the centre of a platform 2.9 wide, so it covers the 3 x 3 cells around it.
    if (script_.node_on) {
        // The strategy node: a low 3 x 3 platform with its centre marked.
        const QVector3D c = cell_centre(script_.node_x, script_.node_y);
        opaque.box(at(c), {2.9f, 0.04f, 2.9f}, kNodeBase);
        opaque.ring(at(c + QVector3D(0, 0.05f, 0)), 0.5f, 0.62f, kNodeMark);
        opaque.ring(at(c + QVector3D(0, 0.05f, 0)), 1.25f, 1.38f, shade(kNodeMark, 0.7f));
    }
}

// A cloaked robot goes into the see-through mesh at alpha 0.28, while a visible one is drawn
// solid. Its shield is always see-through, whatever the cloak.
void Scene::add_robot(Mesh& opaque, Mesh& clear, int slot, const UnitPose& p) const {
    const QColor colour = slot_colour(slot);
    const float alpha = p.cloak ? 0.28f : 1.0f;
    Mesh& m = p.cloak ? clear : opaque;
    // Part offsets are in the robot's own frame; it is turned and then scaled, so -z is its front
    // at any heading.
    QMatrix4x4 base = at(p.position, p.angle);
    base.scale(1.35f);  // a little larger than its cell, to be seen from afar
    auto part = [&](QVector3D offset, QVector3D size, QColor c) {
        QMatrix4x4 t = base;
        t.translate(offset);
        m.box(t, size, with_alpha(c, alpha));
    };
    part({-0.29f, 0.0f, 0.0f}, {0.18f, 0.22f, 0.78f}, QColor(40, 40, 44));   // treads
    part({0.29f, 0.0f, 0.0f}, {0.18f, 0.22f, 0.78f}, QColor(40, 40, 44));
    part({0.0f, 0.14f, 0.02f}, {0.5f, 0.34f, 0.6f}, shade(colour, 0.78f));   // body
    part({0.0f, 0.48f, 0.04f}, {0.34f, 0.2f, 0.34f}, QColor(176, 176, 186)); // head
    part({0.0f, 0.54f, -0.3f}, {0.08f, 0.08f, 0.36f}, QColor(60, 60, 66));   // gun, to the front
    // The beacon: unlit, in the slot's own colour.
    QMatrix4x4 beacon = base;
    beacon.translate(0.0f, 0.68f, 0.04f);
    m.box(beacon, {0.18f, 0.12f, 0.18f}, with_alpha(colour, alpha), false);
    if (p.queen) {
        QMatrix4x4 crown = base;
        crown.translate(0.0f, 0.98f, 0.04f);
        m.diamond(crown, 0.2f, 0.14f, with_alpha(QColor(240, 190, 40), alpha));
    }
    if (p.shield) {
        QMatrix4x4 s = base;
        s.translate(0.0f, 0.42f, 0.0f);
        clear.sphere(s, 0.62f, QColor(110, 180, 255, 70), 8, 14);
    }
}

// Draws what changes at one moment; `effects` false leaves out only the event flashes at the end.
void Scene::build_moment(double time, Mesh& opaque, Mesh& clear, bool effects) const {
    if (script_.frames.empty()) return;
    const int n = std::min(click_at(time), static_cast<int>(script_.clicks()));
    const float t = progress(time, n);
    const ScriptFrame& cur = frame(n);
    const ScriptFrame& prev = frame(n - 1);

    // Flags and mines: a cell changes at the moment of the record that
    // changed it (a flag taken, a mine laid or set off, a death).
    auto changed_at = [&](int x, int y) {
        for (const ScriptEvent& e : cur.events)
            if (e.x == x && e.y == y &&
                (e.kind == ScriptEventKind::FlagTaken || e.kind == ScriptEventKind::MineGone ||
                 e.kind == ScriptEventKind::MineLaid || e.kind == ScriptEventKind::Death))
                return e.phase;
        return 0.5f;
    };
    for (int y = 0; y < kArenaH; ++y)
        for (int x = 0; x < kArenaW; ++x) {
            ArenaThing th = cell_at(cur.cells, x, y);
            // Until that phase is reached the previous frame's thing is drawn. At a whole click (t
            // = 1) the current frame always wins.
            if (n > 0 && t < 1.0f && th != cell_at(prev.cells, x, y) && t < changed_at(x, y))
                th = cell_at(prev.cells, x, y);
            const QVector3D c = cell_centre(x, y);
            const bool ring = x == 0 || y == 0 || x == kArenaW - 1 || y == kArenaH - 1;
            // Matches the 0.3 wall stub that build_static puts under ring cells with a flag or
            // mine.
            const QVector3D lift(0, ring ? 0.3f : 0.0f, 0);
            if (th == ArenaThing::Flag || th == ArenaThing::Memorial) {
                const QColor cloth = th == ArenaThing::Flag ? kFlagCloth : kMemorialCloth;
                opaque.box(at(c + lift + QVector3D(-0.22f, 0, 0)), {0.07f, 1.15f, 0.07f}, kPole);
                opaque.box(at(c + lift + QVector3D(0.06f, 0.75f, 0)), {0.56f, 0.38f, 0.05f}, cloth);
                if (th == ArenaThing::Memorial)
                    opaque.box(at(c + lift), {0.5f, 0.12f, 0.5f}, QColor(150, 150, 150));
            } else if (th == ArenaThing::Mine) {
                opaque.box(at(c + lift), {0.56f, 0.1f, 0.56f}, kMine);
                opaque.box(at(c + lift + QVector3D(0, 0.1f, 0)), {0.14f, 0.07f, 0.14f}, kMineLamp);
            }
        }

    for (int slot = 1; slot <= kMaxUnits; ++slot) {
        const UnitPose p = pose(slot, time);
        if (p.visible) add_robot(opaque, clear, slot, p);
    }

    // Missiles and grenades along the cells they passed in this click.
    auto along = [&](const ScriptProjectile& pr, float& hop) -> std::optional<QVector3D> {
        hop = 0;
        if (pr.path.size() < 2) {
            if (pr.live && n > 0) return cell_centre(pr.x, pr.y);
            return std::nullopt;
        }
        const float steps = static_cast<float>(pr.path.size() - 1);
        const float s = t * steps;
        // Example with a path of 3 cells: at t = 0.75, s = 1.5, i = 1 and f = 0.5, half way from
        // cell 1 to cell 2. At t = 1, s = 2, i is held at 1 and f = 1, which is the last cell.
        const size_t i = std::min(static_cast<size_t>(s), pr.path.size() - 2);
        const float f = s - static_cast<float>(i);
        // A projectile that bursts this click is gone at the whole click.
        if (pr.burst && t >= 1.0f) return std::nullopt;
        hop = f;
        const QVector3D a = cell_centre(pr.path[i].first, pr.path[i].second);
        const QVector3D b = cell_centre(pr.path[i + 1].first, pr.path[i + 1].second);
        return a + (b - a) * f;
    };
    // Each slot has its own missile and grenade, both looked up by the same index k.
    for (int k = 0; k < kMaxUnits; ++k) {
        float hop = 0;
        const ScriptProjectile& m = cur.missiles[static_cast<size_t>(k)];
        if (auto pos = along(m, hop)) {
            const QMatrix4x4 mm = at(*pos + QVector3D(0, 0.45f, 0), heading_angle(m.heading));
            opaque.box(mm, {0.16f, 0.16f, 0.7f}, QColor(215, 215, 225));
            QMatrix4x4 tail = mm;
            tail.translate(0, 0.08f, 0.45f);
            clear.diamond(tail, 0.18f, 0.14f, QColor(255, 170, 40, 220), false);
        }
        const ScriptProjectile& g = cur.grenades[static_cast<size_t>(k)];
        if (auto pos = along(g, hop)) {
            // The grenade arcs on every hop: it is 0.35 high at each cell and 1.25 high half way
            // between two cells.
            const float arc = 0.35f + 0.9f * std::sin(kPi * hop);
            opaque.sphere(at(*pos + QVector3D(0, arc, 0)), 0.2f, QColor(70, 110, 50), 4, 8);
        }
    }

    // Flashes of this click's events, each fading over half a click.
    if (n == 0 || !effects) return;
    for (size_t i = 0; i < cur.events.size(); ++i) {
        const ScriptEvent& e = cur.events[i];
        // A flash lasts from its record's phase until half a click later; with phase 0.2 and t =
        // 0.45, age = 0.5 and fade = 0.5.
        const float age = (t - e.phase) / 0.5f;
        if (age < 0.0f || age >= 1.0f) continue;
        const float fade = 1.0f - age;
        const QVector3D c = cell_centre(e.x, e.y);
        switch (e.kind) {
            case ScriptEventKind::Shot: {
                // The muzzle flash points the way its shooter faces at this moment.
                const UnitPose p = pose(e.slot, time);
                QMatrix4x4 m = at(c, p.angle);
                m.translate(0, 0.58f, -0.6f);
                clear.diamond(m, 0.18f * fade + 0.05f, 0.12f, QColor(255, 240, 120, int(230 * fade)), false);
                // The tracer runs to the hit that follows the shot, if any.
                float reach = 5.0f;
                for (size_t j = i + 1; j < cur.events.size() && j < i + 3; ++j)
                    if (cur.events[j].kind == ScriptEventKind::SmallExplosion)
                        reach = (cell_centre(cur.events[j].x, cur.events[j].y) - c).length();
                QMatrix4x4 tr = at(c, p.angle);
                // The box is centred in z, so moving it by -0.5 - reach / 2 makes it run from 0.5
                // to 0.5 + reach in front of the muzzle.
                tr.translate(0, 0.55f, -0.5f - reach / 2);
                clear.box(tr, {0.05f, 0.05f, reach}, QColor(255, 250, 170, int(200 * fade)), false);
                break;
            }
            case ScriptEventKind::SmallExplosion:
                // Explosion spheres grow with age while their alpha falls with fade.
                clear.sphere(at(c + QVector3D(0, 0.4f, 0)), 0.2f + 0.4f * age, QColor(255, 150, 40, int(220 * fade)));
                break;
            case ScriptEventKind::LargeExplosion:
            case ScriptEventKind::Backfire:
                clear.sphere(at(c + QVector3D(0, 0.3f, 0)), 0.4f + 1.2f * age, QColor(255, 110, 30, int(210 * fade)), 7, 14);
                clear.sphere(at(c + QVector3D(0, 0.3f, 0)), 0.2f + 0.6f * age, QColor(255, 230, 120, int(230 * fade)));
                break;
            case ScriptEventKind::SelfDestruct:
                clear.sphere(at(c + QVector3D(0, 0.3f, 0)), 0.5f + 1.6f * age, QColor(255, 255, 220, int(230 * fade)), 7, 14);
                break;
            case ScriptEventKind::Discharge:
                clear.box(at(c + QVector3D(0, 0.05f, 0)), {1.0f + 2.0f * age, 0.5f * fade + 0.1f, 1.0f + 2.0f * age},
                          QColor(120, 220, 255, int(150 * fade)), false);
                break;
            case ScriptEventKind::Scan:
                clear.ring(at(c + QVector3D(0, 0.08f, 0)), 0.3f + 2.0f * age, 0.42f + 2.0f * age,
                           QColor(90, 255, 120, int(160 * fade)));
                break;
            case ScriptEventKind::DataLink:
                clear.box(at(c), {0.12f, 2.5f * fade + 0.5f, 0.12f}, QColor(200, 90, 255, int(200 * fade)), false);
                break;
            case ScriptEventKind::Overheat:
                clear.sphere(at(c + QVector3D(0, 0.4f, 0)), 0.55f, QColor(255, 40, 20, int(140 * fade)));
                break;
            case ScriptEventKind::Death:
                clear.sphere(at(c + QVector3D(0, 0.4f, 0)), 0.3f + 1.0f * age, QColor(255, 80, 40, int(220 * fade)), 7, 14);
                break;
            case ScriptEventKind::Repairs:
                clear.diamond(at(c + QVector3D(0, 0.9f + 0.4f * age, 0)), 0.12f, 0.12f, QColor(120, 255, 120, int(220 * fade)), false);
                break;
            case ScriptEventKind::Queen:
                clear.ring(at(c + QVector3D(0, 1.0f, 0)), 0.3f + age, 0.4f + age, QColor(255, 200, 40, int(200 * fade)));
                break;
            default: break;
        }
    }
}

// One line per slot that is active in the frame shown, in slot order.
std::vector<Scene::Status> Scene::status(double time) const {
    std::vector<Status> out;
    if (script_.frames.empty()) return out;
    const int n = std::min(click_at(time), static_cast<int>(script_.clicks()));
    // The figures follow the status records: a click's values count once it is played.
    const double whole = std::floor(time + 1e-9);
    const ScriptFrame& f = frame(static_cast<int>(std::min<double>(whole, n)));
    // Once the timeline reaches its last click, the script's final scores replace the scores in
    // the frames, if the script has them.
    const bool final = script_.final_scores && time >= script_.clicks();
    for (int k = 0; k < kMaxUnits; ++k) {
        const ScriptUnit& u = f.units[static_cast<size_t>(k)];
        if (!u.active) continue;
        const int32_t score = final ? (*script_.final_scores)[static_cast<size_t>(k)] : u.score;
        out.push_back({k + 1, unit_label(k + 1), u.alive, score, u.damage, u.fuel, u.ammo, u.heat});
    }
    return out;
}

QString Scene::unit_label(int slot) const {
    if (slot < 1 || slot > kMaxUnits) return {};
    std::string label = script_.names[static_cast<size_t>(slot - 1)];
    // "01 hunter.ai": the list number, then the file name without its extension.
    const size_t dot = label.rfind('.');
    // Cuts an extension of up to three characters after the last dot: "01 hunter.ai" has its dot
    // at 9 and a size of 12, so 9 + 4 >= 12 and the label becomes "01 hunter".
    if (dot != std::string::npos && dot + 4 >= label.size()) label.resize(dot);
    // An empty name falls back to the slot number with two digits, such as "03" or "10".
    if (label.empty()) label = (slot < 10 ? "0" : "") + std::to_string(slot);
    return QString::fromStdString(cp1252_to_utf8(label));
}

}  // namespace zentak::viewer
