/*
 * Program text control with a line-number margin, Verify colours applied as character formats, and
 * Check marks shown as highlighted lines. The margin is a child widget that hands its sizing and
 * painting back to the editor. The blockCountChanged and updateRequest signals keep the margin's
 * width and scrolling in step with the text. apply_colours maps core offsets, which have CR LF
 * line ends, onto document offsets and applies formats in batches. Marks are text cursors at line
 * starts, so they move with edits, and the margin, the extra selections and the tool tips all read
 * them.
 */
#include "ui/editor/code_editor.h"

#include <QHelpEvent>
#include <QPainter>
#include <QTextBlock>
#include <QToolTip>

#include "ui/qtext.h"
#include "util/text.h"

namespace zentak::ui {

namespace {

class LineNumberMargin : public QWidget {
public:
    explicit LineNumberMargin(CodeEditor* editor) : QWidget(editor), editor_(editor) {}
    // Only the width matters; resizeEvent sets the margin's height from the contents rectangle.
    QSize sizeHint() const override { return {editor_->line_number_width(), 0}; }

protected:
    void paintEvent(QPaintEvent* e) override { editor_->paint_line_numbers(e); }

private:
    CodeEditor* editor_;
};

QColor colour_of(VerifyColour c) {
    switch (c) {
        case VerifyColour::Blue: return QColor(0, 0, 255);
        case VerifyColour::Red: return QColor(255, 0, 0);
        case VerifyColour::Green: return QColor(0, 128, 0);  // the standard dark green
        case VerifyColour::Black: break;
    }
    return QColor(0, 0, 0);
}

const QColor kMarkBackground(255, 214, 214);
const QColor kMarkMargin(200, 0, 0);

}  // namespace

CodeEditor::CodeEditor(QWidget* parent) : QPlainTextEdit(parent) {
    margin_ = new LineNumberMargin(this);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // A new line can need another digit, which widens the margin.
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { update_margin_width(); });
    connect(this, &QPlainTextEdit::updateRequest, this, &CodeEditor::update_margin);
    update_margin_width();
}

std::string CodeEditor::core_text() const { return to_crlf(cs(toPlainText())); }

std::string CodeEditor::walk_text() const {
    const QString t = toPlainText();
    std::string out;
    // The reserve allows one byte per character plus one CR per line; blockCount is one more than
    // the number of line breaks.
    out.reserve(static_cast<size_t>(t.size() + blockCount()));
    for (const QChar ch : t) {
        const char16_t u = ch.unicode();
        if (u == u'\n') {
            out += "\r\n";
        } else if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else {
            // A character outside ASCII becomes one Windows-1252 byte when it has one, else '?',
            // so each character still takes exactly one byte.
            const std::string b = utf8_to_cp1252(QString(ch).toStdString());
            out.push_back(b.size() == 1 ? b[0] : '?');
        }
    }
    return out;
}

int CodeEditor::line_number_width() const {
    int digits = 1;
    for (int max = std::max(1, blockCount()); max >= 10; max /= 10) ++digits;
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(digits, 3);
}

void CodeEditor::update_margin_width() { setViewportMargins(line_number_width(), 0, 0, 0); }

void CodeEditor::update_margin(const QRect& rect, int dy) {
    if (dy != 0) {
        // A scroll moves the margin's pixels by the same amount instead of repainting them.
        margin_->scroll(0, dy);
    } else {
        margin_->update(0, rect.y(), margin_->width(), rect.height());
    }
    // An update covering the whole viewport is also a chance to recheck the margin's width.
    if (rect.contains(viewport()->rect())) update_margin_width();
}

void CodeEditor::resizeEvent(QResizeEvent* e) {
    QPlainTextEdit::resizeEvent(e);
    const QRect cr = contentsRect();
    margin_->setGeometry(QRect(cr.left(), cr.top(), line_number_width(), cr.height()));
}

void CodeEditor::paint_line_numbers(QPaintEvent* e) {
    QPainter p(margin_);
    p.fillRect(e->rect(), QColor(236, 236, 230));
    QTextBlock block = firstVisibleBlock();
    int number = block.blockNumber();
    // Converted to viewport coordinates, so it can be compared with the paint rectangle.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    p.setFont(font());
    // The loop stops at the first line below the paint rectangle, and the test below skips lines
    // that end above it.
    while (block.isValid() && top <= e->rect().bottom()) {
        if (block.isVisible() && bottom >= e->rect().top()) {
            // Block numbers are 0-based; marks use 1-based lines.
            const bool marked = !mark_message(number + 1).isEmpty();
            if (marked) p.fillRect(0, top, margin_->width(), bottom - top, kMarkMargin);
            p.setPen(marked ? Qt::white : QColor(120, 120, 120));
            p.drawText(0, top, margin_->width() - 4, fontMetrics().height(), Qt::AlignRight, QString::number(number + 1));
        }
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
        ++number;
    }
}

bool CodeEditor::apply_colours(const std::vector<ColourRun>& runs, const std::string& core,
                               const std::function<bool()>& yield) {
    // Callers can test colouring() during these format changes to tell them apart from typing.
    colouring_ = true;
    QTextCursor c(document());
    QTextCharFormat black;
    black.setForeground(colour_of(VerifyColour::Black));
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    // Everything is reset to black first, so the runs only need to cover coloured text.
    c.mergeCharFormat(black);
    c.endEditBlock();

    // Core positions count a CR before every LF; the document has none.
    size_t scanned = 0, crs = 0;
    // The scan resumes where the previous call stopped and never goes back, so positions must come
    // in ascending order. Example: in core "ab\r\ncd", 'c' is at 4; one CR comes before it, so it
    // is at 3 in the document.
    auto doc_pos = [&](size_t core_pos) {
        for (; scanned < core_pos && scanned < core.size(); ++scanned)
            if (core[scanned] == '\r') ++crs;
        return static_cast<int>(core_pos - crs);
    };
    // Formats go in batches, one edit block each, so the layout is redone
    // once per batch; window events run between batches.
    constexpr size_t kBatch = 4000;
    bool finished = true;
    QTextCharFormat f;
    for (size_t i = 0; i < runs.size(); i += kBatch) {
        c.beginEditBlock();
        for (size_t k = i; k < std::min(runs.size(), i + kBatch); ++k) {
            const ColourRun& r = runs[k];
            const int from = doc_pos(r.start);
            const int to = doc_pos(r.start + r.length);
            c.setPosition(from);
            c.setPosition(to, QTextCursor::KeepAnchor);
            f.setForeground(colour_of(r.colour));
            c.mergeCharFormat(f);
        }
        c.endEditBlock();
        // The yield callback runs after each batch. When it returns false, the remaining runs are
        // not applied and their text stays black.
        if (yield && !yield()) {
            finished = false;
            break;
        }
    }
    colouring_ = false;
    return finished;
}

QColor CodeEditor::colour_at(int position) const {
    QTextCursor c(document());
    c.setPosition(position);
    // The cursor ends just after the character, and charFormat reads the character before the
    // cursor.
    c.setPosition(position + 1, QTextCursor::KeepAnchor);
    return c.charFormat().foreground().color();
}

void CodeEditor::set_marks(const std::vector<CheckMark>& marks) {
    marks_.clear();
    for (const CheckMark& m : marks) {
        // Check's lines are 1-based; marks on lines past the end of the text are dropped.
        QTextBlock block = document()->findBlockByNumber(m.line - 1);
        if (!block.isValid()) continue;
        QTextCursor at(block);
        marks_.push_back({at, qs(m.message)});
    }
    show_marks();
    margin_->update();
}

QString CodeEditor::mark_message(int line) const {
    for (const Mark& m : marks_)
        if (m.at.blockNumber() + 1 == line) return m.message;
    return {};
}

void CodeEditor::show_marks() {
    QList<QTextEdit::ExtraSelection> list;
    for (const Mark& m : marks_) {
        QTextEdit::ExtraSelection s;
        s.cursor = m.at;
        s.cursor.clearSelection();
        s.format.setBackground(kMarkBackground);
        // FullWidthSelection paints the whole line width, even though the cursor selects nothing.
        s.format.setProperty(QTextFormat::FullWidthSelection, true);
        list.append(s);
    }
    setExtraSelections(list);
}

bool CodeEditor::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        // The line under the pointer supplies the tip. Returning true keeps the default handling
        // from showing anything else.
        auto* help = static_cast<QHelpEvent*>(e);
        const QTextCursor at = cursorForPosition(help->pos());
        const QString message = mark_message(at.blockNumber() + 1);
        if (message.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), message, this);
        }
        return true;
    }
    return QPlainTextEdit::viewportEvent(e);
}

}  // namespace zentak::ui
