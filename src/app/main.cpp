#include "ClavesAutorizaApp.h"
#include "FrmClavesAutoriza.h"
#include "QtOperator.h"
#include "SpanishLocale.h"
#include "StartupCheck.h"

#include <QApplication>
#include <cstdlib>

namespace {

// The program ends early only when it cannot go on: the operator gave up on the connection ("No"
// to retrying, "Cancelar" in the login window) or a start-up step failed. The suite's menu and
// scripts must see that it did not run.
constexpr int ExitWithoutSession = 1;

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ClavesAutoriza"));
    SpanishLocale::apply(app);
    QtOperator op;
    ClavesAutorizaApp program(op, [] { std::_Exit(ExitWithoutSession); });
    FrmClavesAutoriza &window = program.start();
    window.show();
    if (StartupCheck::requested())
        StartupCheck::closeWhenShown(window, window.model()->rowCount());
    return app.exec();
}
