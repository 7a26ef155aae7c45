/*
 * Provides a readable-file test and a pause that runs the event loop until a whole-second
 * boundary. The length of the pause is computed separately by esperaMilisegundos.
 */
#include "ShellHelpers.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

bool ExisteArchivo(const QString &Ruta)
{
    const QString path = QString(Ruta).remove(QLatin1Char('"'));
    // An empty path left after removing the quotes, or a folder, is rejected before any open is
    // tried.
    if (path.isEmpty() || QFileInfo(path).isDir())
        return false;
    QFile file(path);
    const bool ok = file.open(QIODevice::ReadOnly);
    file.close();
    return ok;
}

namespace ShellHelpers {

qint64 esperaMilisegundos(const QDateTime &now, qint16 Segundos)
{
    if (Segundos <= 0)
        return 0;
    const qint64 ms = now.toMSecsSinceEpoch();
    const qint64 startSecond = ms / 1000;
    // Example: now at 12300 ms since the epoch with Segundos 2 gives (12 + 2) * 1000 - 12300 =
    // 1700 ms, ending at the start of second 14.
    return (startSecond + Segundos) * 1000 - ms;
}

} // namespace ShellHelpers

void Esperar(qint16 Segundos)
{
    const qint64 wait = ShellHelpers::esperaMilisegundos(QDateTime::currentDateTime(), Segundos);
    if (wait <= 0)
        return;
    QEventLoop loop;
    // The local loop quits when the timer fires and processes window events while exec runs;
    // PreciseTimer keeps the wait close to the computed milliseconds.
    QTimer::singleShot(std::chrono::milliseconds(wait), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
