/*
 * Implements the history and compare subcommands over the local run history database. Both
 * commands parse their arguments through parse, open the database through openHistory and read
 * records through RunHistory. runJson and the text tables then render those records, with
 * changeAgainstPrevious supplying each run's change against the previous valid run of its kind.
 * compare also flattens each run's stored figures and pre-run conditions into dotted rows, so that
 * two runs can be shown side by side. Argument errors end with status 2, and database or lookup
 * failures with 1.
 */
#include "cli/HistoryCommands.h"

#include "cli/Options.h"
#include "history/ConditionsRecorder.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

namespace tarvik::cli {

namespace {

// kind stays empty when --kind is not given; each command decides what an empty kind means.
struct Parsed {
    bool json = false;
    std::optional<BenchmarkKind> kind;
    QStringList positional;
};

// maxPositional is 0 for history and 2 for compare. An unknown --kind name prints an error and
// yields nothing, which both callers turn into exit status 2.
std::optional<Parsed> parse(const QString& command, const QStringList& arguments, int maxPositional, QTextStream& err) {
    QCommandLineParser parser;
    const QCommandLineOption jsonOption(QStringLiteral("json"));
    const QCommandLineOption kindOption(QStringLiteral("kind"), QString(), QStringLiteral("kind"));
    parser.addOptions({jsonOption, kindOption});
    if (!parseCommandOptions(parser, command, arguments, err, maxPositional)) {
        return std::nullopt;
    }
    Parsed parsed;
    parsed.json = parser.isSet(jsonOption);
    if (parser.isSet(kindOption)) {
        parsed.kind = benchmarkKindFromName(parser.value(kindOption));
        if (!parsed.kind) {
            err << "tarvik-cli " << command << ": "
                << QCoreApplication::translate("Cli", "--kind 只接受 cpu、memory 或 disk") << '\n';
            return std::nullopt;
        }
    }
    parsed.positional = parser.positionalArguments();
    return parsed;
}

// A failure to open or to prepare the database is reported the same way, with the error text from
// whichever step failed; callers return 1 on nullptr.
std::unique_ptr<HistoryDatabase> openHistory(const QString& command, QTextStream& err) {
    QString error;
    auto database = HistoryDatabase::open(HistoryDatabase::defaultPath(), &error);
    if (!database || !RunHistory::prepare(*database, &error)) {
        err << "tarvik-cli " << command << ": " << QCoreApplication::translate("Cli", "无法读取运行历史：%1").arg(error)
            << '\n';
        return nullptr;
    }
    return database;
}

// Compares against the latest valid run of the same kind before this record's id; when there is
// none, the change is empty and shows as "-" or null.
std::optional<double> changeAgainstPrevious(const RunHistory& history, const RunRecord& record) {
    const auto previous = history.previousValid(record.kind, record.id);
    return previous ? changePercent(record.score, previous->score) : std::nullopt;
}

QString formatNumber(double value) {
    // Values within 1e-9 of a whole number print without decimals, so 3.0000000001 shows as "3";
    // other values get two decimals, so 12.5 shows as "12.50".
    return std::abs(value - std::round(value)) < 1e-9 ? QString::number(qint64(std::round(value)))
                                                      : QString::number(value, 'f', 2);
}

QString changeColumn(const std::optional<double>& change) {
    // Always signed with one decimal: 4.26 gives "+4.3 %" and -2 gives "-2.0 %".
    return change ? QString::asprintf("%+.1f %%", *change) : QStringLiteral("-");
}

// Dotted names for nested members, so that two runs line up row by row.
void flatten(const QJsonObject& object, const QString& prefix, QMap<QString, QString>& rows) {
    // Example: with the prefix "7 figures.", {"table":{"read":[1,2.5]}} adds the row "7
    // figures.table.read" with the value "1, 2.50".
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = prefix + it.key();
        if (it->isObject()) {
            flatten(it->toObject(), key + u'.', rows);
        } else if (it->isArray()) {
            QStringList items;
            for (const QJsonValue& item : it->toArray()) {
                items.append(item.isDouble() ? formatNumber(item.toDouble()) : item.toString());
            }
            rows.insert(key, items.join(QStringLiteral(", ")));
        } else if (it->isDouble()) {
            rows.insert(key, formatNumber(it->toDouble()));
        } else if (it->isBool()) {
            rows.insert(key, it->toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        } else {
            // Strings land here, and so do nulls, which toString turns into an empty cell that
            // compare later shows as "-".
            rows.insert(key, it->toString());
        }
    }
}

} // namespace

// The id is stored as a double because QJsonValue holds every number as a double. withSamples adds
// the stored figures, the full pre-run conditions and every sample; compare asks for them and the
// history listing does not.
QJsonObject runJson(const RunRecord& record, const std::optional<double>& change, bool withSamples) {
    QJsonObject object{{QStringLiteral("id"), double(record.id)},
                       {QStringLiteral("kind"), benchmarkKindName(record.kind)},
                       {QStringLiteral("startedAt"), record.startedAt},
                       {QStringLiteral("durationSeconds"), record.durationSeconds},
                       {QStringLiteral("score"), record.score},
                       {QStringLiteral("grade"), gradeLevelName(record.grade.level)},
                       {QStringLiteral("reasons"), QJsonArray::fromStringList(record.grade.reasons)},
                       {QStringLiteral("changePercent"), change ? QJsonValue(*change) : QJsonValue()},
                       {QStringLiteral("conditions"), conditionsSummary(record.preFlight)}};
    if (withSamples) {
        object.insert(QStringLiteral("figures"), record.figures);
        object.insert(QStringLiteral("preFlight"), record.preFlight.toJson());
        QJsonArray samples;
        for (const RunSample& sample : record.samples) {
            samples.append(sample.toJson());
        }
        object.insert(QStringLiteral("samples"), samples);
    }
    return object;
}

QString HistoryCommand::summary() const {
    return QCoreApplication::translate("Cli", "列出已完成的跑分运行及其评级");
}

QString HistoryCommand::usage() const {
    return QCoreApplication::translate("Cli", "用法：tarvik-cli history [--kind cpu|memory|disk] [--json]\n"
                                              "  列出本地运行历史中已完成的运行，最新的在前：编号、时间（UTC）、\n"
                                              "  类型、成绩、评级、与同类型上一次有效运行相比的变化，以及评级\n"
                                              "  低于 valid 的原因。--json 输出一个 JSON 对象。");
}

int HistoryCommand::execute(const QStringList& arguments, Services&, QTextStream& out, QTextStream& err) {
    const auto parsed = parse(name(), arguments, 0, err);
    if (!parsed) {
        return 2;
    }
    const auto database = openHistory(name(), err);
    if (!database) {
        return 1;
    }
    const RunHistory history(*database);
    const std::vector<RunRecord> runs = history.list(parsed->kind);
    if (parsed->json) {
        QJsonArray array;
        for (const RunRecord& run : runs) {
            // previousValid is called once per listed run to fill its change.
            array.append(runJson(run, changeAgainstPrevious(history, run), false));
        }
        out << QJsonDocument(QJsonObject{{QStringLiteral("runs"), array}}).toJson(QJsonDocument::Compact) << '\n';
        return 0;
    }
    // An empty history is not an error: the message names the database path and the status is 0.
    if (runs.empty()) {
        out << QCoreApplication::translate("Cli", "%1 中没有已完成的运行").arg(database->path()) << '\n';
        return 0;
    }
    // The seven column headings in one text, parted by '|'.
    const QStringList headings =
        QCoreApplication::translate("Cli", "编号|开始时间 (UTC)|类型|成绩|评级|变化|原因").split(u'|');
    // Headings get the same widths as the data columns below (5, 19, 6, 9, 8, 9); value() yields
    // an empty heading if a translation has fewer than seven parts.
    out << QStringLiteral("%1  %2  %3  %4  %5  %6  %7\n")
               .arg(padded(headings.value(0), 5, true), padded(headings.value(1), 19), padded(headings.value(2), 6),
                    padded(headings.value(3), 9, true), padded(headings.value(4), 8),
                    padded(headings.value(5), 9, true), headings.value(6));
    for (const RunRecord& run : runs) {
        // The start time keeps its first 19 characters, with the date-time 'T' turned into a
        // space, so any fractional seconds or zone suffix past that point are cut.
        out << QStringLiteral("%1  %2  %3  %4  %5  %6  %7\n")
                   .arg(QString::number(run.id).rightJustified(5),
                        run.startedAt.left(19).replace(u'T', u' ').leftJustified(19),
                        benchmarkKindName(run.kind).leftJustified(6), formatNumber(run.score).rightJustified(9),
                        gradeLevelName(run.grade.level).leftJustified(8),
                        changeColumn(changeAgainstPrevious(history, run)).rightJustified(9),
                        reasonTexts(run.grade.reasons).join(QStringLiteral("; ")));
    }
    return 0;
}

QString CompareCommand::summary() const {
    return QCoreApplication::translate("Cli", "并排显示两次运行的数据和条件");
}

QString CompareCommand::usage() const {
    return QCoreApplication::translate("Cli", "用法：tarvik-cli compare [ID [ID]] [--kind cpu|memory|disk] [--json]\n"
                                              "  并排显示运行历史中的两次运行：数据、评级、条件。给出两个编号时比较\n"
                                              "  这两次；给出一个时，比较这次运行和它之前的同类型运行；都不给时，比较\n"
                                              "  --kind 类型的最后两次运行（默认：最新一次运行的类型）。变化是第二次\n"
                                              "  运行的成绩相对第一次的变化。--json 输出一个 JSON 对象。");
}

int CompareCommand::execute(const QStringList& arguments, Services&, QTextStream& out, QTextStream& err) {
    const auto parsed = parse(name(), arguments, 2, err);
    if (!parsed) {
        return 2;
    }
    std::vector<qint64> ids;
    // Each positional must be a positive whole number; "0", "-3" or "abc" end the command with
    // status 2 before the database is opened.
    for (const QString& text : parsed->positional) {
        bool ok = false;
        const qint64 id = text.toLongLong(&ok);
        if (!ok || id <= 0) {
            err << "tarvik-cli compare: " << QCoreApplication::translate("Cli", "'%1' 不是运行编号").arg(text) << '\n';
            return 2;
        }
        ids.push_back(id);
    }
    const auto database = openHistory(name(), err);
    if (!database) {
        return 1;
    }
    const RunHistory history(*database);
    std::optional<RunRecord> first;
    std::optional<RunRecord> second;
    // Two ids keep their given order, so the change reported is the second run's score against the
    // first, even when the first run is newer.
    if (ids.size() == 2) {
        first = history.find(ids[0]);
        second = history.find(ids[1]);
        if (!first || !second) {
            err << "tarvik-cli compare: "
                << QCoreApplication::translate("Cli", "运行历史中没有运行 %1").arg(first ? ids[1] : ids[0]) << '\n';
            return 1;
        }
    } else {
        std::optional<BenchmarkKind> kind = parsed->kind;
        if (ids.size() == 1) {
            second = history.find(ids[0]);
            if (!second) {
                err << "tarvik-cli compare: " << QCoreApplication::translate("Cli", "运行历史中没有运行 %1").arg(ids[0])
                    << '\n';
                return 1;
            }
            // A given id fixes the kind to that run's kind, overriding --kind.
            kind = second->kind;
        } else if (!kind) {
            // With neither ids nor --kind, the newest run of any kind picks the kind; an empty
            // history leaves the kind empty and ends in the not-enough-runs error.
            const auto newest = history.list(std::nullopt, 1);
            if (!newest.empty()) {
                kind = newest.front().kind;
            }
        }
        const auto recent = kind ? history.list(kind) : std::vector<RunRecord>{};
        // Walks the kind's runs in list order, newest first as the history listing shows them.
        // With no id given, the first run becomes second; in both cases the next run with a
        // smaller id than second becomes first. Example: with ids 9, 7, 4 and id 7 given, run 4 is
        // compared with run 7.
        for (size_t i = 0; i < recent.size(); ++i) {
            if (!second) {
                second = history.find(recent[i].id);
            } else if (recent[i].id < second->id) {
                first = history.find(recent[i].id);
                break;
            }
        }
        if (!first || !second) {
            err << "tarvik-cli compare: " << QCoreApplication::translate("Cli", "运行历史中可比较的运行不足两次")
                << '\n';
            return 1;
        }
    }
    // The second score is passed first, so the change is the second run relative to the first, as
    // the usage text describes.
    const std::optional<double> change = changePercent(second->score, first->score);
    if (parsed->json) {
        const QJsonObject object{
            {QStringLiteral("runs"), QJsonArray{runJson(*first, changeAgainstPrevious(history, *first), true),
                                                runJson(*second, changeAgainstPrevious(history, *second), true)}},
            {QStringLiteral("changePercent"), change ? QJsonValue(*change) : QJsonValue()}};
        out << QJsonDocument(object).toJson(QJsonDocument::Compact) << '\n';
        return 0;
    }
    // Rows: the headline, then every figure and every condition either run has, under their stored
    // names. The leading digit orders them and is not shown.
    QMap<QString, QString> a;
    QMap<QString, QString> b;
    const auto describe = [](const RunRecord& run, QMap<QString, QString>& rows) {
        rows.insert(QStringLiteral("0 ") + QCoreApplication::translate("Cli", "类型"), benchmarkKindName(run.kind));
        rows.insert(QStringLiteral("1 ") + QCoreApplication::translate("Cli", "开始时间 (UTC)"), run.startedAt);
        rows.insert(QStringLiteral("2 ") + QCoreApplication::translate("Cli", "成绩"), formatNumber(run.score));
        rows.insert(QStringLiteral("3 ") + QCoreApplication::translate("Cli", "评级"), gradeLevelName(run.grade.level));
        rows.insert(QStringLiteral("4 ") + QCoreApplication::translate("Cli", "原因"),
                    reasonTexts(run.grade.reasons).join(QStringLiteral("; ")));
        rows.insert(QStringLiteral("5 ") + QCoreApplication::translate("Cli", "时长（秒）"),
                    formatNumber(run.durationSeconds));
        rows.insert(QStringLiteral("6 ") + QCoreApplication::translate("Cli", "样本数"),
                    QString::number(run.samples.size()));
        flatten(run.figures, QStringLiteral("7 figures."), rows);
        QJsonObject conditions = run.preFlight.toJson();
        // The kind is dropped from the conditions because row 0 already shows it.
        conditions.remove(QStringLiteral("kind"));
        flatten(conditions, QStringLiteral("8 conditions."), rows);
    };
    describe(*first, a);
    describe(*second, b);
    // QMap keys come sorted per run; joining both sets, removing repeats and sorting again gives
    // one ordered list. Rows 0 to 6 come first, then figures, then conditions, and a row that only
    // one run has is shown once.
    QStringList keys = a.keys() + b.keys();
    keys.removeDuplicates();
    std::sort(keys.begin(), keys.end());
    int width = 0;
    for (const QString& key : keys) {
        // mid(2) strips the ordering digit and its space; the display width is measured on that
        // visible label.
        width = std::max(width, displayWidth(key.mid(2)));
    }
    // A value that is missing from one run, or empty, shows as "-" so the columns stay aligned.
    const auto column = [](const QString& text) { return text.isEmpty() ? QStringLiteral("-") : text; };
    out << QString(width, u' ') << "  " << padded(QCoreApplication::translate("Cli", "运行 %1").arg(first->id), 28)
        << "  " << QCoreApplication::translate("Cli", "运行 %1").arg(second->id) << '\n';
    for (const QString& key : keys) {
        out << padded(key.mid(2), width) << "  " << padded(column(a.value(key)), 28) << "  " << column(b.value(key))
            << '\n';
    }
    // The change line comes last, with "-" when no change could be computed.
    out << QCoreApplication::translate("Cli", "变化：%1").arg(change ? changeText(*change) : QStringLiteral("-"))
        << '\n';
    return 0;
}

} // namespace tarvik::cli
