/*
 * Builds the help panel: a title, a HelpViewer listing the game topics, and buttons for the
 * command language reference, printing and closing. open_help loads the game help file from the
 * program folder. close_help swaps in the hold file before telling the main window to hide the
 * panel. open_reference keeps at most one reference window, which lives outside the panel.
 */
#include "ui/help/help_screen.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "help/topics.h"
#include "ui/help/help_viewer.h"
#include "ui/help/reference_window.h"

namespace zentak::ui {

namespace {
template <size_t N>
QStringList topic_list(const std::array<std::string_view, N>& topics) {
    QStringList out;
    // Topic titles are read as Latin-1, one byte per character.
    for (std::string_view t : topics) out << QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size()));
    return out;
}
QString file_in(const QString& folder, std::string_view name) {
    return QDir(folder).filePath(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
}
}  // namespace

HelpScreen::HelpScreen(const QString& program_folder, QWidget* parent) : QWidget(parent), folder_(program_folder) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(6, 6, 6, 6);
    auto* title = new QLabel(QStringLiteral("How to play Zentak"), this);
    title->setObjectName(QStringLiteral("screenTitle"));
    l->addWidget(title);
    viewer_ = new HelpViewer(topic_list(help::kGameTopics), this);
    l->addWidget(viewer_, 1);

    auto* bar = new QHBoxLayout;
    auto* reference = new QPushButton(QStringLiteral("Command &language"), this);
    reference->setToolTip(QStringLiteral("Vorkin A.I. Command Language"));
    auto* print = new QPushButton(QStringLiteral("&Print"), this);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    connect(reference, &QPushButton::clicked, this, &HelpScreen::open_reference);
    connect(print, &QPushButton::clicked, this, &HelpScreen::print_help);
    connect(close, &QPushButton::clicked, this, &HelpScreen::close_help);
    bar->addWidget(reference);
    bar->addStretch();
    bar->addWidget(print);
    bar->addWidget(close);
    l->addLayout(bar);
}

ReferenceWindow* HelpScreen::reference_window() const { return reference_.data(); }

void HelpScreen::open_help() {
    // Clearing the topic choice shows the placeholder again after a reload.
    viewer_->topic_list()->setCurrentIndex(-1);
    viewer_->load(file_in(folder_, help::kGameHelpFile));
}

bool HelpScreen::print_help() { return viewer_->print(test_printer); }

void HelpScreen::close_help() {
    viewer_->load(file_in(folder_, help::kHoldFile));
    emit closed();
}

void HelpScreen::open_reference() {
    if (!reference_) {
        // A window of its own, so it can stay open beside the game.
        reference_ = new ReferenceWindow(folder_, nullptr);
        reference_->setAttribute(Qt::WA_DeleteOnClose);
        reference_->setStyleSheet(styleSheet());
    }
    reference_->show();
    reference_->raise();
    reference_->activateWindow();
}

}  // namespace zentak::ui
