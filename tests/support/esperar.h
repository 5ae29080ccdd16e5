#pragma once
// Lets the event loop run until a condition holds (or a generous bound
// passes, so a broken test fails instead of hanging).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

inline bool esperar_ate(const std::function<bool()>& condicao, int limite_ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!condicao()) {
        if (t.elapsed() > limite_ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}
