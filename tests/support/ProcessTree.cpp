/*
 * Inspects processes through Linux /proc. A stat line is split after the process name, and its
 * first two fields give the state letter and the parent pid. descendants builds a
 * parent-to-children map of every non-zombie process, then walks it from the root. hasEnded and
 * waitUntilEnded poll those states and count zombies as ended.
 */
#include "support/ProcessTree.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <map>

namespace tarvik::test {

namespace {

// The fields of /proc/<pid>/stat after the name, which may itself hold blanks and parentheses.
QList<QByteArray> statFields(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray line = stat.readAll();
    // The name in parentheses may itself contain ')', so the last one is taken and the fields
    // start two characters later, after ") ". For "12 (a b) S 1 ..." the list is "S", "1", ...
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0) {
        return {};
    }
    return line.mid(close + 2).split(' ');
}

} // namespace

char processState(pid_t pid) {
    const QList<QByteArray> fields = statFields(pid);
    // An unreadable file, a line without ')' or an empty first field all give '-', which hasEnded
    // counts as gone.
    return fields.isEmpty() || fields.first().isEmpty() ? '-' : fields.first().at(0);
}

QString processName(pid_t pid) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly)) {
        return QString();
    }
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

std::vector<pid_t> descendants(pid_t root) {
    std::multimap<pid_t, pid_t> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const pid_t pid = entry.toInt(&numeric);
        if (!numeric) {
            continue;
        }
        const QList<QByteArray> fields = statFields(pid);
        // Field 1 is the parent pid. Zombies are left out, so an ended but unreaped process is not
        // a descendant. A process that exits between the listing and the read gives no fields and
        // is skipped.
        if (fields.size() > 1 && fields.first() != "Z") {
            children.emplace(fields.at(1).toInt(), pid);
        }
    }
    std::vector<pid_t> found;
    std::vector<pid_t> pending{root};
    // Depth-first walk with an explicit stack; found holds every pid reached below root, never
    // root itself, in no set order.
    while (!pending.empty()) {
        const pid_t parent = pending.back();
        pending.pop_back();
        const auto [begin, end] = children.equal_range(parent);
        for (auto it = begin; it != end; ++it) {
            found.push_back(it->second);
            pending.push_back(it->second);
        }
    }
    return found;
}

bool hasEnded(pid_t pid) {
    const char state = processState(pid);
    // 'X' is the dead state.
    return state == '-' || state == 'Z' || state == 'X';
}

std::vector<pid_t> waitUntilEnded(const std::vector<pid_t>& pids, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::vector<pid_t> running;
    // The do-while checks at least once, so a zero limit still returns the processes running now;
    // between checks it sleeps 10 ms.
    do {
        running.clear();
        for (const pid_t pid : pids) {
            if (!hasEnded(pid)) {
                running.push_back(pid);
            }
        }
        if (running.empty()) {
            break;
        }
        QThread::msleep(10);
    } while (std::chrono::steady_clock::now() < deadline);
    return running;
}

} // namespace tarvik::test
