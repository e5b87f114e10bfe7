/*
 * Implements the overview subcommand: it parses --json and --send-report, loads the hardware
 * overview from the platform's hardware-info service, bundle path and defaults store, and turns it
 * into rows. With --send-report it also sends the device report and waits for the reply before
 * printing anything. Output is one JSON object (model, OS version, rows, the stored component keys
 * and the defaults file path, plus a report object when one was sent) or translated text lines.
 * The exit status is 2 for bad options, 1 when the hardware source or defaults store is missing or
 * a sent report was not accepted, and 0 otherwise.
 */
#include "cli/OverviewCommand.h"

#include "api/ApiConfig.h"
#include "api/MDRequest.h"
#include "api/ReplyWait.h"
#include "cli/Options.h"
#include "overview/DeviceReport.h"
#include "overview/HardwareOverview.h"
#include "util/StoredKeys.h"
#include "util/UserDefaults.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvik::cli {

namespace {

// Collects whichever stored component keys exist in the defaults; absent keys are left out rather
// than written as null, so a store holding none of them gives an empty object.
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
    return QCoreApplication::translate("Cli", "本机的型号、系统版本和各部件");
}

QString OverviewCommand::usage() const {
    return QCoreApplication::translate("Cli", "用法：tarvik-cli overview [--json] [--send-report]\n"
                                              "  像首页一样识别本机，并把各部件的名称存入设置存储。\n"
                                              "  --send-report 还会把设备报告发送到评分服务器\n"
                                              "  （TARVIK_API_BASE）并显示它的回答。");
}

int OverviewCommand::execute(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    const QCommandLineOption jsonOption(QStringLiteral("json"));
    const QCommandLineOption sendReportOption(QStringLiteral("send-report"));
    parser.addOptions({jsonOption, sendReportOption});
    // Exit status 2 marks a usage error, kept apart from 1 for a runtime failure.
    if (!parseCommandOptions(parser, name(), arguments, err)) {
        return 2;
    }
    // Both the hardware source and the defaults store are dereferenced below, so the command stops
    // here when either is missing.
    if (!services.hardwareInfo || services.defaults == nullptr) {
        err << "tarvik-cli overview: " << QCoreApplication::translate("Cli", "此平台上没有硬件信息来源") << '\n';
        return 1;
    }
    const bool json = parser.isSet(jsonOption);
    const bool sendReport = parser.isSet(sendReportOption);

    const HardwareOverview overview =
        loadHardwareOverview(*services.hardwareInfo, services.bundlePath, *services.defaults);
    const QList<HardwareRow> rows = hardwareRows(overview);
    // Stays empty unless --send-report was given; whether it holds a reply decides both the report
    // section and the exit status.
    std::optional<MDRequest::Reply> answer;
    if (sendReport) {
        // waitForReply returns the reply that sendDeviceReport passes to its handler, so the
        // report is settled before any output is written.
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
        // Only a command run with --send-report gets a "report" object; its success flag is true
        // only for an accepted reply.
        if (answer) {
            QJsonObject report{{QStringLiteral("server"), apiBaseAddress()},
                               {QStringLiteral("success"), answer->kind == MDRequest::Reply::Kind::accepted}};
            if (answer->kind == MDRequest::Reply::Kind::failed) {
                // No answer came: there is no code or message of the server's to show.
                report.insert(QStringLiteral("error"), answer->message);
            } else {
                // Any reply that is not a failure, accepted or not, carries the server's code and
                // message.
                report.insert(QStringLiteral("code"), answer->code);
                report.insert(QStringLiteral("msg"), answer->message);
            }
            object.insert(QStringLiteral("report"), report);
        }
        out << jsonText(object);
        // A rejected or failed report still prints the full object, then exits 1; without
        // --send-report the exit status is always 0 here.
        return answer && answer->kind != MDRequest::Reply::Kind::accepted ? 1 : 0;
    }
    out << QCoreApplication::translate("Cli", "型号：%1").arg(overview.machineModel) << '\n';
    out << QCoreApplication::translate("Cli", "系统：%1").arg(overview.osVersion) << '\n';
    for (const HardwareRow& row : rows) {
        // The rows carry the home page's captions untranslated; the page translates them as it shows them.
        out << QCoreApplication::translate("Home", row.name.toUtf8().constData()) << ": " << row.value << '\n';
    }
    if (answer) {
        // describeReply puts the reply into words, shown beside the server base address it was
        // sent to.
        out << QCoreApplication::translate("Cli", "设备报告发往 %1：%2").arg(apiBaseAddress(), describeReply(*answer))
            << '\n';
    }
    return answer && answer->kind != MDRequest::Reply::Kind::accepted ? 1 : 0;
}

} // namespace tarvik::cli
