/*
 * Reports whether the startup check was asked for, and watches a shown window every 50 ms until it
 * is exposed on screen, then prints one line with its title, size and rows and closes it.
 */
#include "StartupCheck.h"

#include "Settings.h"

#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

bool StartupCheck::requested()
{
    // A variable set to an empty value counts as not set.
    return !qEnvironmentVariableIsEmpty(qPrintable(Settings::CheckStartup.key));
}

void StartupCheck::closeWhenShown(QWidget &window, int rows)
{
    // The window owns the timer, so the timer is destroyed with it.
    auto *timer = new QTimer(&window);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, &window, [timer, &window, rows] {
        const QWindow *handle = window.windowHandle();
        if (!window.isVisible() || !handle || !handle->isExposed())
            return;
        // Stopped first so that the line prints only once.
        timer->stop();
        std::printf("Ventana \"%s\" en pantalla (%dx%d), %d solicitudes\n", qPrintable(window.windowTitle()),
                    window.width(), window.height(), rows);
        std::fflush(stdout);
        window.close();
    });
    timer->start();
}
