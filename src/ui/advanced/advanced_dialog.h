#pragma once
// "Advanced Settings": the tree of blob.dat, one value at a time, checked by
// its kind as it is typed; all rows are written back when the dialog closes.
#include <QDialog>

#include "config/blob.h"

class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace zentak {
struct Battle;
}

namespace zentak::ui {

class QtHost;

class AdvancedDialog : public QDialog {
    Q_OBJECT
public:
    // `loadall`: the rows of blob.dat, shown as a tree under its root.
    AdvancedDialog(QtHost& host, Battle& b, QWidget* parent = nullptr);

    const AdvancedRows& rows() const { return rows_; }
    QTreeWidget* tree() const { return tree_; }
    QLabel* value_label() const { return label_; }
    QLineEdit* value_box() const { return value_; }
    // The tree item of a row's key (nullptr when the row is not shown).
    QTreeWidgetItem* item_of(const QString& key) const;

public slots:
    void select_node(QTreeWidgetItem* item);
    void value_edited(const QString& text);
    void restore_defaults();
    // `write_file`: every row back into blob.dat.
    void write_file();

protected:
    void done(int result) override;

private:
    void fill_tree();

    QtHost& host_;
    Battle& b_;
    AdvancedRows rows_;
    int selected_ = 0;  // row of the selected node, 0 for none
    bool written_ = false;
    QLabel* label_ = nullptr;
    QLineEdit* value_ = nullptr;
    QTreeWidget* tree_ = nullptr;
};

}  // namespace zentak::ui
