#pragma once
// "Import encrypted text": the player pastes the transfer text of an A.I.
// file and saves it as a file.
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zentak {
struct Battle;
}

namespace zentak::ui {

class QtHost;

class ImportWindow : public QWidget {
    Q_OBJECT
public:
    ImportWindow(QtHost& host, Battle& b, QWidget* parent = nullptr);

    QPlainTextEdit* text_area() const { return text_; }
    QPushButton* import_button() const { return import_; }
    QLabel* hint() const { return hint_; }

    // Chooses the file to write: the proposed name in, the chosen path out
    // ("" for a cancelled dialog). Set by the shell (tests answer it).
    std::function<QString(const QString& proposed)> choose_save_path;

public slots:
    void import_text();

signals:
    void imported(const QString& path);

private:
    QtHost& host_;
    Battle& b_;
    QPlainTextEdit* text_ = nullptr;
    QPushButton* import_ = nullptr;
    QLabel* hint_ = nullptr;
};

}  // namespace zentak::ui
