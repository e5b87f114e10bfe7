#pragma once

#include "smc/SMCDriver.h"
#include "smc/SMCError.h"
#include "smc/SMCParamStruct.h"
#include "smc/TemperatureSensors.h"

#include <vector>

namespace tarvik {

// The process's exit status when the SMC connection cannot be opened.
inline constexpr int kSMCOpenFailureExitStatus = 69;

// The application's access to the System Management Controller: one process-wide connection to a
// driver, the key-level request, and typed operations for temperature sensors and fans. Every
// operation is a fresh request; nothing is cached. All callers run on the main thread; the
// connection handle itself is guarded so that a later open() may replace it safely.
class SMCKit final {
public:
    SMCKit() = delete;

    // Connects through `opener` and makes that connection the process-wide one (replacing any
    // earlier one). Fails with driverNotFound or failedToOpen.
    static std::optional<SMCError> open(const SMCDriverOpener& opener);
    // open(), and on failure the process ends at once with kSMCOpenFailureExitStatus after writing
    // the error to the log (standard output). The pages call this before their first reading.
    static void openOrExit(const SMCDriverOpener& opener);
    // Whether open() has succeeded in this process.
    static bool isOpen();
    // Drops the connection (tests and benchmarks; the application never closes it).
    static void close();

    // Sends `input` whole and returns the answer record. Failures: notPrivileged when the driver
    // refuses the caller, unknown(kIOReturn, result) for other refusals and for result bytes other
    // than 0 and 132, keyNotFound(text of input.key) for result 132.
    static SMCExpected<SMCParamStruct> callDriver(const SMCParamStruct& input,
                                                  Selector selector = Selector::kSMCHandleYPCEvent);
    // Reads `key`, stating its expected size; the answer's data bytes.
    static SMCExpected<SMCBytes> readData(const SMCKey& key);
    // The key's type and size as the SMC reports them.
    static SMCExpected<DataType> keyInformation(FourCharCode code);

    // The catalogue sensors this machine answers; keyNotFound drops an entry, any other error ends
    // the probe.
    static SMCExpected<std::vector<TemperatureSensor>> temperatureSensors();
    // The actual speed of fan `id` (key "F<id>Ac", "flt ").
    static SMCExpected<int> fanCurrentSpeedRPM(int id);
    // Every fan the SMC counts ("FNum"), with its minimum and maximum speed.
    static SMCExpected<std::vector<Fan>> allFans();

    // The name of fan `id` in the pages' tables and the sensor history: "Fan00", "Fan01", ...
    static QString fanName(int id);
    // "F<id><suffix>" packed; nothing for ids outside 0...9 (the text would not be four characters).
    static std::optional<FourCharCode> fanKey(int id, QStringView suffix);

    // The data-type decoders of SMCDataCodec.h, under the names the readers call them by.
    static double decodeSP78(const SMCBytes& bytes);
    static std::optional<int> decodeFLT(const SMCBytes& bytes);
    static int decodeUI8(const SMCBytes& bytes);
};

} // namespace tarvik
