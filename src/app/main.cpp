#include "app/startup.h"
#include "sambaconfig/early_reading.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // testparm takes longer than Qt's start: the first reading's runs begin before it.
    sambaconfig::startEarlyReading();
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmo"));
    return runVelmo();
}
