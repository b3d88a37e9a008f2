#pragma once
// The 3D picture: uploads the scene's triangle lists and draws them with two
// small shaders, then names and the status overlay with QPainter on top.
// Mouse: left drag orbits, right (or middle) drag pans, the wheel zooms.
// A window of its own (embedded in the main window): it draws straight into
// its surface, with no composing pass, which software renderers feel.
#include <QImage>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QOpenGLWindow>
#include <QPoint>
#include <memory>

#include "viewer3d/scene.h"

namespace zentak::viewer {

struct Camera {
    QVector3D target{22.5f, 0.0f, 15.5f};
    float yaw = 0.0f;       // degrees; 0 looks north from the south
    float pitch = 60.0f;    // degrees above the floor
    float distance = 45.0f;
};

class ArenaView : public QOpenGLWindow, protected QOpenGLFunctions {
    Q_OBJECT
public:
    ArenaView();
    ~ArenaView() override;

    // The script to show (kept by the caller) and the floor picture (may be null).
    void set_scene(const Scene* scene, const QImage& floor_picture);
    void set_time(double time);
    double time() const { return time_; }
    // 0: the free camera; 1..10 follows that unit from behind.
    void set_follow(int slot);
    int follow() const { return follow_; }
    void set_options(const SceneOptions& o);
    const SceneOptions& options() const { return options_; }
    void reset_camera();
    const Camera& camera() const { return camera_; }

    // Frames drawn so far (for the frame-rate benchmark).
    long long frames_drawn() const { return frames_; }
    // The picture of the current moment, drawn off the screen at the view's
    // size exactly as the screen gets it; null before the view is shown.
    QImage render_frame();

signals:
    void key_pressed(QKeyEvent* e);

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QMatrix4x4 view_projection() const;
    Camera effective_camera() const;
    void upload_static();
    void draw(QOpenGLBuffer& buffer, int count);
    void paint_labels(const QMatrix4x4& vp);
    void paint_frame();

    const Scene* scene_ = nullptr;
    QImage floor_picture_;
    double time_ = 0;
    int follow_ = 0;
    SceneOptions options_;
    Camera camera_;
    QPoint last_mouse_;

    bool gl_ready_ = false;
    bool static_dirty_ = true;
    QOpenGLShaderProgram program_, floor_program_;
    QOpenGLBuffer static_buffer_{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer floor_buffer_{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer moment_buffer_{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer clear_buffer_{QOpenGLBuffer::VertexBuffer};
    std::unique_ptr<QOpenGLTexture> floor_texture_;
    int static_count_ = 0, floor_count_ = 0;
    Mesh moment_, clear_;  // reused every frame
    long long frames_ = 0;
};

}  // namespace zentak::viewer
