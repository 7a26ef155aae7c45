#pragma once

#include <QString>

// The statement of a server-side search (F5 in a search box of the list window): the statement of
// the last load with one more condition on the box's column, its ORDER BY / GROUP BY tail kept.
// The typed text is escaped: quotes are doubled and LIKE wildcards the person did not type as
// wildcards match themselves ("*" stands for any text when LIKE mode is off).
struct BusquedaServidor
{
    QString SQL;       // the new statement
    QString SQLActual; // the statement without its tail, as the window keeps it
    QString ColaSQL;   // the ORDER BY or GROUP BY tail
    QString boxText;   // the box text written back before the search ("*" replaced by "%")

    static BusquedaServidor armar(const QString &SQL, const QString &SQLActual, const QString &campo,
                                  const QString &texto, bool usaLike);
    // Text safe inside a quoted LIKE pattern: quotes doubled, %, _ and [ matching themselves.
    static QString literalLike(const QString &text);
};
