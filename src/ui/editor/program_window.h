#pragma once
// A program window of the editor shell: the program text, the one-line
// input box that completes command words from syntax.dat, and the buttons
// "&Print", "&Save", "&Verify", "Check", "Find" and "Insert". A window
// opened by "&View encrypted file" shows the transfer text without the
// input box, "&Save", "Insert", "Find" and "Check".
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPrinter;
class QPushButton;

namespace zentak {
struct Battle;
}

namespace zentak::ui {

class CodeEditor;
class QtHost;

// The input box: reports each key release with the key's Windows key code
// (the completion rule counts in those), and a double click selects all.
class InputBox : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    // The Windows key code of a Qt key on a US keyboard (letters and digits
    // keep their codes, shifted digits give the digit's, other printable
    // keys an OEM code above 48; Space 32, Backspace 8, Delete 46, arrows 37..40).
    static int windows_key_code(int qt_key, const QString& text);

signals:
    void key_released(int windows_key_code);

protected:
    void keyReleaseEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

enum class ProgramMode { Edit, View };

class ProgramWindow : public QWidget {
    Q_OBJECT
public:
    ProgramWindow(QtHost& host, Battle& b, const QString& caption, const QString& text, ProgramMode mode,
                  QWidget* parent = nullptr);

    QString caption() const { return caption_; }
    ProgramMode mode() const { return mode_; }
    CodeEditor* editor() const { return editor_; }
    InputBox* input_box() const { return input_; }
    QLabel* line_label() const { return line_label_; }
    // What the last Check found, as the shell's status line shows it.
    QString check_status() const { return check_status_; }
    QPushButton* print_button() const { return print_; }
    QPushButton* save_button() const { return save_; }
    QPushButton* verify_button() const { return verify_; }
    QPushButton* check_button() const { return check_; }
    QPushButton* find_button() const { return find_; }
    QPushButton* insert_button() const { return insert_; }
    bool text_changed() const { return text_changed_; }
    bool window_open() const { return window_open_; }
    int caret_pos() const { return caret_pos_; }
    int find_pos() const { return find_pos_; }
    void set_syntax_entries(std::vector<std::string> entries) { syntax_entries_ = std::move(entries); }
    const std::vector<std::string>& syntax_entries() const { return syntax_entries_; }

    // Chooses where Save writes: the proposed name in, the chosen path out
    // ("" for a cancelled dialog). Set by the shell (tests answer it).
    std::function<QString(const QString& proposed)> choose_save_path;
    // Printing goes here instead of asking for a printer (tests: a PDF).
    QPrinter* printer = nullptr;

    // The shell tells the window each time it becomes the active one.
    void activated();

public slots:
    void print();
    void save();
    void verify();
    void check();
    void find();
    void insert();
    void complete_input(int windows_key_code);

signals:
    void caption_changed(const QString& caption);
    void saved(const QString& path);
    // A line for the shell's status bar.
    void status_message(const QString& text);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void caret_moved();
    void set_caption(const QString& caption);

    QtHost& host_;
    Battle& b_;
    ProgramMode mode_;
    QString caption_;
    CodeEditor* editor_ = nullptr;
    InputBox* input_ = nullptr;
    QLabel* line_label_ = nullptr;
    QString check_status_;
    QPushButton* print_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* verify_ = nullptr;
    QPushButton* check_ = nullptr;
    QPushButton* find_ = nullptr;
    QPushButton* insert_ = nullptr;
    std::vector<std::string> syntax_entries_;
    bool text_changed_ = false;
    bool first_activated_ = false;
    bool window_open_ = true;
    int caret_pos_ = 0;
    int find_pos_ = 0;
};

}  // namespace zentak::ui
