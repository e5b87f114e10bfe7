/*
 * Gives each benchmark kind its lower-case name; a value outside the enum yields an empty string.
 */
#include "bench/BenchmarkTypes.h"

namespace tarvik {

QString benchmarkKindName(BenchmarkKind kind) {
    switch (kind) {
    case BenchmarkKind::cpu:
        return QStringLiteral("cpu");
    case BenchmarkKind::memory:
        return QStringLiteral("memory");
    case BenchmarkKind::disk:
        return QStringLiteral("disk");
    }
    return QString();
}

} // namespace tarvik
