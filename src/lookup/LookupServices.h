#pragma once

#include "Failure.h"

#include <QString>
#include <functional>
#include <memory>

class LookupStore;
class Operator;

// What the lookup engine uses from the program around it: the store of its data, the operator,
// the configuration reader, the operator error dialog and the program launcher.
// The start-up fills it from the session (LookupSession.h); tests fill it by hand.
struct LookupServices
{
    // Shared by the query builder and every window it opens; none when there is no database.
    std::shared_ptr<LookupStore> store;
    Operator *op = nullptr;
    // A configuration key's value: " " when the key does not exist.
    std::function<QString(const QString &clave)> cfg;
    // The operator error dialog; returns its answer (4 retry, 5 go on, else leave).
    std::function<int(const Failure &error, const QString &rutina)> avisoOperador;
    // Starts a program of the suite ("SHELL:<name>") with a parameter.
    std::function<void(const QString &programa, QString &parametro)> menuExes;
    // The program folder, ending in a separator.
    QString programFolder;

    QString Cfg(const QString &clave) const { return cfg ? cfg(clave) : QStringLiteral(" "); }
};
