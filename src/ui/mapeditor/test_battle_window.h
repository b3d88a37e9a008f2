#pragma once
// "Test &battle" of the map editor: two sample programs fight one short
// battle on the map being edited, in the birds-eye view, in a window of
// its own. It has its own battle record, so the player's battle list and
// settings stay as they are.
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "engine/battle.h"
#include "engine/startup.h"
#include "ui/qt_host.h"

class QLabel;
class QPushButton;

namespace zentak::ui {

class BattleView;

class TestBattleWindow : public QWidget {
    Q_OBJECT
public:
    // `player` lends its program folder, folders, settings and tables.
    TestBattleWindow(const QtHost& main_host, const Battle& player, const std::string& map_text, int view_size,
                     QWidget* parent = nullptr);
    ~TestBattleWindow() override;

    Battle& battle() { return *b_; }
    QtHost& host() { return host_; }
    BattleView* view() const { return view_; }
    bool running() const { return running_; }
    // The outcome of the last run (Stopped before any).
    StartOutcome outcome() const { return outcome_; }
    // Slow-down steps per click (the battle screen's slider; 0 runs flat out).
    void set_slow_down(int steps) { b_->delay_setting = static_cast<int16_t>(steps); }

signals:
    void finished();

public slots:
    // Runs the battle; returns when it is over.
    void run();
    void stop_battle();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QtHost host_;
    std::unique_ptr<Battle> b_;
    QTemporaryDir dir_;
    QLabel* caption_ = nullptr;
    QLabel* click_ = nullptr;
    BattleView* view_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* close_ = nullptr;
    std::vector<std::string> programs_;
    bool running_ = false;
    bool close_after_ = false;
    StartOutcome outcome_ = StartOutcome::Stopped;
};

}  // namespace zentak::ui
