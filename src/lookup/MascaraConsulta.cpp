/*
 * Reads and writes the fixed-width records of the lookup definitions file. toRecord and fromRecord
 * turn one record into bytes and back through TextFile's encoding. The cleaning accessors strip
 * pad bytes before a text reaches a statement. LookupDefinitions either appends the default
 * records to a file or scans it record by record for a table.
 */
#include "MascaraConsulta.h"

#include "Failure.h"
#include "TextFile.h"
#include "TkFunctions.h"

#include <QFile>

namespace {

QByteArray field(const QString &text, int width)
{
    // The text is encoded before it is cut, so the width counts encoded bytes rather than
    // characters; a shorter field is filled with blanks up to the width.
    QByteArray bytes = TextFile::encode(text).left(width);
    bytes.append(width - bytes.size(), ' ');
    return bytes;
}

QString withoutPadBytes(const QString &text)
{
    // The 0 and 255 characters are removed before trimming, because trimmed() treats neither as
    // blank: the zeros fromRecord pads with would otherwise stay in the text.
    return TkFunctions::RemoveChars(text, QString(QChar(0)), QString(QChar(0xFF))).trimmed();
}

} // namespace

QByteArray MascaraConsulta::toRecord() const
{
    QByteArray r;
    r.reserve(RecordLength);
    r += field(Titulo, TituloWidth);
    r += field(Tabla, TablaWidth);
    r += field(Campos, CamposWidth);
    r += field(Filtro, FiltroWidth);
    r += "\r\n";
    return r;
}

MascaraConsulta MascaraConsulta::fromRecord(const QByteArray &record)
{
    // Longer input is cut to one record and shorter input is filled with zero bytes, so each take
    // below reads its full width.
    QByteArray r = record.left(RecordLength);
    r.append(RecordLength - r.size(), '\0');
    MascaraConsulta m;
    int at = 0;
    const auto take = [&](int width) {
        const QString s = TextFile::decode(r.mid(at, width));
        at += width;
        return s;
    };
    m.Titulo = take(TituloWidth);
    m.Tabla = take(TablaWidth);
    m.Campos = take(CamposWidth);
    m.Filtro = take(FiltroWidth);
    return m;
}

QString MascaraConsulta::tablaLimpia() const
{
    return withoutPadBytes(Tabla);
}

QString MascaraConsulta::filtroLimpio() const
{
    return withoutPadBytes(Filtro);
}

QString MascaraConsulta::columnas() const
{
    // A record cut short reads padded with zero bytes, which must not reach a statement.
    QString c = TkFunctions::ReplaceText(withoutPadBytes(Campos), QStringLiteral("|"), QStringLiteral(","));
    // Only one comma is dropped at each end: "|A|B|" gives "A,B", while "||A|" becomes ",,A," and
    // then ",A".
    if (c.startsWith(QLatin1Char(',')))
        c.remove(0, 1);
    if (c.endsWith(QLatin1Char(',')))
        c.chop(1);
    return c.isEmpty() ? QStringLiteral("*") : c;
}

namespace LookupDefinitions {

QList<MascaraConsulta> defaultRecords()
{
    const auto rec = [](const char *t, const char *tabla, const char *campos) {
        return MascaraConsulta{
            QString::fromLatin1(t), QString::fromLatin1(tabla), QString::fromLatin1(campos), {}};
    };
    return {
        rec("ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|"),
        rec("CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"),
        rec("PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"),
        rec("CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"),
        rec("VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|"),
        rec("TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|"),
        rec("MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"),
        rec("CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|"),
        rec("TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|"),
        rec("UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|"),
        rec("DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|"),
    };
}

void CrearMascaraConsultas(const QString &path)
{
    QFile f(path);
    // ReadWrite creates a missing file and keeps the contents of an existing one, so the defaults
    // are added after what is already there.
    if (!f.open(QIODevice::ReadWrite))
        throw Failure(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + f.errorString(), path);
    // Each default is copied by value, so the trimming below leaves the list itself unchanged.
    for (MascaraConsulta m : defaultRecords()) {
        m.Titulo = m.Titulo.trimmed();
        m.Campos = m.Campos.trimmed();
        m.Filtro = m.Filtro.trimmed();
        // Record number (length / 1202) + 1: a partial record at the end is written over.
        const qint64 at = (f.size() / MascaraConsulta::RecordLength) * MascaraConsulta::RecordLength;
        // A short write counts as a failure, since every record must be exactly RecordLength bytes
        // or the offsets of all later records would shift.
        if (!f.seek(at) || f.write(m.toRecord()) != MascaraConsulta::RecordLength)
            throw Failure(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + f.errorString(),
                          path);
    }
    f.close();
    // close() flushes the buffered bytes, so a write error can first appear here.
    if (f.error() != QFileDevice::NoError)
        throw Failure(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + f.errorString(), path);
}

std::optional<MascaraConsulta> find(const QString &path, const QString &tabla)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString wanted = tabla.trimmed();
    while (!f.atEnd()) {
        // A last record shorter than RecordLength is still read and matched after fromRecord pads
        // it.
        const QByteArray record = f.read(MascaraConsulta::RecordLength);
        if (record.isEmpty())
            break;
        MascaraConsulta m = MascaraConsulta::fromRecord(record);
        if (m.tablaLimpia().compare(wanted, Qt::CaseInsensitive) == 0)
            return m;
    }
    return std::nullopt;
}

} // namespace LookupDefinitions
