/*
 * Shows the rows of blob.dat as a tree of captions and lets the player edit one row's value at a
 * time in the box above it. The constructor loads every row with loadall, builds the widgets and
 * calls fill_tree, which hangs each row under the item whose node_key equals its parent_key.
 * Choosing a tree item stores its row number in selected_ and asks select_row how that row is
 * shown. Each typed change goes through edit_value, and every way of closing passes through done,
 * which writes all rows with write_file unless that already ran.
 */
#include "ui/advanced/advanced_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <map>

#include "engine/battle.h"
#include "ui/qt_host.h"
#include "ui/qtext.h"

namespace zentak::ui {

namespace {
// Item data role holding the row number an item stands for; an item without it reads as 0, which
// select_node treats as no row.
constexpr int kRowRole = Qt::UserRole + 1;
constexpr int kValueWidth = 10;  // the value column of blob.dat
}  // namespace

AdvancedDialog::AdvancedDialog(QtHost& host, Battle& b, QWidget* parent)
    : QDialog(parent), host_(host), b_(b), rows_(loadall(b)) {
    setWindowTitle(QStringLiteral("Advanced Settings"));
    setModal(true);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(6, 4, 6, 6);
    l->setSpacing(4);
    auto* menu = new QMenuBar(this);
    QMenu* defaults = menu->addMenu(QStringLiteral("&Defaults"));
    QAction* restore = defaults->addAction(QStringLiteral("&Restore defaults"));
    restore->setObjectName(QStringLiteral("restoreDefaults"));
    connect(restore, &QAction::triggered, this, &AdvancedDialog::restore_defaults);
    l->setMenuBar(menu);

    // The label starts with the caption of row 1, the tree's root.
    label_ = new QLabel(qs(rows_[1].caption), this);
    label_->setObjectName(QStringLiteral("valueLabel"));
    label_->setStyleSheet(QStringLiteral("font-weight: bold"));
    value_ = new QLineEdit(this);
    value_->setObjectName(QStringLiteral("valueBox"));
    // A longer value would be cut by its column when the file is written.
    value_->setMaxLength(kValueWidth);
    // Nothing is selected yet, so the box starts read-only and greyed until select_node unlocks it
    // for an editable row.
    value_->setReadOnly(true);
    value_->setEnabled(false);
    // textEdited fires only on the player's typing, not on setText, so the values select_node
    // shows and the corrections value_edited writes back do not start another edit.
    connect(value_, &QLineEdit::textEdited, this, &AdvancedDialog::value_edited);
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);  // captions are not edited here
    tree_->setUniformRowHeights(true);
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { select_node(item); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(label_);
    l->addWidget(value_);
    l->addWidget(tree_, 1);
    l->addWidget(buttons);
    fill_tree();
    resize(420, 460);
}

void AdvancedDialog::fill_tree() {
    tree_->clear();
    // Node key to the item already placed for it, so later rows can find their parent.
    std::map<std::string, QTreeWidgetItem*> by_key;
    auto* root = new QTreeWidgetItem(tree_, QStringList(qs(rows_[1].caption)));
    root->setData(0, kRowRole, 1);
    by_key[rows_[1].node_key] = root;
    // Rows are placed in index order, so a parent row must come before its children; a child
    // listed before its parent finds no entry and is dropped.
    for (int n = 2; n <= kBlobRows; ++n) {
        const AdvancedSetting& r = rows_[static_cast<size_t>(n)];
        if (trim(r.caption).empty()) continue;
        // A row whose parent is not in the tree, or whose key is taken, is not shown.
        auto parent = by_key.find(r.parent_key);
        if (parent == by_key.end() || by_key.count(r.node_key)) continue;
        auto* item = new QTreeWidgetItem(parent->second, QStringList(qs(r.caption)));
        item->setData(0, kRowRole, n);
        by_key[r.node_key] = item;
    }
    // Only the root is left open, so just the first level of rows shows.
    tree_->collapseAll();
    root->setExpanded(true);
}

QTreeWidgetItem* AdvancedDialog::item_of(const QString& key) const {
    // A linear walk over every item, comparing the key of the row each item stores.
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        const int n = (*it)->data(0, kRowRole).toInt();
        if (n >= 1 && n <= kBlobRows && qs(rows_[static_cast<size_t>(n)].node_key) == key) return *it;
    }
    return nullptr;
}

void AdvancedDialog::select_node(QTreeWidgetItem* item) {
    // A null item, as when the tree is cleared, or an item without a row number selects nothing
    // and locks the box.
    selected_ = item ? item->data(0, kRowRole).toInt() : 0;
    if (selected_ < 1 || selected_ > kBlobRows) {
        selected_ = 0;
        value_->clear();
        value_->setReadOnly(true);
        value_->setEnabled(false);
        return;
    }
    // Keeps the tree's current item in step when this is called directly rather than through the
    // tree's signal.
    if (tree_->currentItem() != item) tree_->setCurrentItem(item);
    const RowView v = select_row(rows_[static_cast<size_t>(selected_)]);
    // Shown, not typed: the value is stored only when the player changes it.
    value_->setText(qs(v.value));
    value_->setReadOnly(v.locked);
    value_->setEnabled(!v.locked);  // greyed, so a locked box looks locked
    label_->setText(qs(v.label));
}

void AdvancedDialog::value_edited(const QString& text) {
    // Nothing is stored while no row is selected or the row is locked.
    if (selected_ == 0 || value_->isReadOnly()) return;
    AdvancedSetting& row = rows_[static_cast<size_t>(selected_)];
    edit_value(b_, row, cs(text));
    // A rejected text is replaced by the corrected value.
    if (cs(value_->text().trimmed()) != row.value) value_->setText(qs(row.value));
}

void AdvancedDialog::restore_defaults() {
    // On success the rows hold the defaults; only the selected row's box is refreshed, since the
    // tree shows captions, not values.
    if (!zentak::restore_defaults(b_, rows_)) {
        host_.message("defaults.dat could not be read.", MessageIcon::Exclamation, "Zentak");
        return;
    }
    if (selected_ != 0) value_->setText(qs(select_row(rows_[static_cast<size_t>(selected_)]).value));
}

void AdvancedDialog::write_file() {
    if (!write_blob(b_, rows_)) host_.message("blob.dat could not be written.", MessageIcon::Exclamation, "Zentak");
    // Set even when writing failed, so closing neither writes again nor repeats the message.
    written_ = true;
}

void AdvancedDialog::done(int result) {
    // Closing, however it happens, writes every row back.
    if (!written_) write_file();
    QDialog::done(result);
}

}  // namespace zentak::ui
