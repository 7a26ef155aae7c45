#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Turns a lookup request (a table name or a statement, plus options) into the one SELECT the list
// window reads: the caller's statement, the definitions file's record for the table, or a
// statement built from the table's own fields.
class ConsultaStatement
{
public:
    enum class Route {
        Caller,             // the request was a statement
        Definitions,        // a record of the definitions file
        Fallback,           // the caller's optional statement or the table's fields
        PlainName,          // definitions on but the file is missing: the bare name goes on
        NeedsConfiguration, // the record names a single column and no search column was given
    };

    // Field names of a table in order (from "select top 1 * from <table>"). Throws Failure.
    using FieldLister = std::function<QStringList(const QString &table)>;

    struct Request
    {
        QString SQL;
        QString Where; // as the caller gave it; normalised by build()
        QString CampoBusqueda;
        QString SentenciaOpcional;
        bool usarMascaras = false;
        QString rutaMascaras;
        QString topConsArt; // the configuration value, read for every lookup
    };

    struct Result
    {
        Route route = Route::Fallback;
        QString statement;
        QString Where;         // Where as rewritten
        QString CampoBusqueda; // as filled in
    };

    static Result build(const Request &request, const FieldLister &fields);

    // " (" & Where & ") " unless it is at most one character or already starts with "(".
    static QString NormalizarWhere(const QString &Where);
    // The row limit: "TopConsArt" as a number, 1000 when it is not a positive number.
    static int LimiteFilas(const QString &topConsArt);

private:
    static void definitions(const Request &request, Result &r, int top, const FieldLister &fields);
    static void fallback(const Request &request, Result &r, int top, const FieldLister &fields);
    static QString tail(const QString &filter, const QString &orderBy);
};
