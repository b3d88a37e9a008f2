/*
 * Runs a modal dialog in which the player browses folders for .ai files and builds a list of
 * tournament entries, then starts the tournament through the core's start_tournament. folder_
 * holds the current folder, and open_folder refills the folder and file lists from it and selects
 * the matching item in the drive box. add_selected copies the selected files into the entry list
 * as folder-backslash-name strings, and entries() reads them back for start_tournament. The group
 * size that start_tournament returns decides whether the dialog accepts. While the core works, the
 * caption follows the host's textChanged signal.
 */
#include "ui/tournament/selection_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/tournament.h"
#include "engine/battle.h"
#include "ui/qt_host.h"
#include "ui/qtext.h"
#include "util/files.h"

namespace zentak::ui {

namespace {
const QString kCaption = QStringLiteral("Tournament Vorkin Selection");
}

SelectionDialog::SelectionDialog(QtHost& host, Battle& b, QWidget* parent)
    : QDialog(parent), host_(host), b_(b) {
    setWindowTitle(kCaption);
    setModal(true);

    auto* outer = new QHBoxLayout(this);
    auto* nest = new QGroupBox(QStringLiteral("Vorkin nest"), this);
    auto* nl = new QVBoxLayout(nest);
    drives_ = new QComboBox(nest);
    // Drive roots go in first; the home and A.I. folders are added only when findText does not
    // already find them, so no item appears twice.
    for (const QFileInfo& d : QDir::drives()) drives_->addItem(QDir::toNativeSeparators(d.absoluteFilePath()));
    // The program folder and the A.I. folder are one choice away.
    const QString home = qs(b_.home);
    // An empty vorkin_path is passed on as ".", and cleanPath puts the result in the same normal
    // form that open_folder gives folder_.
    const QString ai_folder = QDir::cleanPath(qs(resolve_path(b_.home, b_.vorkin_path.empty() ? "." : b_.vorkin_path)));
    for (const QString& f : {home, ai_folder})
        if (drives_->findText(f) < 0) drives_->addItem(f);
    // Choosing any item, whether a drive root or one of the two added folders, opens its text as
    // the current folder.
    connect(drives_, &QComboBox::textActivated, this, &SelectionDialog::open_folder);
    folder_label_ = new QLabel(nest);
    folder_label_->setWordWrap(true);
    folders_ = new QListWidget(nest);
    // Double-clicking a subfolder or ".." joins its name onto folder_, and cleanPath folds ".."
    // away so folder_ stays in normal form.
    connect(folders_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        open_folder(QDir::cleanPath(QDir(folder_).filePath(item->text())));
    });
    files_ = new QListWidget(nest);
    // Extended selection lets add_selected take several files in one click.
    files_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    nl->addWidget(drives_);
    nl->addWidget(folder_label_);
    nl->addWidget(folders_, 1);
    nl->addWidget(new QLabel(QStringLiteral("*.ai"), nest));
    nl->addWidget(files_, 2);
    outer->addWidget(nest, 1);

    auto* middle = new QVBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Add selected >>"), this);
    auto* all = new QPushButton(QStringLiteral("<< Select All"), this);
    auto* clear = new QPushButton(QStringLiteral("Clear list"), this);
    randomize_ = new QCheckBox(QStringLiteral("Randomize"), this);
    start_ = new QPushButton(QStringLiteral("Start Tournament"), this);
    // Start stays disabled until add_selected has run once.
    start_->setEnabled(false);
    connect(add, &QPushButton::clicked, this, &SelectionDialog::add_selected);
    connect(all, &QPushButton::clicked, this, &SelectionDialog::select_all);
    connect(clear, &QPushButton::clicked, this, &SelectionDialog::clear_list);
    connect(start_, &QPushButton::clicked, this, &SelectionDialog::start_tournament);
    middle->addStretch();
    for (QWidget* w : {static_cast<QWidget*>(add), static_cast<QWidget*>(all), static_cast<QWidget*>(clear),
                       static_cast<QWidget*>(randomize_)})
        middle->addWidget(w);
    middle->addStretch();
    middle->addWidget(start_);
    outer->addLayout(middle);

    auto* entries_box = new QGroupBox(QStringLiteral("Tournament Vorkins"), this);
    auto* el = new QVBoxLayout(entries_box);
    entry_list_ = new QListWidget(entries_box);
    // Long paths show their file name; the whole path is in the tooltip.
    entry_list_->setTextElideMode(Qt::ElideLeft);
    entry_list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    el->addWidget(entry_list_);
    outer->addWidget(entries_box, 1);

    // The randomizer counts its places in the caption.
    connect(&host_, &QtHost::textChanged, this, [this](UiText which, const QString& text) {
        if (which == UiText::DialogCaption) setWindowTitle(text);
    });
    resize(620, 420);
    // The dialog opens on the A.I. folder; if that folder does not exist, open_folder returns
    // early and the lists stay empty.
    open_folder(ai_folder);
}

void SelectionDialog::open_folder(const QString& path) {
    QDir dir(path);
    // A missing folder leaves folder_ and every list as it was.
    if (!dir.exists()) return;
    folder_ = QDir::cleanPath(dir.absolutePath());
    folder_label_->setText(QDir::toNativeSeparators(folder_));
    // The drive (or starting place) the folder lies on.
    int best = -1, best_len = -1;
    for (int i = 0; i < drives_->count(); ++i) {
        const QString root = QDir::fromNativeSeparators(drives_->itemText(i));
        // The longest matching root wins. With items C:/ and C:/work/ai, the folder C:/work/ai/new
        // selects the second one.
        if (folder_.startsWith(root) && root.size() > best_len) {
            best = i;
            best_len = static_cast<int>(root.size());
        }
    }
    if (best >= 0) drives_->setCurrentIndex(best);
    folders_->clear();
    // A root has no parent, so ".." is offered only below it.
    if (!dir.isRoot()) folders_->addItem(QStringLiteral(".."));
    folders_->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    files_->clear();
    // Only names that list_files returns for the .ai extension are shown.
    for (const std::string& name : list_files(cs(folder_), ".ai")) files_->addItem(qs(name));
}

void SelectionDialog::add_selected() {
    // Folder, a backslash and the file name, as tbattle.dat holds them; the
    // same file may go in more than once.
    for (int i = 0; i < files_->count(); ++i) {
        QListWidgetItem* item = files_->item(i);
        if (!item->isSelected()) continue;
        const QString entry = QDir::toNativeSeparators(folder_) + QLatin1Char('\\') + item->text();
        entry_list_->addItem(entry);
        // The tooltip holds the whole entry, because the list elides text from the left.
        entry_list_->item(entry_list_->count() - 1)->setToolTip(entry);
    }
    // Clearing the selection means a second click adds nothing until files are selected again.
    files_->clearSelection();
    start_->setEnabled(true);
}

void SelectionDialog::select_all() { files_->selectAll(); }

void SelectionDialog::clear_list() { entry_list_->clear(); }

// Entries come back in list order, duplicates included.
std::vector<std::string> SelectionDialog::entries() const {
    std::vector<std::string> out;
    for (int i = 0; i < entry_list_->count(); ++i) out.push_back(cs(entry_list_->item(i)->text()));
    return out;
}

void SelectionDialog::start_tournament() {
    // The core receives the entries and the randomize choice and returns the group size. A result
    // of 0 or less keeps the dialog open, so the player can change the list.
    group_ = zentak::start_tournament(b_, entries(), randomize_->isChecked());
    // The caption is reset because the host's DialogCaption text may have replaced it while the
    // core worked.
    setWindowTitle(kCaption);
    if (group_ > 0) accept();
}

}  // namespace zentak::ui
