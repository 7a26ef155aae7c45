#include "ClavesAutorizaApp.h"
#include "FrmClavesAutoriza.h"
#include "QtOperator.h"
#include "StartupCheck.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ClavesAutoriza"));
    QtOperator op;
    ClavesAutorizaApp program(op, DbSeams::immediateExit());
    FrmClavesAutoriza &window = program.start();
    window.show();
    if (StartupCheck::requested())
        StartupCheck::closeWhenShown(window, window.model()->rowCount());
    return app.exec();
}
