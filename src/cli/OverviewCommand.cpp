#include "cli/OverviewCommand.h"

#include "api/ApiConfig.h"
#include "api/MDRequest.h"
#include "api/ReplyWait.h"
#include "cli/Options.h"
#include "overview/DeviceReport.h"
#include "overview/HardwareOverview.h"
#include "util/StoredKeys.h"
#include "util/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvik::cli {

namespace {

QJsonObject storedKeys(const UserDefaults& defaults) {
    QJsonObject object;
    for (const TextKey& key :
         {StoredKeys::cpuName, StoredKeys::gpuName, StoredKeys::memName, StoredKeys::hddName, StoredKeys::memSpeed}) {
        if (defaults.contains(key.name)) {
            object.insert(key.name, readStored(defaults, key));
        }
    }
    for (const IntegerKey& key : {StoredKeys::memSize, StoredKeys::memChannel}) {
        if (defaults.contains(key.name)) {
            object.insert(key.name, readStored(defaults, key));
        }
    }
    return object;
}

} // namespace

QString OverviewCommand::summary() const {
    return QStringLiteral("model, OS version and components of this machine");
}

QString OverviewCommand::usage() const {
    return QStringLiteral("Usage: tarvik-cli overview [--json] [--send-report]\n"
                          "  Identifies the machine as the home page does and stores the component names\n"
                          "  in the defaults store. --send-report also sends the device report to the\n"
                          "  scoring server (TARVIK_API_BASE) and prints its answer.");
}

int OverviewCommand::execute(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err) {
    const auto flags = acceptFlags(name(), arguments, {"--json", "--send-report"}, err);
    if (!flags) {
        return 2;
    }
    if (!services.hardwareInfo || services.defaults == nullptr) {
        err << "tarvik-cli overview: no hardware source on this platform\n";
        return 1;
    }
    const bool json = flags->contains(QStringLiteral("--json"));
    const bool sendReport = flags->contains(QStringLiteral("--send-report"));

    const HardwareOverview overview =
        loadHardwareOverview(*services.hardwareInfo, services.bundlePath, *services.defaults);
    const QList<HardwareRow> rows = hardwareRows(overview);
    std::optional<MDRequest::Reply> answer;
    if (sendReport) {
        answer = waitForReply([&services](MDRequest::ReplyHandler handler) {
            sendDeviceReport(*services.hardwareInfo, *services.defaults, std::move(handler));
        });
    }

    if (json) {
        QJsonObject object;
        object.insert(QStringLiteral("model"), overview.machineModel);
        object.insert(QStringLiteral("osVersion"), overview.osVersion);
        QJsonArray rowArray;
        for (const HardwareRow& row : rows) {
            // The component's kind, not the page's artwork name.
            rowArray.append(QJsonObject{{QStringLiteral("kind"), componentKindName(row.kind)},
                                        {QStringLiteral("name"), row.name},
                                        {QStringLiteral("value"), row.value}});
        }
        object.insert(QStringLiteral("rows"), rowArray);
        object.insert(QStringLiteral("stored"), storedKeys(*services.defaults));
        object.insert(QStringLiteral("defaultsFile"), services.defaults->filePath());
        if (answer) {
            QJsonObject report{{QStringLiteral("server"), apiBaseAddress()},
                               {QStringLiteral("success"), answer->kind == MDRequest::Reply::Kind::accepted}};
            if (answer->kind == MDRequest::Reply::Kind::failed) {
                // No answer came: there is no code or message of the server's to show.
                report.insert(QStringLiteral("error"), answer->message);
            } else {
                report.insert(QStringLiteral("code"), answer->code);
                report.insert(QStringLiteral("msg"), answer->message);
            }
            object.insert(QStringLiteral("report"), report);
        }
        out << jsonText(object);
        return answer && answer->kind != MDRequest::Reply::Kind::accepted ? 1 : 0;
    }
    out << "Model: " << overview.machineModel << '\n';
    out << "OS: " << overview.osVersion << '\n';
    for (const HardwareRow& row : rows) {
        out << row.name << ": " << row.value << '\n';
    }
    if (answer) {
        out << "Device report to " << apiBaseAddress() << ": " << describeReply(*answer) << '\n';
    }
    return answer && answer->kind != MDRequest::Reply::Kind::accepted ? 1 : 0;
}

} // namespace tarvik::cli
