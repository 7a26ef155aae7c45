// Records what it was started with, for the launcher's tests: the number of arguments and each
// argument on its own line, in "<program's own name>.args" next to itself. Written to a temporary
// name first, so a reader never sees half a file.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QFileInfo self(QCoreApplication::applicationFilePath());
    const QStringList args = QCoreApplication::arguments().mid(1);
    const QString target = self.absolutePath() + QLatin1Char('/') + self.fileName() + QStringLiteral(".args");
    QFile out(target + QStringLiteral(".part"));
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    out.write(QByteArray::number(args.size()) + '\n');
    for (const QString &a : args)
        out.write(a.toUtf8() + '\n');
    out.close();
    QFile::remove(target);
    return QFile::rename(out.fileName(), target) ? 0 : 1;
}
