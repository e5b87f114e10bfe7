// A small program the tests start as a real, separate process:
//   process_helper defaults-writer <store> <prefix> <count>
//       sets the integer keys <prefix>0 ... <prefix><count-1> in the defaults store at <store>,
//       one save each, then removes the key <prefix>gone it set first.
//   process_helper run-tool <program> [arguments...]
//       a front end that starts <program> with the command runner, prints the child's process id
//       on a line of its own and waits for the program's output to end.
#include "util/CommandRunner.h"
#include "util/UserDefaults.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int writeDefaults(const QString& store, const QString& prefix, int count) {
    tarvik::UserDefaults defaults(store);
    int failures = 0;
    failures += defaults.setString(prefix + QStringLiteral("gone"), QStringLiteral("soon removed")) ? 0 : 1;
    for (int i = 0; i < count; ++i) {
        failures += defaults.setInteger(prefix + QString::number(i), i) ? 0 : 1;
    }
    failures += defaults.remove(prefix + QStringLiteral("gone")) ? 0 : 1;
    return failures == 0 ? 0 : 1;
}

int runTool(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    tarvik::runCommand(QString::fromLocal8Bit(argv[0]), arguments, QString(), [](pid_t pid) {
        if (pid > 0) {
            std::printf("%d\n", static_cast<int>(pid));
            std::fflush(stdout);
        }
    });
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "defaults-writer") == 0) {
        return writeDefaults(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
    }
    if (argc >= 3 && std::strcmp(argv[1], "run-tool") == 0) {
        return runTool(argc - 2, argv + 2);
    }
    std::fprintf(stderr, "usage: process_helper defaults-writer <store> <prefix> <count>\n"
                         "       process_helper run-tool <program> [arguments...]\n");
    return 2;
}
