#pragma once
// Windows beside the main window: the follow camera, the statistics
// overlay, the 3D battle mode window, and the stand-ins of tools that live
// in their own issues (editor, map editor, tournament).
#include <QImage>
#include <QWidget>
#include <array>

class QLabel;
class QPushButton;

namespace zentak {
struct Battle;
}

namespace zentak::ui {

class QtHost;

class FollowWindow : public QWidget {
    Q_OBJECT
public:
    FollowWindow(QtHost& host, Battle& b, QWidget* parent = nullptr);

    // Opening: pictures, caption, status "Loading Matrix...", buttons.
    void open_camera();
    const QImage& picture() const { return picture_; }
    QString status() const { return status_; }
    // The figures line under the header.
    QString figures() const;
    void set_status(const QString& s);
    void set_status2(const QString& s);
    void set_counter(const QString& s);
    QPushButton* unit_button(int slot) const { return buttons_[static_cast<size_t>(slot)]; }

signals:
    void closedByUser(bool battle_complete);

public slots:
    void follow_unit(int slot);
    void birds_eye();
    // Composes the follow picture from the arena picture (after drawing).
    void compose();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void print_labels();
    void show_picture();

    QtHost& host_;
    Battle& b_;
    QImage frame_, no_signal_;
    QImage base_;     // frame (or no-signal picture) with the camera's view
    QImage picture_;  // base_ with the status, counter and labels printed on it
    QLabel* view_ = nullptr;
    QLabel* header_ = nullptr;
    QLabel* values_ = nullptr;
    std::array<QPushButton*, 11> buttons_{};
    QString status_, status2_, counter_;
};

class StatsWindow : public QWidget {
    Q_OBJECT
public:
    StatsWindow(QtHost& host, QWidget* parent = nullptr);
    QString line(int slot) const;

signals:
    // The player closed the overlay's window.
    void closed();

public slots:
    void set_heading(const QString& text);
    void set_line(int slot, const QString& text);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QLabel* heading_ = nullptr;
    std::array<QLabel*, 11> lines_{};
};

class ThreeDWindow : public QWidget {
    Q_OBJECT
public:
    explicit ThreeDWindow(QWidget* parent = nullptr);
    void set_click(const QString& text);
    QString click() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* click_ = nullptr;
};

// A tool that has its own window in the finished game.
class PlaceholderWindow : public QWidget {
    Q_OBJECT
public:
    PlaceholderWindow(const QString& caption, const QString& text, QWidget* parent = nullptr);
};

}  // namespace zentak::ui
