#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One column and its value, the value already written as SQL (a quoted text, a number or Null).
struct CampoValor
{
    QString Campo;
    QString Valor;
};

// Builds INSERT and UPDATE statements from column/value pairs into a list of statements that the
// script runner executes. The session keeps one builder; its lists are the ones the start-up fills.
class StatementBuilder
{
public:
    QList<CampoValor> gCamposValores;
    QStringList gSentencias;

    // Adds one pair to gCamposValores (Nuevo starts a new list). The value is written as an SQL
    // literal of type Tipo ("'" text, "@" number), or Null for the text null in any letter case.
    void AgregarCampo(const QString &Campo, const QString &Valor, const QString &Tipo, bool Nuevo);
};

// Appends to Sentencias the INSERT (EsUpdate false) or UPDATE built from Pares, followed by an empty
// entry. Filtro gains " WHERE " in front when it has no WHERE. Pares is reset to one empty entry
// unless ConservarCampos.
void ArmarSentencia(QList<CampoValor> &Pares, QStringList &Sentencias, const QString &Tabla, bool EsUpdate,
                    QString &Filtro, bool ConservarCampos);
void ArmarSentencia(QList<CampoValor> &Pares, QStringList &Sentencias, const QString &Tabla, bool EsUpdate,
                    const QString &Filtro, bool ConservarCampos);
