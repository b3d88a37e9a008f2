#pragma once
// Printing of the summary and the debug watch: the text goes to print.txt in
// the program folder first, then a heading and every line of print.txt go to
// the printer in the text view's font.
#include <QFont>
#include <QString>

class QPrinter;
class QWidget;

namespace zentak::ui {

// Asks for a printer (unless `printer` already names a PDF file, as tests
// do) and prints. False when cancelled or nothing could be printed.
bool print_text(QWidget* parent, const QString& home, const QString& heading, const std::string& text,
                const QFont& font, QPrinter* printer = nullptr);

}  // namespace zentak::ui
