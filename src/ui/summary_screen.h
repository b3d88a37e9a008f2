#pragma once
// "Battle simulation summary": the summary text with "&Save to file",
// "&Print", "&Debug watch" and "&Close"; and "BSCP Debug watch".
#include <QWidget>
#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;

namespace zentak {
struct Battle;
}

namespace zentak::ui {

class QtHost;

class SummaryScreen : public QWidget {
    Q_OBJECT
public:
    SummaryScreen(QtHost& host, Battle& b, QWidget* parent = nullptr);

    // Shows the battle's summary text.
    void refresh();
    QLineEdit* file_box() const { return file_box_; }
    QPlainTextEdit* text_view() const { return text_; }
    // Tests print into a PDF file instead of asking for a printer.
    QPrinter* test_printer = nullptr;

signals:
    void closeRequested();
    void debugWatchRequested();

public slots:
    bool save_to_file();
    bool print_summary();
    void set_unit_label(int slot, const QString& text);

private:
    QtHost& host_;
    Battle& b_;
    QPlainTextEdit* text_ = nullptr;
    QLineEdit* file_box_ = nullptr;
    std::array<QLabel*, 11> unit_labels_{};
};

class WatchScreen : public QWidget {
    Q_OBJECT
public:
    WatchScreen(QtHost& host, Battle& b, QWidget* parent = nullptr);
    void refresh();
    QPlainTextEdit* text_view() const { return text_; }
    QPrinter* test_printer = nullptr;

signals:
    void closeRequested();

public slots:
    bool print_watch();

private:
    QtHost& host_;
    Battle& b_;
    QPlainTextEdit* text_ = nullptr;
};

}  // namespace zentak::ui
