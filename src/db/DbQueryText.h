#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// The statements of the ready-made table queries and of the schema maintenance, as text.
// Key values written between quotes have their quotes doubled.
namespace DbQueryText {

QString existeEnTabla(const QString &tabla, const QString &valor, const QString &campo,
                      const QVariant &tipodato, const QString &condicion);
QString existeEnTablaST(const QString &tabla, const QString &valor, const QString &campo,
                        const QVariant &tipodato, const QString &condicion);
QString datosTabla(const QString &tabla, const QString &valor, const QString &campo, const QVariant &tipodato,
                   const QString &condicion, bool usaTrim);
QString buscaMaximo(const QString &tabla, const QString &campo, const std::optional<QString> &condicion);
QString buscaMinimo(const QString &tabla, const QString &campo, const std::optional<QString> &condicion);
QString buscaUltimoCodigo(const QString &tabla, const QString &campo, const QString &condicion);
QString addField(const QString &tabla, const QString &campo, const QString &tipo, bool permiteNulos,
                 const std::optional<QString> &valorDefault);

// The condition BuscaMaximo adds on V_MA_ARTICULOS, whose codes may start with "0".
QString articulosSinCero(const std::optional<QString> &condicion);

} // namespace DbQueryText
