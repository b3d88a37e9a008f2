/*
 * Draws a Scene at time_ through OpenGL, then paints unit names and a status table over it with
 * QPainter. Geometry that does not change with time (the floor and static meshes) is uploaded only
 * when static_dirty_ is set by set_scene or initializeGL. The moment and see-through meshes are
 * rebuilt and re-uploaded on every frame. paintGL and render_frame share paint_frame, so a grab
 * matches the screen. The camera is camera_ as changed by the mouse and wheel, or, while a unit is
 * followed, one placed behind that unit.
 */
#include "viewer3d/arena_view.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLPaintDevice>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace zentak::viewer {

namespace {

// The light factor runs from 0.42 when facing away from u_light to 0.95 when facing it; colour
// alpha passes through unlit.
const char* const kVertexShader = R"(
attribute vec3 a_pos;
attribute vec3 a_normal;
attribute vec4 a_colour;
attribute vec2 a_uv;
uniform mat4 u_mvp;
uniform vec3 u_light;
varying vec4 v_colour;
varying vec2 v_uv;
void main() {
    float lit = 1.0;
    // A zero normal marks parts drawn in their exact colour (the beacons).
    if (dot(a_normal, a_normal) > 0.01)
        lit = 0.42 + 0.53 * max(dot(normalize(a_normal), u_light), 0.0);
    v_colour = vec4(a_colour.rgb * lit, a_colour.a);
    v_uv = a_uv;
    gl_Position = u_mvp * vec4(a_pos, 1.0);
}
)";

// Two programs: the floor samples its picture, everything else only
// passes its colour on (software renderers pay for every texture read).
const char* const kFragmentShader = R"(
varying vec4 v_colour;
varying vec2 v_uv;
void main() {
    gl_FragColor = v_colour;
}
)";

const char* const kFloorFragmentShader = R"(
varying vec4 v_colour;
varying vec2 v_uv;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = vec4(v_colour.rgb * texture2D(u_texture, v_uv).rgb, v_colour.a);
}
)";

// GLSL ES 1.00 has no default float precision in fragment shaders, so ES fragments get one;
// desktop GL uses GLSL 1.20 with no precision line.
QString shader_source(const char* body, bool es, bool fragment) {
    QString head = es ? QStringLiteral("#version 100\n") : QStringLiteral("#version 120\n");
    if (es && fragment) head += QStringLiteral("precision mediump float;\n");
    return head + QString::fromLatin1(body);
}

}  // namespace

ArenaView::ArenaView() : QOpenGLWindow(QOpenGLWindow::NoPartialUpdate) {}

// Without initializeGL there is no context and nothing to free; with it, the buffers and texture
// must be released while their context is current.
ArenaView::~ArenaView() {
    if (!gl_ready_) return;
    makeCurrent();
    floor_texture_.reset();
    static_buffer_.destroy();
    floor_buffer_.destroy();
    moment_buffer_.destroy();
    clear_buffer_.destroy();
    doneCurrent();
}

// The scene is only pointed to, not owned. The re-upload waits for the next paint, where the
// context is current.
void ArenaView::set_scene(const Scene* scene, const QImage& floor_picture) {
    scene_ = scene;
    floor_picture_ = floor_picture;
    static_dirty_ = true;
    update();
}

void ArenaView::set_time(double time) {
    time_ = time;
    update();
}

// Out-of-range slots are clamped: -3 gives the free camera, and a slot above kMaxUnits follows
// slot kMaxUnits.
void ArenaView::set_follow(int slot) {
    follow_ = std::clamp(slot, 0, kMaxUnits);
    update();
}

void ArenaView::set_options(const SceneOptions& o) {
    options_ = o;
    update();
}

void ArenaView::reset_camera() {
    camera_ = Camera{};
    update();
}

Camera ArenaView::effective_camera() const {
    if (follow_ == 0 || !scene_) return camera_;
    const UnitPose p = scene_->pose(follow_, time_);
    // Slots are 1-based, hence follow_ - 1. A unit inactive in the first frame leaves the free
    // camera in place.
    if (!scene_->script().frames.empty() && !scene_->script().frames.front().units[size_t(follow_ - 1)].active)
        return camera_;
    // Behind the unit, looking the way it faces; the wheel still zooms.
    Camera c;
    c.target = p.position + QVector3D(0, 0.6f, 0);
    c.yaw = p.angle;
    c.pitch = 28.0f;
    // Example: the default distance 45 gives 11.25; the 3..20 clamp keeps wheel zoom from going
    // past either end.
    c.distance = std::clamp(camera_.distance / 4.0f, 3.0f, 20.0f);
    return c;
}

QMatrix4x4 ArenaView::view_projection() const {
    const Camera c = effective_camera();
    const float yaw = c.yaw * 3.14159265f / 180.0f, pitch = c.pitch * 3.14159265f / 180.0f;
    // Spherical offset from the target: with the default yaw 0, pitch 60 and distance 45, the eye
    // sits 22.5 along +z and about 39 above the target.
    const QVector3D eye = c.target + c.distance * QVector3D(std::cos(pitch) * std::sin(yaw), std::sin(pitch),
                                                            std::cos(pitch) * std::cos(yaw));
    QMatrix4x4 projection, view;
    // A zero height would divide by zero, so aspect falls back to 1.
    const float aspect = height() > 0 ? static_cast<float>(width()) / static_cast<float>(height()) : 1.0f;
    projection.perspective(45.0f, aspect, 0.3f, 400.0f);
    view.lookAt(eye, c.target, QVector3D(0, 1, 0));
    return projection * view;
}

void ArenaView::initializeGL() {
    initializeOpenGLFunctions();
    const bool es = QOpenGLContext::currentContext()->isOpenGLES();
    // Both programs get the same attribute locations before linking, so draw() can feed indices
    // 0..3 whichever program is bound.
    for (auto [program, fragment] : {std::pair{&program_, kFragmentShader}, std::pair{&floor_program_, kFloorFragmentShader}}) {
        program->addShaderFromSourceCode(QOpenGLShader::Vertex, shader_source(kVertexShader, es, false));
        program->addShaderFromSourceCode(QOpenGLShader::Fragment, shader_source(fragment, es, true));
        program->bindAttributeLocation("a_pos", 0);
        program->bindAttributeLocation("a_normal", 1);
        program->bindAttributeLocation("a_colour", 2);
        program->bindAttributeLocation("a_uv", 3);
        program->link();
    }
    for (QOpenGLBuffer* b : {&static_buffer_, &floor_buffer_, &moment_buffer_, &clear_buffer_}) b->create();
    moment_buffer_.setUsagePattern(QOpenGLBuffer::StreamDraw);
    clear_buffer_.setUsagePattern(QOpenGLBuffer::StreamDraw);
    gl_ready_ = true;
    // The first paint uploads the static meshes, since set_scene may have run before these buffers
    // existed.
    static_dirty_ = true;
}

// paint_frame sets the viewport from the current size on every frame, so a resize needs nothing
// here.
void ArenaView::resizeGL(int, int) {}

void ArenaView::upload_static() {
    Mesh opaque, floor;
    // With no scene, both meshes stay empty: zero bytes are allocated, and the zero counts make
    // draw() return early.
    if (scene_) scene_->build_static(opaque, floor);
    static_buffer_.bind();
    static_buffer_.allocate(opaque.vertices.data(), static_cast<int>(opaque.vertices.size() * sizeof(Vertex)));
    floor_buffer_.bind();
    floor_buffer_.allocate(floor.vertices.data(), static_cast<int>(floor.vertices.size() * sizeof(Vertex)));
    static_count_ = static_cast<int>(opaque.vertices.size());
    floor_count_ = static_cast<int>(floor.vertices.size());
    floor_texture_.reset();
    if (!floor_picture_.isNull()) {
        // QOpenGLTexture builds mipmaps from the image by default, which the mipmapped
        // minification filter relies on.
        floor_texture_ = std::make_unique<QOpenGLTexture>(floor_picture_.mirrored(false, false));
        floor_texture_->setMinificationFilter(QOpenGLTexture::LinearMipMapNearest);
        floor_texture_->setMagnificationFilter(QOpenGLTexture::Linear);
        floor_texture_->setWrapMode(QOpenGLTexture::ClampToEdge);
    }
    static_dirty_ = false;
}

void ArenaView::draw(QOpenGLBuffer& buffer, int count) {
    if (count == 0) return;
    buffer.bind();
    const int stride = sizeof(Vertex);
    for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, nx)));
    // Colour is four bytes per vertex, normalized so that 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glDrawArrays(GL_TRIANGLES, 0, count);
    buffer.release();
}

void ArenaView::paintGL() { paint_frame(); }

QImage ArenaView::render_frame() {
    if (!isValid() || width() <= 0 || height() <= 0) return {};
    makeCurrent();
    // The FBO is sized in device pixels, so the image matches what the window shows at high DPI,
    // and it carries its own depth buffer for the depth test.
    QOpenGLFramebufferObject fbo(size() * devicePixelRatio(), QOpenGLFramebufferObject::CombinedDepthStencil);
    fbo.bind();
    paint_frame();
    fbo.release();
    QImage image = fbo.toImage();
    doneCurrent();
    return image;
}

void ArenaView::paint_frame() {
    // Counted even when there is no scene and only the background is cleared.
    ++frames_;
    const qreal dpr = devicePixelRatio();
    glViewport(0, 0, static_cast<GLsizei>(width() * dpr), static_cast<GLsizei>(height() * dpr));
    glClearColor(0.05f, 0.06f, 0.09f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!scene_ || !program_.isLinked() || !floor_program_.isLinked()) return;
    if (static_dirty_) upload_static();

    moment_.clear();
    clear_.clear();
    // Both lists are emptied first, so build_moment adds only this moment's triangles.
    scene_->build_moment(time_, moment_, clear_, options_.effects);

    const QMatrix4x4 vp = view_projection();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    const QVector3D light = QVector3D(0.35f, 1.0f, 0.55f).normalized();
    // Without a texture the floor uses the plain program, since the floor program would sample an
    // unbound texture.
    QOpenGLShaderProgram& floor = floor_texture_ ? floor_program_ : program_;
    floor.bind();
    floor.setUniformValue("u_mvp", vp);
    floor.setUniformValue("u_light", light);
    if (floor_texture_) {
        floor.setUniformValue("u_texture", 0);
        floor_texture_->bind(0);
    }
    draw(floor_buffer_, floor_count_);
    if (floor_texture_) floor_texture_->release(0);
    program_.bind();
    program_.setUniformValue("u_mvp", vp);
    program_.setUniformValue("u_light", light);
    draw(static_buffer_, static_count_);
    moment_buffer_.bind();
    // Reallocated every frame, because the triangle count changes with time.
    moment_buffer_.allocate(moment_.vertices.data(), static_cast<int>(moment_.vertices.size() * sizeof(Vertex)));
    draw(moment_buffer_, static_cast<int>(moment_.vertices.size()));

    // See-through things last, without writing depth.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is still tested, so opaque parts hide see-through ones, but it is not written, so
    // see-through parts never hide each other.
    glDepthMask(GL_FALSE);
    clear_buffer_.bind();
    clear_buffer_.allocate(clear_.vertices.data(), static_cast<int>(clear_.vertices.size() * sizeof(Vertex)));
    draw(clear_buffer_, static_cast<int>(clear_.vertices.size()));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // The depth test and vertex attributes are turned off before QPainter draws the labels over
    // the frame.
    glDisable(GL_DEPTH_TEST);
    for (GLuint a = 0; a < 4; ++a) glDisableVertexAttribArray(a);
    program_.release();

    paint_labels(vp);
}

void ArenaView::paint_labels(const QMatrix4x4& vp) {
    if (!options_.names && !options_.overlay) return;
    // Painted into whatever frame buffer is bound: the window's or a grab's.
    QOpenGLPaintDevice device(size() * devicePixelRatio());
    device.setDevicePixelRatio(devicePixelRatio());
    QPainter p(&device);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont base = QGuiApplication::font();
    if (options_.names) {
        QFont f = base;
        f.setBold(true);
        p.setFont(f);
        const QFontMetrics fm(f);
        for (int slot = 1; slot <= kMaxUnits; ++slot) {
            const UnitPose pose = scene_->pose(slot, time_);
            if (!pose.visible) continue;
            const QVector4D clip = vp * QVector4D(pose.position + QVector3D(0, 1.25f, 0), 1.0f);
            // A w near or below zero means the point is at or behind the eye, where the divide
            // would flip or blow up.
            if (clip.w() <= 0.01f) continue;
            const float sx = (clip.x() / clip.w() * 0.5f + 0.5f) * static_cast<float>(width());
            // Normalized coordinates become pixels with y flipped: x/w = 0 lands at width/2, and
            // y/w = 1 lands at the top edge.
            const float sy = (0.5f - clip.y() / clip.w() * 0.5f) * static_cast<float>(height());
            const QString text = scene_->unit_label(slot);
            QRect box = fm.boundingRect(text).adjusted(-4, -1, 4, 1);
            box.moveCenter(QPoint(static_cast<int>(sx), static_cast<int>(sy)));
            p.fillRect(box, QColor(0, 0, 0, 150));
            p.setPen(QColor(240, 240, 240));
            p.drawText(box, Qt::AlignCenter, text);
        }
    }
    if (options_.overlay) {
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPointSizeF(std::max(8.0, base.pointSizeF()));
        p.setFont(mono);
        const QFontMetrics fm(mono);
        const auto rows = scene_->status(time_);
        // Truncated to whole clicks.
        const int clicks = static_cast<int>(scene_->last_time());
        QStringList lines;
        lines << QStringLiteral("Click %1 of %2").arg(Scene::click_at(time_)).arg(clicks);
        // A negative field width left-aligns the name in 16 characters; positive widths
        // right-align the numbers, so the header and rows line up in the fixed font.
        lines << QStringLiteral("   %1 %2 %3 %4 %5 %6")
                     .arg(QStringLiteral("Vorkin"), -16)
                     .arg(QStringLiteral("Score"), 7)
                     .arg(QStringLiteral("Dam"), 4)
                     .arg(QStringLiteral("Fuel"), 6)
                     .arg(QStringLiteral("Ammo"), 5)
                     .arg(QStringLiteral("Heat"), 5);
        for (const auto& r : rows)
            lines << QStringLiteral("   %1 %2 %3 %4 %5 %6")
                         .arg(r.name.left(16), -16)
                         .arg(r.score, 7)
                         .arg(r.damage, 4)
                         .arg(r.fuel, 6)
                         .arg(r.ammo, 5)
                         .arg(r.alive ? QString::number(r.heat) : QStringLiteral("dead"), 5);
        if (scene_->script().final_scores && time_ >= scene_->last_time())
            lines << QStringLiteral("Final scores after the battle's bonuses");
        int w = 0;
        for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
        const int lh = fm.height();
        const QRect panel(8, 8, w + 16, lh * static_cast<int>(lines.size()) + 10);
        p.fillRect(panel, QColor(0, 0, 0, 165));
        for (int i = 0; i < lines.size(); ++i) {
            const int y = panel.top() + 5 + i * lh;
            const bool unit_row = i >= 2 && i - 2 < static_cast<int>(rows.size());
            if (unit_row) {
                const auto& r = rows[static_cast<size_t>(i - 2)];
                // A swatch a shade darker than the unit, so only beacons carry the exact colour.
                QColor sw = slot_colour(r.slot).darker(125);
                // The swatch fills the blank indent at the start of each row.
                p.fillRect(QRect(panel.left() + 8, y + 3, fm.horizontalAdvance(QStringLiteral("  ")) - 4, lh - 6), sw);
                p.setPen(r.alive ? QColor(235, 235, 235) : QColor(140, 140, 140));
            } else {
                p.setPen(QColor(255, 230, 140));
            }
            p.drawText(QPoint(panel.left() + 8, y + fm.ascent()), lines[i]);
        }
    }
}

void ArenaView::mousePressEvent(QMouseEvent* e) { last_mouse_ = e->position().toPoint(); }

void ArenaView::mouseMoveEvent(QMouseEvent* e) {
    const QPoint d = e->position().toPoint() - last_mouse_;
    last_mouse_ = e->position().toPoint();
    if (e->buttons() & Qt::LeftButton) {
        camera_.yaw -= static_cast<float>(d.x()) * 0.4f;
        // Pitch stays within 8..89 degrees, above the floor and short of straight down, where
        // lookAt's up vector would line up with the view.
        camera_.pitch = std::clamp(camera_.pitch + static_cast<float>(d.y()) * 0.3f, 8.0f, 89.0f);
    } else if (e->buttons() & (Qt::RightButton | Qt::MiddleButton)) {
        // Pan on the floor, in the camera's own left-right and forward.
        const float yaw = camera_.yaw * 3.14159265f / 180.0f;
        // ahead is the direction the camera looks with pitch ignored; right is perpendicular to it
        // on the floor.
        const QVector3D right(std::cos(yaw), 0, -std::sin(yaw)), ahead(-std::sin(yaw), 0, -std::cos(yaw));
        // Example: at distance 45, one pixel moves the target 0.075. Dragging right moves the
        // target left, so the floor follows the pointer.
        const float scale = camera_.distance / 600.0f;
        camera_.target += (-static_cast<float>(d.x()) * right + static_cast<float>(d.y()) * ahead) * scale;
        camera_.target.setX(std::clamp(camera_.target.x(), -10.0f, 55.0f));
        camera_.target.setZ(std::clamp(camera_.target.z(), -10.0f, 42.0f));
    }
    update();
}

// Keys go to whatever connects to key_pressed; the view handles none itself.
void ArenaView::keyPressEvent(QKeyEvent* e) { emit key_pressed(e); }

void ArenaView::wheelEvent(QWheelEvent* e) {
    // One wheel notch is 120 units of angleDelta. Each notch forward multiplies distance by 0.88,
    // so 45 becomes 39.6, and each notch backward divides by it.
    const float steps = static_cast<float>(e->angleDelta().y()) / 120.0f;
    camera_.distance = std::clamp(camera_.distance * std::pow(0.88f, steps), 4.0f, 120.0f);
    update();
}

}  // namespace zentak::viewer
