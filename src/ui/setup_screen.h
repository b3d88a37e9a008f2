#pragma once
// "Battle setup": who fights (A.I. files, the battle list, the marked unit),
// where (maps, backgrounds, scenarios) and under which settings.
#include <QLabel>
#include <QWidget>
#include <array>
#include <map>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QSlider;

namespace zentak {
struct Battle;
enum class SetupField;
}  // namespace zentak

namespace zentak::ui {

class QtHost;
class SoundSettings;

// "Music, video and other settings": a page over the setup screen.
class SettingsPanel : public QWidget {
public:
    using QWidget::QWidget;
};

// The A.I. file list; moving the mouse with the right button held over it
// while an entry is selected asks for a new name.
class AiFileList;

class SetupScreen : public QWidget {
    Q_OBJECT
public:
    SetupScreen(QtHost& host, Battle& b, QWidget* parent = nullptr);

    // Opening the screen: folders, lists, fields and switches from the battle.
    void open_screen();
    // Shows the battle's settings in the fields and switches.
    void show_settings();

    // For the tests and the unattended run.
    QListWidget* ai_list() const;
    QListWidget* battle_view() const { return battle_view_; }
    QListWidget* map_list() const { return map_list_; }
    QListWidget* scenario_list() const { return scenario_list_; }
    QComboBox* background_list() const { return background_list_; }
    QPushButton* start_button() const { return start_; }
    QLineEdit* field(SetupField f) const;
    QSlider* field_slider(SetupField f) const;
    QLabel* slot_label(int k) const { return labels_[static_cast<size_t>(k)]; }
    QLabel* lamp(int k) const { return lamps_[static_cast<size_t>(k)]; }
    int lamp_resource_shown(int k) const { return lamp_shown_[static_cast<size_t>(k)]; }
    SettingsPanel* settings_panel() const { return panel_; }
    SoundSettings* sound_settings() const { return sound_; }
    QLabel* preview() const { return preview_; }
    QLabel* empty_list_hint() const { return hint_; }

signals:
    void startRequested();
    void lastSummaryRequested();
    void exitRequested();
    void tournamentRequested();
    void replayRequested();
    void mapEditorRequested();
    void programEditorRequested(const QString& file);
    void helpRequested();

public slots:
    void add_ai_file(QListWidgetItem* item);
    void browse_ai_file();
    void clear_battle_list();
    void mark_by_line(QListWidgetItem* item);
    void mark_label(int k);
    void rename_selected();
    void select_ai_file();
    void choose_map(QListWidgetItem* item);
    void browse_map();
    void choose_background(int index);
    void load_scenario(QListWidgetItem* item);
    bool load_scenario_file(const QString& path);
    void create_scenario();
    void field_edited(SetupField f, const QString& text);
    void slider_moved(SetupField f, int value);
    void show_settings_panel();
    void hide_settings_panel();
    void start_battle();
    void program_ai();
    // "&Advanced settin&gs": the dialog, then blob.dat read again into the fields.
    void advanced_settings();
    // The map editor saved or closed: the map list and preview again.
    void maps_changed();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

public slots:
    // Refills the A.I. file list from the A.I. folder (after the editor saved).
    void refresh_ai();

private:
    void refresh_maps();
    void refresh_scenarios();
    void refresh_backgrounds();
    // `caral`: lamps and labels after every change.
    void caral();
    void rebuild_battle_view();
    void add_view_line(int k, const std::string& path);
    // The map name under the preview and the map list's highlight.
    void show_map_name();
    void show_field(SetupField f);
    void redraw_preview();

    QtHost& host_;
    Battle& b_;
    AiFileList* ai_list_ = nullptr;
    QListWidget* battle_view_ = nullptr;
    QListWidget* map_list_ = nullptr;
    QListWidget* scenario_list_ = nullptr;
    QComboBox* background_list_ = nullptr;
    QLabel* preview_ = nullptr;
    QLabel* map_name_ = nullptr;
    QLabel* hint_ = nullptr;  // over the empty battle list
    QPushButton* start_ = nullptr;
    std::array<QLabel*, 11> labels_{};
    std::array<QLabel*, 11> lamps_{};
    std::array<int, 11> lamp_shown_{};
    std::array<QString, 11> label_texts_{};
    std::map<SetupField, QLineEdit*> fields_;
    std::map<SetupField, QSlider*> sliders_;
    QCheckBox* node_fixed_ = nullptr;
    SettingsPanel* panel_ = nullptr;
    SoundSettings* sound_ = nullptr;
    QWidget* main_page_ = nullptr;
    bool updating_ = false;
};

}  // namespace zentak::ui
