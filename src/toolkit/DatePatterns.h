#pragma once

#include <QDateTime>
#include <QString>

// The patterns with which the suite writes dates into its tables, in the suite's own pattern
// language: dd day, the first mm month, yy/yyyy year, hh hour (0-23), an mm after hh minutes, ss seconds.
QString FormatoFechaHora();
QString FormatoFecha();
QString FormatoHora();

namespace DatePatterns {
// One of the suite's patterns in Qt's pattern language, for formatting many values.
QString qtPattern(const QString &pattern);
// Formats a moment with one of the suite's patterns.
QString format(const QDateTime &moment, const QString &pattern);
// The present moment as the suite writes it into a table: FormatoFecha + " " + FormatoHora.
QString now();
} // namespace DatePatterns
