#pragma once
// "Vorkin A.I. Command Language": the command language reference (help.rtf)
// with its topic list, "&Find" (the next occurrence of the chosen topic) and
// "&Print". The program editor's shell opens it beside the program windows.
#include <QWidget>

class QPrinter;

namespace zentak::ui {

class HelpViewer;

class ReferenceWindow : public QWidget {
    Q_OBJECT
public:
    explicit ReferenceWindow(const QString& program_folder, QWidget* parent = nullptr);

    HelpViewer* viewer() const { return viewer_; }
    // Tests print into a PDF file instead of asking for a printer.
    QPrinter* test_printer = nullptr;

public slots:
    bool find_topic();
    bool print_reference();

private:
    HelpViewer* viewer_ = nullptr;
};

}  // namespace zentak::ui
