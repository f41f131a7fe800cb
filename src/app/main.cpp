#include "app/startup.h"
#include "platform/allocator_tuning.h"
#include "sambaconfig/early_reading.h"

#include <QApplication>

int main(int argc, char** argv)
{
    platform::tuneAllocator();
    // testparm takes longer than Qt's start: the first reading's runs begin before it.
    sambaconfig::startEarlyReading();
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmo"));
    return runVelmo();
}
