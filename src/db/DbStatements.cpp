// SQL values, type classification and the helpers that split or decorate object names.
#include "DB_Dll.h"

#include "DbText.h"
#include "TkFunctions.h"

namespace {

// The code is read as text, trimmed and parsed as an integer, so 7, "7" and " 7 " all match the
// same entry; a code that does not parse (empty, a word) is in no list and gives false.
bool codeIn(const QVariant &code, std::initializer_list<int> codes)
{
    bool ok = false;
    const int value = code.toString().trimmed().toInt(&ok);
    if (!ok)
        return false;
    for (int c : codes)
        if (c == value)
            return true;
    return false;
}

Failure invalidArgument()
{
    return Failure(Failure::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"),
                   QStringLiteral("DB_Dll"));
}

} // namespace

// These classifiers share codeIn, and their lists do not overlap, so a given code belongs to at
// most one of them.
bool DB_Dll::adodate(const QVariant &Qtype)
{
    return codeIn(Qtype, {7, 133, 137, 134, 135, 64});
}

bool DB_Dll::ADOText(const QVariant &Qtype)
{
    return codeIn(Qtype, {8, 201, 203, 200, 202, 130, 129});
}

bool DB_Dll::ADONumeric(const QVariant &Qtype)
{
    return codeIn(Qtype, {20, 14, 5, 3, 131, 4, 2, 16, 21, 19, 18, 17});
}

bool DB_Dll::ADOCurrency(const QVariant &Qtype)
{
    return codeIn(Qtype, {6});
}

bool DB_Dll::ADOBoolean(const QVariant &Qtype)
{
    return codeIn(Qtype, {11});
}

// Only date and text codes get a quote; every other code, including one that does not parse, gives
// an empty string.
QString DB_Dll::ADOComilla(const QVariant &Qtype)
{
    return adodate(Qtype) || ADOText(Qtype) ? QStringLiteral("'") : QString();
}

// A null or invalid value gives NULL for every Tipo except "@", which writes 0 instead; for "@"
// the commas of the converted number are turned into dots, "'" wraps the text in quotes with its
// own quotes escaped, and any other Tipo returns the text unchanged.
QVariant DB_Dll::SQLValue(const QVariant &Valor, const QString &Tipo)
{
    const bool isNull = !Valor.isValid() || Valor.isNull();
    if (Tipo == QLatin1String("@")) {
        const QString text = isNull ? QStringLiteral("0") : TkFunctions::NullToEmpty(Valor);
        return TkFunctions::ReplaceText(TkFunctions::TextToCurrency(text).toString(), QStringLiteral(","),
                                        QStringLiteral("."));
    }
    if (isNull)
        return QStringLiteral("NULL");
    const QString text = TkFunctions::NullToEmpty(Valor);
    if (Tipo == QLatin1String("'"))
        return QLatin1Char('\'') + TkFunctions::EscapeQuotes(text) + QLatin1Char('\'');
    return text;
}

// With two or more dots the result comes from StripOwner, which also rewrites rsName; otherwise a
// nonzero rnPart gives what follows the dot (the whole name when there is none) and rnPart 0 gives
// what precedes it, throwing when there is no dot: "dbo.T" gives "T" for part 1 and "dbo" for part
// 0.
QString DB_Dll::stSTF(QString &rsName, qint16 rnPart)
{
    const qsizetype dot = rsName.indexOf(QLatin1Char('.'));
    if (dot >= 0 && rsName.indexOf(QLatin1Char('.'), dot + 1) >= 0)
        return StripOwner(rsName);
    if (rnPart != 0)
        return dot < 0 ? rsName : rsName.mid(dot + 1);
    if (dot < 0)
        throw invalidArgument();
    return rsName.left(dot);
}

// Only a name with a blank that does not already start with "[" is wrapped: "My Table" becomes
// "[My Table]", "[My Table]" stays.
QString DB_Dll::AddBrackets(const QString &rObjName)
{
    if (rObjName.contains(QLatin1Char(' ')) && !rObjName.startsWith(QLatin1Char('[')))
        return QLatin1Char('[') + rObjName + QLatin1Char(']');
    return rObjName;
}

QString DB_Dll::StripConnect(const QString &rsTblName)
{
    const qsizetype arrow = rsTblName.indexOf(QLatin1String("->"));
    if (arrow < 0)
        return rsTblName;
    // An arrow at position 0 leaves no name before it, so it is an invalid argument.
    if (arrow == 0)
        throw invalidArgument();
    // The arrow and the blank written before it are dropped.
    return rsTblName.left(arrow - 1);
}

QString DB_Dll::StripBrackets(const QString &rsObjName)
{
    // The first and last characters are both dropped, on the assumption that a name opened by "["
    // is closed by "]": "[A B]" gives "A B".
    if (rsObjName.startsWith(QLatin1Char('[')))
        return rsObjName.mid(1, rsObjName.size() - 2);
    return rsObjName;
}

// Only the part up to and including the first dot is removed, and the argument itself is changed
// as well as returned: "srv.dbo.T" becomes "dbo.T".
QString DB_Dll::StripOwner(QString &rsTblName)
{
    const qsizetype dot = rsTblName.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        rsTblName = rsTblName.mid(dot + 1);
    return rsTblName;
}

// Either separator counts; the folder is returned without its last separator, so
// "dir/sub/file.txt" gives "dir/sub", and a name with no separator gives an empty string.
QString DB_Dll::StripFileName(const QString &rsFileName)
{
    const qsizetype slash =
        std::max(rsFileName.lastIndexOf(QLatin1Char('\\')), rsFileName.lastIndexOf(QLatin1Char('/')));
    return slash < 0 ? QString() : rsFileName.left(slash);
}
