#pragma once
// "Tournament Vorkin Selection": the nest of A.I. files on the left (drive,
// folder and file lists), the tournament entries on the right. "Start
// Tournament" hands the entries to the core's fairness rule.
#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace zentak {
struct Battle;
}

namespace zentak::ui {

class QtHost;

class SelectionDialog : public QDialog {
    Q_OBJECT
public:
    SelectionDialog(QtHost& host, Battle& b, QWidget* parent = nullptr);

    // The units per battle the fairness rule chose (0 until started).
    int group_size() const { return group_; }
    // The entries as they stand ("folder\name").
    std::vector<std::string> entries() const;

    QComboBox* drive_list() const { return drives_; }
    QListWidget* folder_list() const { return folders_; }
    QListWidget* file_list() const { return files_; }
    QListWidget* entry_list() const { return entry_list_; }
    QCheckBox* randomize_box() const { return randomize_; }
    QPushButton* start_button() const { return start_; }
    QString folder() const { return folder_; }

public slots:
    // Shows the folder's subfolders and "*.ai" files.
    void open_folder(const QString& path);
    void add_selected();
    void select_all();
    void clear_list();
    void start_tournament();

private:
    QtHost& host_;
    Battle& b_;
    QString folder_;
    QComboBox* drives_ = nullptr;
    QLabel* folder_label_ = nullptr;
    QListWidget* folders_ = nullptr;
    QListWidget* files_ = nullptr;
    QListWidget* entry_list_ = nullptr;
    QCheckBox* randomize_ = nullptr;
    QPushButton* start_ = nullptr;
    int group_ = 0;
};

}  // namespace zentak::ui
