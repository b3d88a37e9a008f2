#pragma once
// Shows the help files: the core's RTF reader builds the neutral document,
// this turns it into a QTextDocument (fonts, sizes, colours, indentation).
#include <QString>

#include "help/rtf.h"

class QTextDocument;

namespace zentak::ui {

// Replaces the document's contents with `d`.
void fill_document(QTextDocument* doc, const help::Document& d);

// Reads an RTF (or plain text) file into the document. A file that cannot be
// read shows one line saying so; false then.
bool load_help_file(QTextDocument* doc, const QString& path);

}  // namespace zentak::ui
