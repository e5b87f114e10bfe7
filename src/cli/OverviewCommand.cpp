#include "cli/OverviewCommand.h"

#include "api/ApiConfig.h"
#include "api/MDRequest.h"
#include "api/UploadParameters.h"
#include "cli/Options.h"
#include "overview/HardwareKeys.h"
#include "overview/HardwareOverview.h"
#include "util/UserDefaults.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvik::cli {

namespace {

struct ReportAnswer {
    bool success = false;
    int code = 0;
    QString message;
};

// The CLI has no window to keep responsive: it waits for the answer in a local event loop.
ReportAnswer sendDeviceReport(const Parameters& parameters) {
    ReportAnswer answer;
    QEventLoop loop;
    MDRequest::postConfig(
        parameters,
        [&] {
            answer.success = true;
            answer.code = 1;
            loop.quit();
        },
        [&](int code, const QString& message) {
            answer.code = code;
            answer.message = message;
            loop.quit();
        });
    loop.exec();
    return answer;
}

QJsonObject storedKeys(const UserDefaults& defaults) {
    QJsonObject object;
    for (const char* key : {keys::kCpuName, keys::kGpuName, keys::kMemName, keys::kHddName, keys::kMemSpeed}) {
        if (defaults.contains(QLatin1String(key))) {
            object.insert(QLatin1String(key), defaults.string(QLatin1String(key)));
        }
    }
    for (const char* key : {keys::kMemSize, keys::kMemChannel}) {
        if (defaults.contains(QLatin1String(key))) {
            object.insert(QLatin1String(key), defaults.integer(QLatin1String(key)));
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
    std::optional<ReportAnswer> answer;
    if (sendReport) {
        answer = sendDeviceReport(deviceReportParameters(*services.hardwareInfo, *services.defaults));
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
            object.insert(QStringLiteral("report"), QJsonObject{{QStringLiteral("server"), apiBaseAddress()},
                                                                {QStringLiteral("success"), answer->success},
                                                                {QStringLiteral("code"), answer->code},
                                                                {QStringLiteral("msg"), answer->message}});
        }
        out << jsonText(object);
        return answer && !answer->success ? 1 : 0;
    }
    out << "Model: " << overview.machineModel << '\n';
    out << "OS: " << overview.osVersion << '\n';
    for (const HardwareRow& row : rows) {
        out << row.name << ": " << row.value << '\n';
    }
    if (answer) {
        out << "Device report to " << apiBaseAddress() << ": ";
        if (answer->success) {
            out << "accepted (code 1)\n";
        } else {
            out << "refused, code " << answer->code << ", msg \"" << answer->message << "\"\n";
        }
    }
    return answer && !answer->success ? 1 : 0;
}

} // namespace tarvik::cli
