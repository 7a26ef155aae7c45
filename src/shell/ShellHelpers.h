#pragma once

#include <QDateTime>
#include <QString>

// True when the file can be opened for reading; double quotes in Ruta are ignored. A folder or a
// missing file gives false. Never fails.
bool ExisteArchivo(const QString &Ruta);

// A pause that keeps the windows responsive: returns when the wall clock's whole-second count has
// advanced by Segundos, processing window events meanwhile (without spinning).
void Esperar(qint16 Segundos);

namespace ShellHelpers {
// How long Esperar waits when called at `now`: Segundos less the fraction of the present second.
qint64 esperaMilisegundos(const QDateTime &now, qint16 Segundos);
} // namespace ShellHelpers
