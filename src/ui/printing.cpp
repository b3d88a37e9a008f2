/*
 * Prints a text with a heading. When no printer is given it makes a high-resolution one and
 * returns false if the print dialog is cancelled. It writes the text to print.txt in the program
 * folder, then paints the heading with the current date and time, followed by each line, starting
 * a new page when the next line would pass the page height.
 */
#include "ui/printing.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <memory>

#include "ui/qtext.h"
#include "util/text.h"

namespace zentak::ui {

bool print_text(QWidget* parent, const QString& home, const QString& heading, const std::string& text,
                const QFont& font, QPrinter* printer) {
    std::unique_ptr<QPrinter> own;
    if (!printer) {
        own = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer = own.get();
        QPrintDialog dialog(printer, parent);
        if (dialog.exec() != QDialog::Accepted) return false;
    }
    // print.txt keeps what was printed, as the game always did.
    QSaveFile out(QDir(home).filePath(QStringLiteral("print.txt")));
    // If print.txt cannot be opened, printing still goes on.
    if (out.open(QIODevice::WriteOnly)) {
        out.write(text.data(), static_cast<qint64>(text.size()));
        out.commit();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QPainter p;
    bool ok = p.begin(printer);
    if (ok) {
        QFont f = font;
        p.setFont(f);
        const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
        const QRect area(0, 0, page.width(), page.height());
        const int line = p.fontMetrics().lineSpacing();
        // y is a text baseline, so the first line starts one line spacing down.
        int y = line;
        p.drawText(0, y, heading + QLatin1Char(' ') + QDateTime::currentDateTime().toString(QStringLiteral("M/d/yyyy h:mm:ss AP")));
        y += 2 * line;
        for (const std::string& l : split_lines(text)) {
            // When a line would fall below the page, it goes on a new page, one line down.
            if (y > area.height()) {
                printer->newPage();
                y = line;
            }
            p.drawText(0, y, qs(l));
            y += line;
        }
        // The result is false when the painter fails to begin or to end.
        ok = p.end();
    }
    QApplication::restoreOverrideCursor();
    return ok;
}

}  // namespace zentak::ui
