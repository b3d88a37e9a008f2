#pragma once
// "Tournament mode": the tournament log, the contest file, the selection of
// entries and the run of the chain of battles; while it runs, a progress
// bar over the battles and the standings; at the end, the bracket picture.
#include <QWidget>
#include <memory>

#include "config/tournament.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace zentak {
struct Battle;
}

namespace zentak::ui {

class QtHost;
class SelectionDialog;

// The standings: entry, Vorkin, battles fought, places, total score;
// sortable by any column.
class StandingsTable : public QWidget {
    Q_OBJECT
public:
    explicit StandingsTable(QWidget* parent = nullptr);
    void show_progress(const TournamentProgress& p);
    QTableWidget* table() const { return table_; }
    QProgressBar* bar() const { return bar_; }
    QLabel* status() const { return status_; }

private:
    QProgressBar* bar_ = nullptr;
    QLabel* status_ = nullptr;
    QTableWidget* table_ = nullptr;
};

// Who went through which battle: a column per round, a box per battle with
// its contenders, winners in green, lines from a battle to the one its
// winner fought next.
class BracketView : public QWidget {
    Q_OBJECT
public:
    explicit BracketView(QWidget* parent = nullptr);
    void show_progress(const TournamentProgress& p);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void layout_boxes();
    TournamentProgress progress_;
    std::vector<QRectF> boxes_;  // by battle number - 1
    QSize size_{200, 100};
};

// A small window beside the battle while the chain runs (the tournament
// screen itself is hidden then).
class TournamentProgressWindow : public QWidget {
    Q_OBJECT
public:
    TournamentProgressWindow(const QString& home, QWidget* parent = nullptr);
    StandingsTable* standings() const { return standings_; }

private:
    StandingsTable* standings_ = nullptr;
};

class TournamentScreen : public QWidget {
    Q_OBJECT
public:
    TournamentScreen(QtHost& host, Battle& b, QWidget* parent = nullptr);
    ~TournamentScreen() override;

    // Shows the log, the contest file name and the check box from the battle.
    void refresh();

    QPlainTextEdit* log_view() const { return log_; }
    QCheckBox* full_summaries_box() const { return full_summaries_; }
    QLineEdit* contest_box() const { return contest_; }
    QPushButton* select_button() const { return select_; }
    QTabWidget* tabs() const { return tabs_; }
    StandingsTable* standings() const { return standings_; }
    BracketView* bracket() const { return bracket_; }
    TournamentProgressWindow* progress_window() const { return window_; }
    const TournamentProgress& progress() const { return progress_; }
    bool running() const { return running_; }
    // Tests print into a PDF file instead of asking for a printer.
    QPrinter* test_printer = nullptr;

signals:
    void closeRequested();
    // The selection dialog is about to be shown (tests fill it in).
    void selectionOpened(zentak::ui::SelectionDialog* dialog);
    // The chain of battles begins or has ended.
    void runningChanged(bool running);

public slots:
    // "&Select tournament Vorkins": the dialog, then the chain of battles.
    void select_vorkins();
    // "&Print tournament summary".
    bool print_summary();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void on_progress(const TournamentProgress& p);

    QtHost& host_;
    Battle& b_;
    QPlainTextEdit* log_ = nullptr;
    QCheckBox* full_summaries_ = nullptr;
    QLineEdit* contest_ = nullptr;
    QPushButton* select_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    StandingsTable* standings_ = nullptr;
    BracketView* bracket_ = nullptr;
    TournamentProgressWindow* window_ = nullptr;
    TournamentProgress progress_;
    bool running_ = false;
};

}  // namespace zentak::ui
