/*
 * Collects column/value pairs and turns them into INSERT or UPDATE text. AgregarCampo writes each
 * value as an SQL literal through DB_Dll::SQLValue into the builder's gCamposValores.
 * ArmarSentencia joins a pair list into one statement, appends it and an empty entry to the
 * statement list, and resets the pairs unless asked to keep them.
 */
#include "StatementBuilder.h"

#include "DB_Dll.h"
#include "DbText.h"

void StatementBuilder::AgregarCampo(const QString &Campo, const QString &Valor, const QString &Tipo,
                                    bool Nuevo)
{
    // Nuevo replaces the list with a single blank pair, which is then filled, so a new list holds
    // exactly one pair.
    if (Nuevo)
        gCamposValores = {CampoValor{}};
    else
        gCamposValores.append(CampoValor{});
    CampoValor &last = gCamposValores.last();
    last.Campo = Campo;
    // The value is kept whole: SQLValue doubles the quotes it holds.
    last.Valor = Valor.toUpper() == QLatin1String("NULL") ? QStringLiteral("Null")
                                                          : DB_Dll::SQLValue(Valor, Tipo).toString();
}

void ArmarSentencia(QList<CampoValor> &Pares, QStringList &Sentencias, const QString &Tabla, bool EsUpdate,
                    QString &Filtro, bool ConservarCampos)
{
    QString sentencia;
    if (EsUpdate) {
        QStringList assignments;
        for (const CampoValor &par : std::as_const(Pares))
            assignments.append(par.Campo + QStringLiteral(" = ") + par.Valor);
        // A Filtro without WHERE gets the prefix, and the caller sees the change through the
        // reference; the const overload works on a copy.
        if (!DbText::has(Filtro, QStringLiteral("WHERE")))
            Filtro = QStringLiteral(" WHERE ") + Filtro;
        sentencia = QStringLiteral("UPDATE ") + Tabla + QStringLiteral(" SET ") +
                    assignments.join(QLatin1Char(',')) + QLatin1Char(' ') + Filtro;
    } else {
        QStringList campos;
        QStringList valores;
        for (const CampoValor &par : std::as_const(Pares)) {
            campos.append(par.Campo);
            valores.append(par.Valor);
        }
        sentencia = QStringLiteral("INSERT INTO ") + Tabla + QStringLiteral(" (") +
                    campos.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                    valores.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    Sentencias.append(sentencia);
    Sentencias.append(QString());
    // The reset leaves one empty pair, not an empty list.
    if (!ConservarCampos)
        Pares = {CampoValor{}};
}

void ArmarSentencia(QList<CampoValor> &Pares, QStringList &Sentencias, const QString &Tabla, bool EsUpdate,
                    const QString &Filtro, bool ConservarCampos)
{
    QString filtro = Filtro;
    ArmarSentencia(Pares, Sentencias, Tabla, EsUpdate, filtro, ConservarCampos);
}
