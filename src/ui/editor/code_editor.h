#pragma once
// The program text of a program window: a text control with a line-number
// margin (after Qt's Code Editor example), Verify's colours as character
// formats, and Check's marks as highlighted lines with the watch's message
// as a tool tip. Colouring and marking never count as edits of the text.
#include <QPlainTextEdit>
#include <QString>
#include <functional>
#include <vector>

#include "language/editor_rules.h"
#include "language/program_check.h"

namespace zentak::ui {

class CodeEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CodeEditor(QWidget* parent = nullptr);

    // The text as the core keeps it (Windows-1252, CR LF).
    std::string core_text() const;
    // The text Verify walks: one byte per character of the control and a CR
    // before every LF, so positions map back by counting the CRs.
    std::string walk_text() const;

    // Colours the whole text as Verify decides. `yield` runs between
    // batches of runs and returns false to stop (the window closed).
    // Returns false when stopped.
    bool apply_colours(const std::vector<ColourRun>& runs, const std::string& core,
                       const std::function<bool()>& yield = {});
    // Check's marks: each line highlighted, its message shown as a tool tip.
    void set_marks(const std::vector<CheckMark>& marks);
    int mark_count() const { return static_cast<int>(marks_.size()); }
    // The message of a marked line (1-based), "" when it is not marked.
    QString mark_message(int line) const;
    // The colour of the character at a position (for the tests).
    QColor colour_at(int position) const;

    int line_number_width() const;
    void paint_line_numbers(QPaintEvent* e);

    // True while Verify or Check change formats only.
    bool colouring() const { return colouring_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool viewportEvent(QEvent* e) override;

private:
    void update_margin_width();
    void update_margin(const QRect& rect, int dy);
    void show_marks();

    QWidget* margin_ = nullptr;
    struct Mark {
        QTextCursor at;  // follows the line while the text is edited
        QString message;
    };
    std::vector<Mark> marks_;
    bool colouring_ = false;
};

}  // namespace zentak::ui
