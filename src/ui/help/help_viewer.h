#pragma once
// The part both help viewers share: a topic list ("Table of Contents" until
// a topic is chosen) over a read-only rich-text view. Choosing a topic jumps
// to the first place its title occurs; "find next" walks through the
// occurrences of the chosen title; printing prints the selection, or the
// whole text when nothing is selected.
#include <QStringList>
#include <QWidget>

class QComboBox;
class QPrinter;
class QTextEdit;

namespace zentak::ui {

class HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(const QStringList& topics, QWidget* parent = nullptr);

    // Loads an RTF (or plain text) file into the view.
    bool load(const QString& path);
    QComboBox* topic_list() const { return topics_; }
    QTextEdit* view() const { return view_; }
    // 1-based character position of the last match of "find next"; 0 when none.
    int last_match() const { return last_match_; }

public slots:
    // Jumps to the first occurrence of the title, which is scrolled to the
    // top of the view. A title that does not occur leaves the view as it is.
    bool jump_to_topic(const QString& title);
    // The next occurrence of the chosen topic's title after the last match,
    // selected exactly; after the last one nothing is found and the next
    // search starts at the beginning again.
    bool find_next();
    // Asks for a printer unless one is given (tests print to PDF).
    bool print(QPrinter* printer = nullptr);

private:
    void choose_topic(int index);

    QComboBox* topics_ = nullptr;
    QTextEdit* view_ = nullptr;
    int last_match_ = 0;
};

}  // namespace zentak::ui
