/*
 * Builds SMCError values through named factories that set only the fields of their own case, and
 * renders them as the text written to the log.
 */
#include "smc/SMCError.h"

namespace tarvik {

SMCError::SMCError(Case kind)
    : m_case(kind) {}

SMCError SMCError::keyNotFound(QString code) {
    SMCError error(Case::keyNotFound);
    error.m_code = std::move(code);
    return error;
}

// The other fields keep their defaults, so two unknown errors compare equal exactly when both
// codes match.
SMCError SMCError::unknown(qint32 kIOReturn, quint8 SMCResult) {
    SMCError error(Case::unknown);
    error.m_kIOReturn = kIOReturn;
    error.m_SMCResult = SMCResult;
    return error;
}

SMCError SMCError::driverNotFound() {
    return SMCError(Case::driverNotFound);
}

SMCError SMCError::failedToOpen(QString reason) {
    SMCError error(Case::failedToOpen);
    error.m_reason = std::move(reason);
    return error;
}

SMCError SMCError::notPrivileged() {
    return SMCError(Case::notPrivileged);
}

QString SMCError::description() const {
    switch (m_case) {
    case Case::keyNotFound:
        return QStringLiteral("keyNotFound(code: \"%1\")").arg(m_code);
    case Case::unknown:
        return QStringLiteral("unknown(kIOReturn: %1, SMCResult: %2)").arg(m_kIOReturn).arg(m_SMCResult);
    case Case::driverNotFound:
        return QStringLiteral("driverNotFound");
    case Case::failedToOpen:
        // An empty reason renders as the bare case name.
        return m_reason.isEmpty() ? QStringLiteral("failedToOpen") : QStringLiteral("failedToOpen: ") + m_reason;
    case Case::notPrivileged:
        return QStringLiteral("notPrivileged");
    }
    // Reached only if m_case holds a value outside the enumeration.
    return QString();
}

} // namespace tarvik
