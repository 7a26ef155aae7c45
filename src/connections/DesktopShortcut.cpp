/*
 * Builds and writes a freedesktop desktop entry that starts the program, through env when settings
 * are given. execArgument escapes each Exec argument. escapeValue then escapes the joined line and
 * the icon as desktop-entry string values. save writes the text through QSaveFile and adds execute
 * permission. installIcon copies the bundled SVG out of the Qt resources so that the entry can
 * point at a real file.
 */
#include "DesktopShortcut.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

// Q_INIT_RESOURCE cannot be used inside a namespace, so resource registration sits in this
// file-level function, called before the bundled icon is opened.
static void initConnectionsResources()
{
    Q_INIT_RESOURCE(connections);
}

namespace {
// The theme icon name returned when the icon file cannot be written.
const QString FallbackIcon = QStringLiteral("network-server");

// Escapes of a string value of a desktop entry.
QString escapeValue(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else
            out += c;
    }
    return out;
}
} // namespace

QString DesktopShortcut::desktopFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/Desktop");
    return folder;
}

QString DesktopShortcut::installIcon(const QString &programFolder, const QString &executableName)
{
    initConnectionsResources();
    const QString path = QDir(programFolder).filePath(executableName + QStringLiteral(".svg"));
    // An existing icon file is used as it is and never overwritten.
    if (QFile::exists(path))
        return path;
    QFile source(QStringLiteral(":/connections/quolder.svg"));
    QSaveFile target(path);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
        return FallbackIcon;
    target.write(source.readAll());
    // QSaveFile puts the file in place only on commit, so a failed copy leaves no partial icon.
    return target.commit() ? path : FallbackIcon;
}

QString DesktopShortcut::execArgument(const QString &argument)
{
    // Any of these characters, or an empty argument, makes the argument quoted: My Folder becomes
    // "My Folder", while /usr/bin/app passes unchanged.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString text = argument;
    // A literal percent sign is written twice; field codes are not ours to pass.
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    bool quote = text.isEmpty();
    for (const QChar c : std::as_const(text))
        if (reserved.contains(c))
            quote = true;
    if (!quote)
        return text;
    QString out = QStringLiteral("\"");
    // Inside the quotes, each double quote, backquote, dollar and backslash gets a backslash in
    // front.
    for (const QChar c : std::as_const(text)) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

QString DesktopShortcut::entryText() const
{
    QStringList exec;
    if (!environment.isEmpty()) {
        exec << QStringLiteral("env");
        for (const QString &e : environment)
            exec << execArgument(e);
    }
    exec << execArgument(program);
    for (const QString &a : arguments)
        exec << execArgument(a);
    // Exec is escaped twice: an argument a\b becomes "a\\b" in execArgument and "a\\\\b" after
    // escapeValue, and a reader undoes the two steps in reverse order.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.0\n"
                          "Name=%1\n"
                          "Exec=%2\n"
                          "Icon=%3\n"
                          "Terminal=false\n")
        .arg(QString::fromLatin1(Name), escapeValue(exec.join(QLatin1Char(' '))), escapeValue(icon));
}

bool DesktopShortcut::save(const QString &folder, QString *error) const
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("No se pudo crear la carpeta ") + folder);
    const QString path = QDir(folder).filePath(QString::fromLatin1(FileName));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString() + QStringLiteral(": ") + path);
    // The text is written as UTF-8; QSaveFile replaces the target only on commit, so a failed
    // write leaves any earlier entry in place.
    file.write(entryText().toUtf8());
    if (!file.commit())
        return fail(file.errorString() + QStringLiteral(": ") + path);
    // The execute bits are added to whatever permissions the committed file has, for user, group
    // and others.
    const auto exec = QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    if (!QFile::setPermissions(path, QFile::permissions(path) | exec))
        return fail(QStringLiteral("No se pudo marcar como ejecutable: ") + path);
    return true;
}
