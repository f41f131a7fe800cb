#include "app/startup.h"
#include "platform/allocator_tuning.h"
#include "platform/child_signal.h"
#include "platform/secret_memory.h"
#include "sambaconfig/early_reading.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // The administrator's password lives in this process's memory: no core file and no tracer of the
    // account may see it.
    if (!platform::makeProcessUndumpable()) {
        std::fputs("Velmo: the process cannot be made undumpable; it does not start.\n", stderr);
        return 1;
    }
    // The sudo check must learn how sudo ended.
    platform::restoreDefaultChildSignal();
    platform::tuneAllocator();
    // testparm takes longer than Qt's start: the first reading's runs begin before it.
    sambaconfig::startEarlyReading();
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmo"));
    return runVelmo();
}
