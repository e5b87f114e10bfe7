#pragma once

#include <QString>
#include <QtGlobal>

#include <utility>
#include <variant>

namespace tarvik {

// kIOReturn codes the SMC layer reports. The first is the driver's own refusal; the others are
// raised by this layer, so that every failure stays an SMCError:
// - kIOReturnBadArgument: a request that cannot be formed (a key that is not four ASCII characters,
//   such as a fan number of 10 or more) is refused before it is sent;
// - kIOReturnNotOpen: a call before a driver connection was opened;
// - kIOReturnError: an answer whose value cannot be represented (a "flt " speed that is NaN,
//   infinite or outside int, a key size wider than 32 bits, a record of the wrong size).
inline constexpr qint32 kIOReturnNotPrivileged = qint32(0xE00002C1);
inline constexpr qint32 kIOReturnBadArgument = qint32(0xE00002C2);
inline constexpr qint32 kIOReturnNotOpen = qint32(0xE00002CD);
inline constexpr qint32 kIOReturnError = qint32(0xE00002BC);

// A failure of the SMC layer. The cases, in this order: keyNotFound(code), unknown(kIOReturn,
// SMCResult), driverNotFound, failedToOpen, notPrivileged.
class SMCError final {
public:
    enum class Case { keyNotFound, unknown, driverNotFound, failedToOpen, notPrivileged };

    static SMCError keyNotFound(QString code);
    static SMCError unknown(qint32 kIOReturn, quint8 SMCResult);
    static SMCError driverNotFound();
    // `reason` says why in words (the file and line of a bad recording); it is not part of the
    // case, so two failures to open compare equal whatever their reasons.
    static SMCError failedToOpen(QString reason = QString());
    static SMCError notPrivileged();

    Case kind() const { return m_case; }
    // keyNotFound: the requested key as text.
    QString code() const { return m_code; }
    // unknown: the driver's return code and the answer's result byte.
    qint32 kIOReturn() const { return m_kIOReturn; }
    quint8 SMCResult() const { return m_SMCResult; }

    QString reason() const { return m_reason; }

    // The case with its values, as written to the log: keyNotFound(code: "TC0P"),
    // unknown(kIOReturn: 0, SMCResult: 1), driverNotFound, ... and ": " with the reason when
    // there is one.
    QString description() const;

    friend bool operator==(const SMCError& a, const SMCError& b) {
        return a.m_case == b.m_case && a.m_code == b.m_code && a.m_kIOReturn == b.m_kIOReturn &&
               a.m_SMCResult == b.m_SMCResult;
    }

private:
    explicit SMCError(Case kind);
    Case m_case;
    QString m_code;
    qint32 m_kIOReturn = 0;
    quint8 m_SMCResult = 0;
    QString m_reason;
};

// The value of an SMC operation or its error.
template <typename T> class SMCExpected final {
public:
    SMCExpected(T value)
        : m_state(std::move(value)) {}
    SMCExpected(SMCError error)
        : m_state(std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<0>(m_state); }
    T& value() { return std::get<0>(m_state); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    const SMCError& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, SMCError> m_state;
};

} // namespace tarvik
