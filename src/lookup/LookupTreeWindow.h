#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

// The tree lookup window as the query builder sees it: it gets the statement, the returned column
// and the check-box flag, shows itself modally and hands back the chosen values.
class LookupTreeWindow
{
public:
    virtual ~LookupTreeWindow() = default;
    virtual void setup(const QString &SQL, const QString &CampoDevuelto, bool CheckBoxes) = 0;
    virtual void Mostrar() = 0;
    virtual QVariant ValorDevuelto() const = 0;
    virtual std::optional<QStringList> Valores() const = 0;
};

// Makes a fresh tree window for one lookup.
using LookupTreeWindowFactory = std::function<std::unique_ptr<LookupTreeWindow>()>;
