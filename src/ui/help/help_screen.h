#pragma once
// "How to play Zentak": the main window's help panel with the game help
// (help2.rtf) and its topic list, "&Print" and "&Close". "&Close" puts the
// short text of hold.txt in place of the help, so the panel is light while
// it is hidden. The command language reference opens from here as well.
#include <QPointer>
#include <QWidget>

class QPrinter;
class QPushButton;

namespace zentak::ui {

class HelpViewer;
class ReferenceWindow;

class HelpScreen : public QWidget {
    Q_OBJECT
public:
    explicit HelpScreen(const QString& program_folder, QWidget* parent = nullptr);

    HelpViewer* viewer() const { return viewer_; }
    // The reference window once opened from here (closing it deletes it).
    ReferenceWindow* reference_window() const;
    // Tests print into a PDF file instead of asking for a printer.
    QPrinter* test_printer = nullptr;

signals:
    // "&Close" was pressed: the main window hides the panel.
    void closed();

public slots:
    // Loads help2.rtf; called each time the panel is shown.
    void open_help();
    bool print_help();
    void close_help();
    void open_reference();

private:
    QString folder_;
    HelpViewer* viewer_ = nullptr;
    QPointer<ReferenceWindow> reference_;
};

}  // namespace zentak::ui
