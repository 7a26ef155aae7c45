#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// One record of the lookup definitions file "consultas.kvn": which columns a lookup of a table
// shows and which rows it filters. The file is a run of fixed 1202-byte records in Windows-1252,
// each field left-aligned and padded with blanks, each record ended by CR LF.
struct MascaraConsulta
{
    QString Titulo;
    QString Tabla;
    QString Campos; // column names between vertical bars: "|DESCRIPCION|CODIGO|"
    QString Filtro; // condition without WHERE, or blanks

    static constexpr int TituloWidth = 100;
    static constexpr int TablaWidth = 100;
    static constexpr int CamposWidth = 500;
    static constexpr int FiltroWidth = 500;
    static constexpr int RecordLength = TituloWidth + TablaWidth + CamposWidth + FiltroWidth + 2;

    // The record's bytes: each field cut or padded to its width, then CR LF.
    QByteArray toRecord() const;
    // The fields of a record as stored (padding included); a short record is read as if padded
    // with zero bytes.
    static MascaraConsulta fromRecord(const QByteArray &record);

    // Tabla and Filtro without the bytes 0 and 255 and trimmed, as the reader compares and uses them.
    QString tablaLimpia() const;
    QString filtroLimpio() const;
    // Campos as a column list: bars become commas, one leading and one trailing comma dropped,
    // "*" when nothing is left.
    QString columnas() const;
};

namespace LookupDefinitions {

inline constexpr const char *FileName = "consultas.kvn";

// The eleven records a new definitions file starts with, in file order.
QList<MascaraConsulta> defaultRecords();

// Appends the default records to the file at `path` (created when missing). File errors are
// thrown as Failure.
void CrearMascaraConsultas(const QString &path);

// The first record whose Tabla equals `tabla` (trimmed, letter case ignored). nullopt when no
// record matches or the file cannot be read.
std::optional<MascaraConsulta> find(const QString &path, const QString &tabla);

} // namespace LookupDefinitions
