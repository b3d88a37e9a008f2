/*
 * Converts the core's neutral help document into a QTextDocument and loads help files through the
 * core's RTF parser. load_help_file reads the bytes, parses them and passes the result to
 * fill_document. fill_document maps each paragraph to one text block and each run to a span of
 * character formatting, converting twips to pixels.
 */
#include "ui/help/rich_text.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

namespace zentak::ui {

namespace {
// RTF measures in twips: 1440 to the inch, 15 to a pixel on a 96 dpi screen.
qreal px(int twips) { return twips / 15.0; }

// Monospace runs get the system's fixed-width font families; all other runs get the application
// font's families.
QTextCharFormat char_format(const help::RunFormat& f) {
    QTextCharFormat cf;
    if (f.monospace) {
        cf.setFontFamilies(QFontDatabase::systemFont(QFontDatabase::FixedFont).families());
        cf.setFontFixedPitch(true);
    } else {
        cf.setFontFamilies(QApplication::font().families());
    }
    // RTF sizes are in half points, so a value of 24 becomes 12 pt.
    cf.setFontPointSize(f.half_points / 2.0);
    cf.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    cf.setFontItalic(f.italic);
    cf.setFontUnderline(f.underline);
    // Setting the alpha byte to 0xFF makes the colour fully opaque. A run without a colour keeps
    // the document's default foreground.
    if (f.has_colour) cf.setForeground(QColor(QRgb(0xFF000000u | f.colour)));
    return cf;
}
}  // namespace

void fill_document(QTextDocument* doc, const help::Document& d) {
    doc->clear();
    QTextOption option = doc->defaultTextOption();
    // 283 twips / 15 gives about 18.9 px.
    option.setTabStopDistance(px(283));  // the list bullets' hanging indent
    doc->setDefaultTextOption(option);
    QTextCursor c(doc);
    bool first = true;
    for (const help::Paragraph& p : d.paragraphs) {
        QTextBlockFormat bf;
        bf.setLeftMargin(px(p.left_indent));
        bf.setTextIndent(px(p.first_indent));
        bf.setTopMargin(px(p.space_before));
        bf.setBottomMargin(px(p.space_after));
        switch (p.align) {
            case help::Align::Centre: bf.setAlignment(Qt::AlignHCenter); break;
            case help::Align::Right: bf.setAlignment(Qt::AlignRight); break;
            case help::Align::Justify: bf.setAlignment(Qt::AlignJustify); break;
            case help::Align::Left: bf.setAlignment(Qt::AlignLeft); break;
        }
        // A cleared document still holds one empty block, so the first paragraph reuses it.
        // Inserting a block there instead would leave an empty first line.
        if (first) {
            c.setBlockFormat(bf);
            first = false;
        } else {
            c.insertBlock(bf);
        }
        for (const help::Run& r : p.runs) {
            // A line break inside a paragraph stays inside it.
            QString text = QString::fromUtf8(r.text.data(), static_cast<qsizetype>(r.text.size()));
            // QChar::LineSeparator (U+2028) breaks the line without starting a new QTextBlock, so
            // the paragraph's margins and indents stay in force.
            text.replace(QLatin1Char('\n'), QChar::LineSeparator);
            c.insertText(text, char_format(r.format));
        }
    }
    // Filling counts as the document's starting state, not as an edit.
    doc->setModified(false);
}

bool load_help_file(QTextDocument* doc, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        help::Document missing;
        // The single run uses a default-constructed RunFormat, and the message names only the
        // file, not its folder.
        missing.paragraphs.push_back(
            help::Paragraph{{help::Run{QFileInfo(path).fileName().toStdString() + " could not be read.", {}}}});
        fill_document(doc, missing);
        return false;
    }
    const QByteArray bytes = f.readAll();
    // Plain text goes through the same parser as RTF.
    fill_document(doc, help::parse_rtf(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
    return true;
}

}  // namespace zentak::ui
