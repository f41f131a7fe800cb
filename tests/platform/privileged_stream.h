#pragma once
// Reads the whole stream of a program started with administrator rights, then closes it and reaps
// the program.

#include "platform/authorization.h"

#include <QByteArray>

#include <cerrno>

#include <sys/wait.h>
#include <unistd.h>

inline QByteArray readToEnd(platform::PrivilegedProcess& process)
{
    QByteArray all;
    char block[256];
    for (;;) {
        const ssize_t n = ::read(process.stream, block, sizeof block);
        if (n > 0)
            all.append(block, n);
        else if (n == 0 || errno != EAGAIN)
            break;
        else
            ::usleep(1000);
    }
    ::close(process.stream);
    ::waitpid(process.pid, nullptr, 0);
    return all;
}
