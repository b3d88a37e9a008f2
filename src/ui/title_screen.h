#pragma once
// The title screen: the title picture and three picture buttons.
#include <QAbstractButton>
#include <QImage>
#include <QWidget>

namespace zentak::ui {

// A button drawn from two pictures: up, and pressed while the mouse button
// is down.
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    PictureButton(const QImage& up, const QImage& down, QWidget* parent = nullptr);
    QSize sizeHint() const override { return up_.size(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage up_, down_;
};

class TitleScreen : public QWidget {
    Q_OBJECT
public:
    explicit TitleScreen(const QString& home, QWidget* parent = nullptr);

    PictureButton* battle_button() const { return battle_; }
    PictureButton* editor_button() const { return editor_; }
    PictureButton* exit_button() const { return exit_; }

signals:
    void battleSetupRequested();
    void editorRequested();
    void exitRequested();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage title_;
    PictureButton* battle_ = nullptr;
    PictureButton* editor_ = nullptr;
    PictureButton* exit_ = nullptr;
};

}  // namespace zentak::ui
