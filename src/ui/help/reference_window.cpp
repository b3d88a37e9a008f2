/*
 * Builds the "Vorkin A.I. Command Language" window: a HelpViewer with the reference topics above a
 * button bar, where "&Find" and "&Print" are passed straight on to the viewer. The reference file
 * is looked up in the given program folder and loaded once, when the window is built.
 */
#include "ui/help/reference_window.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "help/topics.h"
#include "ui/help/help_viewer.h"

namespace zentak::ui {

ReferenceWindow::ReferenceWindow(const QString& program_folder, QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Vorkin A.I. Command Language"));
    QStringList topics;
    // The topic names are string_views, so they are converted using their length rather than
    // relying on a terminating null.
    for (std::string_view t : help::kReferenceTopics)
        topics << QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size()));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(6, 6, 6, 6);
    viewer_ = new HelpViewer(topics, this);
    // Stretch 1 gives the viewer all spare height, so the button bar keeps its natural size.
    l->addWidget(viewer_, 1);
    auto* bar = new QHBoxLayout;
    auto* find = new QPushButton(QStringLiteral("&Find"), this);
    auto* print = new QPushButton(QStringLiteral("&Print"), this);
    connect(find, &QPushButton::clicked, this, &ReferenceWindow::find_topic);
    connect(print, &QPushButton::clicked, this, &ReferenceWindow::print_reference);
    bar->addStretch();
    bar->addWidget(find);
    bar->addWidget(print);
    l->addLayout(bar);
    const std::string_view file = help::kReferenceFile;
    viewer_->load(QDir(program_folder).filePath(QString::fromLatin1(file.data(), static_cast<qsizetype>(file.size()))));
    resize(560, 640);
}

bool ReferenceWindow::find_topic() { return viewer_->find_next(); }

// With test_printer null, the viewer asks for a printer.
bool ReferenceWindow::print_reference() { return viewer_->print(test_printer); }

}  // namespace zentak::ui
