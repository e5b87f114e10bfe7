/*
 * A process-wide client of an SMCDriver. open stores the driver in a shared handle under a mutex.
 * callDriver copies that handle for each request, serialises an SMCParamStruct, calls the driver,
 * and maps the status and result byte to an SMCError. readData and keyInformation build read and
 * key-information requests on top of callDriver. temperatureSensors probes each catalogued sensor,
 * and allFans reads FNum and then each fan's minimum and maximum speed. Any request made before
 * open succeeds fails with kIOReturnNotOpen.
 */
#include "smc/SMCKit.h"

#include "smc/SMCDataCodec.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

namespace tarvik {

namespace {

// A function-local static is constructed on first use, so it is ready whenever the first call
// arrives.
std::mutex& handleMutex() {
    static std::mutex mutex;
    return mutex;
}

// The process-wide connection. The mutex guards only the handle; a call runs on a copy so that an
// open() replacing it mid-call cannot pull the driver away.
std::shared_ptr<SMCDriver>& handle() {
    static std::shared_ptr<SMCDriver> driver;
    return driver;
}

std::shared_ptr<SMCDriver> currentDriver() {
    std::lock_guard lock(handleMutex());
    return handle();
}

// The result byte defaults to 0 when no answer byte applies.
SMCError unrepresentable(quint8 result = 0) {
    return SMCError::unknown(kIOReturnError, result);
}

} // namespace

std::optional<SMCError> SMCKit::open(const SMCDriverOpener& opener) {
    // An empty opener counts as no driver at all.
    if (!opener) {
        return SMCError::driverNotFound();
    }
    auto opened = opener();
    if (!opened) {
        return opened.error();
    }
    // A successful opener that yields a null pointer is refused, so open never stores a null
    // driver.
    if (!opened.value()) {
        return SMCError::failedToOpen();
    }
    // The opener already ran without the lock, so a slow open does not hold up other callers; only
    // the swap is guarded.
    std::lock_guard lock(handleMutex());
    handle() = std::move(opened.value());
    return std::nullopt;
}

void SMCKit::openOrExit(const SMCDriverOpener& opener) {
    if (const auto error = open(opener)) {
        // The one hard stop of the application: say why on the error stream, where it is seen.
        std::fprintf(stderr, "SMC: %s\n", qPrintable(error->description()));
        std::fflush(stderr);
        // std::exit does not unwind the stack, so destructors of local objects in callers do not
        // run.
        std::exit(kSMCOpenFailureExitStatus);
    }
}

bool SMCKit::isOpen() {
    return currentDriver() != nullptr;
}

void SMCKit::close() {
    std::lock_guard lock(handleMutex());
    handle().reset();
}

SMCExpected<SMCParamStruct> SMCKit::callDriver(const SMCParamStruct& input, Selector selector) {
    // The copy keeps the driver alive for the whole call, even if close() or open() replaces the
    // handle meanwhile.
    const std::shared_ptr<SMCDriver> driver = currentDriver();
    if (!driver) {
        return SMCError::unknown(kIOReturnNotOpen, 0);
    }
    const SMCRecordLayout layout = hostRecordLayout();
    const auto request = input.serialise(layout);
    // serialise yields nothing when the record cannot be formed in this layout, and the request is
    // refused without being sent.
    if (!request) {
        return SMCError::unknown(kIOReturnBadArgument, 0);
    }
    const SMCDriverAnswer answer = driver->call(static_cast<quint8>(selector), *request);
    // The answer is parsed before the status is checked, so a failed call can still report its
    // result byte.
    const auto output = SMCParamStruct::parse(answer.output, layout);
    if (answer.status != 0) {
        if (answer.status == kIOReturnNotPrivileged) {
            return SMCError::notPrivileged();
        }
        return SMCError::unknown(answer.status, output ? output->result : 0);
    }
    if (!output) {
        return unrepresentable();
    }
    switch (output->result) {
    case static_cast<quint8>(Result::kSMCSuccess):
        return *output;
    case static_cast<quint8>(Result::kSMCKeyNotFound):
        return SMCError::keyNotFound(fourCharCodeText(input.key));
    default:
        // Status 0 with any other result byte becomes unknown(0, result). An example is kSMCError
        // from a table-driver key whose source could not be read.
        return SMCError::unknown(0, output->result);
    }
}

SMCExpected<SMCBytes> SMCKit::readData(const SMCKey& key) {
    SMCParamStruct input;
    input.key = key.code;
    // The size is passed along from the key; SMCKeyTableDriver answers its own bytes whatever this
    // says.
    input.keyInfo.dataSize = key.info.size;
    input.data8 = static_cast<quint8>(Selector::kSMCReadKey);
    const auto output = callDriver(input);
    if (!output) {
        return output.error();
    }
    return output->bytes;
}

SMCExpected<DataType> SMCKit::keyInformation(FourCharCode code) {
    SMCParamStruct input;
    input.key = code;
    input.data8 = static_cast<quint8>(Selector::kSMCGetKeyInfo);
    const auto output = callDriver(input);
    if (!output) {
        return output.error();
    }
    // A size that does not fit in 32 bits cannot form a DataType and is reported as
    // unrepresentable.
    if (output->keyInfo.dataSize > std::numeric_limits<quint32>::max()) {
        return unrepresentable(output->result);
    }
    return DataType{output->keyInfo.dataType, static_cast<quint32>(output->keyInfo.dataSize)};
}

SMCExpected<std::vector<TemperatureSensor>> SMCKit::temperatureSensors() {
    std::vector<TemperatureSensor> present;
    // keyNotFound only skips the sensor. Any other error ends the scan and discards the sensors
    // already found.
    for (const TemperatureSensor& sensor : TemperatureSensors::catalogue().all()) {
        const auto info = keyInformation(sensor.code);
        if (info) {
            present.push_back(sensor);
        } else if (info.error().kind() != SMCError::Case::keyNotFound) {
            return info.error();
        }
    }
    return present;
}

QString SMCKit::fanName(int id) {
    // Two digits with zero padding: 3 gives "Fan03" and 12 gives "Fan12".
    return QString::asprintf("Fan%02d", id);
}

std::optional<FourCharCode> SMCKit::fanKey(int id, QStringView suffix) {
    // Id 0 with "Ac" gives "F0Ac". An id of 10 or more, or a negative id, makes five characters
    // and no code.
    return packFourCharCode(QStringLiteral("F%1%2").arg(id).arg(suffix));
}

namespace {

SMCExpected<int> readFanFloat(int id, QStringView suffix) {
    const auto code = SMCKit::fanKey(id, suffix);
    if (!code) {
        // An unformable key is refused before any driver call.
        return SMCError::unknown(kIOReturnBadArgument, 0);
    }
    const auto bytes = SMCKit::readData(SMCKey{*code, DataTypes::FLT});
    if (!bytes) {
        return bytes.error();
    }
    // NaN, infinite or out-of-range speeds become unrepresentable instead of a number.
    const auto rpm = SMCKit::decodeFLT(*bytes);
    if (!rpm) {
        return unrepresentable();
    }
    return *rpm;
}

} // namespace

SMCExpected<int> SMCKit::fanCurrentSpeedRPM(int id) {
    return readFanFloat(id, u"Ac");
}

SMCExpected<std::vector<Fan>> SMCKit::allFans() {
    const auto count = readData(SMCKey{fourCharCode("FNum"), DataTypes::UI8});
    if (!count) {
        return count.error();
    }
    std::vector<Fan> fans;
    const int n = decodeUI8(*count);
    // A count above 10 reaches id 10, whose key cannot be formed, so the whole list fails with
    // kIOReturnBadArgument.
    for (int id = 0; id < n; ++id) {
        const auto minSpeed = readFanFloat(id, u"Mn");
        if (!minSpeed) {
            return minSpeed.error();
        }
        const auto maxSpeed = readFanFloat(id, u"Mx");
        if (!maxSpeed) {
            return maxSpeed.error();
        }
        // Only the minimum and maximum are read here; the current speed is read separately by
        // fanCurrentSpeedRPM.
        fans.push_back(Fan{id, fanName(id), *minSpeed, *maxSpeed});
    }
    return fans;
}

// Delegates to the codec, so SMCKit callers and the substitute drivers share one decoding.
double SMCKit::decodeSP78(const SMCBytes& bytes) {
    return tarvik::decodeSP78(bytes);
}

std::optional<int> SMCKit::decodeFLT(const SMCBytes& bytes) {
    return tarvik::decodeFLT(bytes);
}

int SMCKit::decodeUI8(const SMCBytes& bytes) {
    return tarvik::decodeUI8(bytes);
}

} // namespace tarvik
