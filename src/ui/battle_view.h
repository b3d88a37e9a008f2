#pragma once
// The battle picture on screen: copies the arena picture in memory and
// paints the birds-eye name labels over it. Key presses beep; Escape stops
// the battle.
#include <QWidget>

namespace zentak {
struct Battle;
}

namespace zentak::ui {

class QtHost;

class BattleView : public QWidget {
    Q_OBJECT
public:
    BattleView(QtHost& host, Battle& b, QWidget* parent = nullptr);

    void set_names_shown(bool on);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private slots:
    void on_frame(const QRect& dirty);

private:
    QPoint origin() const;

    QtHost& host_;
    Battle& b_;
    bool names_shown_ = false;
};

}  // namespace zentak::ui
