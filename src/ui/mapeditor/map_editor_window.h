#pragma once
// "Zentak Map Editor": the arena painted cell by cell with the battle's own
// sprites and saved as a map file with the checksum arena set-up expects.
// Beyond painting: undo and redo of strokes, a status line saying whether
// arena set-up will take the map, and a short test battle on it.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "arena/map_editor.h"
#include "ui/mapeditor/map_tiles.h"

class QFrame;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;
class QUndoStack;

namespace zentak {
struct Battle;
}

namespace zentak::ui {

class QtHost;
class MapCanvas;
class TestBattleWindow;

class MapEditorWindow : public QWidget {
    Q_OBJECT
public:
    MapEditorWindow(QtHost& host, Battle& b, QWidget* parent = nullptr);
    ~MapEditorWindow() override;

    // "&Map editor": the caption, `edit_file` = the map, loaded, unmodified.
    void open_map(const std::string& map_file);

    // The save dialog; by default a file chooser (with scripted dialogs:
    // the preset itself). Answers an empty text when cancelled.
    using FileChooser = std::function<QString(const QString& preset)>;
    void set_file_chooser(FileChooser f) { choose_file_ = std::move(f); }

    // What the tests and screenshots look at.
    MapCanvas* canvas() const { return canvas_; }
    const EditGrid& grid() const { return grid_; }
    char brush() const { return brush_; }
    bool modified() const { return modified_; }
    const std::string& edit_file() const { return edit_file_; }
    int view_size() const { return view_size_; }
    QFrame* options_panel() const { return options_; }
    QFrame* unit_panel() const { return unit_panel_; }
    QLabel* status_line() const { return status_; }
    QLabel* selected_name() const { return selected_name_; }
    QToolButton* palette_button(char letter) const;
    QSlider* pod_slider() const { return pod_slider_; }
    QUndoStack* history() const { return history_; }
    TestBattleWindow* test_battle_window() const;

signals:
    // A map was saved or the editor was left: the setup screen's map list
    // is refreshed.
    void mapsChanged();

public slots:
    void show_options();
    void hide_options();
    void choose_brush(char letter);
    void pod_right_pressed();
    void pod_number_moved(int number);
    void pod_continue();
    void new_map();
    void clear_map();
    // False when nothing was saved (dialog cancelled, write failed).
    bool save_changes();
    void exit_editor();
    void undo();
    void redo();
    void test_battle();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void load(const std::string& path);
    void pointer_moved(QPoint at, Qt::MouseButtons buttons);
    void pointer_pressed(QPoint at, Qt::MouseButton button);
    void pointer_released(QPoint at, Qt::MouseButton button);
    // One cell of the current stroke: stored, drawn, remembered for undo.
    void paint(int x, int y, char letter);
    void end_stroke();
    void put_cell(int x, int y, char letter);
    void show_check();
    void show_caption();
    void build_options();
    void build_unit_panel();
    void place_panels();
    bool leave();

    QtHost& host_;
    Battle& b_;
    EditGrid grid_;
    std::string edit_file_;
    char brush_ = '0';
    bool modified_ = false;
    int view_size_ = 1;
    GridLines grid_lines_ = GridLines::Hidden;
    GridCell cell_;
    bool cell_known_ = false;
    bool right_used_ = false;
    struct Change {
        char before, after;
    };
    std::map<std::pair<int, int>, Change> stroke_;
    QUndoStack* history_ = nullptr;
    FileChooser choose_file_;

    QWidget* frame_ = nullptr;
    MapCanvas* canvas_ = nullptr;
    QFrame* options_ = nullptr;
    QFrame* unit_panel_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* selected_preview_ = nullptr;
    QLabel* selected_name_ = nullptr;
    QLabel* pod_number_ = nullptr;
    QSlider* pod_slider_ = nullptr;
    std::map<char, QToolButton*> palette_;
    QPointer<TestBattleWindow> test_battle_;
};

}  // namespace zentak::ui
