#pragma once
// "Processing battle simulation": the load panel while the arena and the
// programs load, then the battle picture (or the text view of "Fast mode")
// with the battle's buttons and the slow-down slider.
#include <QWidget>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QStackedWidget;

namespace zentak {
struct Battle;
enum class UiText;
enum class UiPanel;
}  // namespace zentak

namespace zentak::ui {

class QtHost;
class BattleView;

class BattleScreen : public QWidget {
    Q_OBJECT
public:
    BattleScreen(QtHost& host, Battle& b, QWidget* parent = nullptr);

    BattleView* view() const { return view_; }
    QPushButton* summary_button() const { return summary_button_; }
    QPushButton* cancel_load_button() const { return cancel_load_; }
    QPushButton* cancel_battle_button() const { return cancel_battle_; }
    QPushButton* names_button() const { return names_; }
    QPushButton* music_button() const { return music_; }
    QSlider* slow_down_slider() const { return slider_; }
    QPlainTextEdit* text_view() const { return text_; }
    QProgressBar* progress() const { return progress_; }

    // Shows the panels the core asks for.
    void show_panel(UiPanel panel, bool visible);
    void set_text(UiText which, const QString& text);
    // Buttons that work only in the 2D views.
    void enable_view_buttons(bool on);

signals:
    void followCamRequested();
    void statisticsRequested();
    void summaryRequested();

public slots:
    void cancel_load();
    void cancel_battle();
    void toggle_names();
    void toggle_sound();
    void toggle_music();
    void slow_down_moved(int value);

private:
    void show_view_page();
    void update_debug(const QString& routine, const QString& command, int random, bool shield, const QString& scan);

    QtHost& host_;
    Battle& b_;
    QGroupBox* frame_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QWidget* load_page_ = nullptr;
    QWidget* view_page_ = nullptr;
    QStackedWidget* view_stack_ = nullptr;
    QWidget* blank_ = nullptr;
    BattleView* view_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QLabel* load_heading_ = nullptr;
    QLabel* load_caption_ = nullptr;
    QLabel* load_list_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_load_ = nullptr;
    QLabel* click_label_ = nullptr;
    QPushButton* cancel_battle_ = nullptr;
    QPushButton* follow_ = nullptr;
    QPushButton* names_ = nullptr;
    QPushButton* stats_ = nullptr;
    QPushButton* sound_ = nullptr;
    QPushButton* music_ = nullptr;
    QSlider* slider_ = nullptr;
    QWidget* bar_box_ = nullptr;  // the click label, the buttons and the slider
    QLabel* slider_label_ = nullptr;
    QPushButton* summary_button_ = nullptr;
    QWidget* debug_box_ = nullptr;
    QLabel* debug_text_ = nullptr;
    QString shown_text_;
    bool picture_shown_ = true;
    bool text_shown_ = false;
};

}  // namespace zentak::ui
