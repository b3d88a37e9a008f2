#pragma once
// The edge between the core's Windows-1252 texts with CR LF and Qt's
// Unicode strings.
#include <QString>
#include <string>

#include "util/text.h"

namespace zentak::ui {

// Core text to a Qt string (line ends stay as they are).
inline QString qs(const std::string& s) { return QString::fromStdString(cp1252_to_utf8(s)); }
// Core text to a Qt string for a text view: CR LF becomes LF.
inline QString qs_lines(const std::string& s) { return qs(s).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
// Qt string to core text.
inline std::string cs(const QString& s) { return utf8_to_cp1252(s.toStdString()); }

}  // namespace zentak::ui
