#include "cli/HistoryCommands.h"

#include "history/ConditionsRecorder.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

namespace tarvik::cli {

namespace {

struct Parsed {
    bool json = false;
    std::optional<BenchmarkKind> kind;
    QStringList positional;
};

std::optional<Parsed> parse(const QString& command, const QStringList& arguments, int maxPositional, QTextStream& err) {
    Parsed parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("--json")) {
            parsed.json = true;
        } else if (argument == QStringLiteral("--kind")) {
            parsed.kind = benchmarkKindFromName(arguments.value(i + 1));
            if (!parsed.kind) {
                err << "tarvik-cli " << command << ": --kind takes cpu, memory or disk\n";
                return std::nullopt;
            }
            ++i;
        } else if (!argument.startsWith(u'-') && parsed.positional.size() < maxPositional) {
            parsed.positional.append(argument);
        } else {
            err << "tarvik-cli " << command << ": unknown argument '" << argument << "'\n";
            return std::nullopt;
        }
    }
    return parsed;
}

std::unique_ptr<HistoryDatabase> openHistory(const QString& command, QTextStream& err) {
    QString error;
    auto database = HistoryDatabase::open(HistoryDatabase::defaultPath(), &error);
    if (!database || !RunHistory::prepare(*database, &error)) {
        err << "tarvik-cli " << command << ": cannot read the run history: " << error << '\n';
        return nullptr;
    }
    return database;
}

std::optional<double> changeAgainstPrevious(const RunHistory& history, const RunRecord& record) {
    const auto previous = history.previousValid(record.kind, record.id);
    return previous ? changePercent(record.score, previous->score) : std::nullopt;
}

QString formatNumber(double value) {
    return std::abs(value - std::round(value)) < 1e-9 ? QString::number(qint64(std::round(value)))
                                                      : QString::number(value, 'f', 2);
}

QString changeColumn(const std::optional<double>& change) {
    return change ? QString::asprintf("%+.1f %%", *change) : QStringLiteral("-");
}

// Dotted names for nested members, so that two runs line up row by row.
void flatten(const QJsonObject& object, const QString& prefix, QMap<QString, QString>& rows) {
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
            rows.insert(key, it->toString());
        }
    }
}

} // namespace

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
    return QStringLiteral("list the completed benchmark runs with their grades");
}

QString HistoryCommand::usage() const {
    return QStringLiteral("Usage: tarvik-cli history [--kind cpu|memory|disk] [--json]\n"
                          "  Lists the completed runs kept in the local run history, newest first: id, time\n"
                          "  (UTC), kind, score, grade, change against the previous valid run of the same\n"
                          "  kind, and the reasons for a grade below valid. --json prints one JSON object.");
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
            array.append(runJson(run, changeAgainstPrevious(history, run), false));
        }
        out << QJsonDocument(QJsonObject{{QStringLiteral("runs"), array}}).toJson(QJsonDocument::Compact) << '\n';
        return 0;
    }
    if (runs.empty()) {
        out << "no completed runs in " << database->path() << '\n';
        return 0;
    }
    out << QStringLiteral("%1  %2  %3  %4  %5  %6  %7\n")
               .arg(QStringLiteral("ID").rightJustified(5), QStringLiteral("STARTED (UTC)").leftJustified(19),
                    QStringLiteral("KIND").leftJustified(6), QStringLiteral("SCORE").rightJustified(9),
                    QStringLiteral("GRADE").leftJustified(8), QStringLiteral("CHANGE").rightJustified(9),
                    QStringLiteral("REASONS"));
    for (const RunRecord& run : runs) {
        out << QStringLiteral("%1  %2  %3  %4  %5  %6  %7\n")
                   .arg(QString::number(run.id).rightJustified(5),
                        run.startedAt.left(19).replace(u'T', u' ').leftJustified(19),
                        benchmarkKindName(run.kind).leftJustified(6), formatNumber(run.score).rightJustified(9),
                        gradeLevelName(run.grade.level).leftJustified(8),
                        changeColumn(changeAgainstPrevious(history, run)).rightJustified(9),
                        run.grade.reasons.join(QStringLiteral("; ")));
    }
    return 0;
}

QString CompareCommand::summary() const {
    return QStringLiteral("show two runs' figures and conditions side by side");
}

QString CompareCommand::usage() const {
    return QStringLiteral("Usage: tarvik-cli compare [ID [ID]] [--kind cpu|memory|disk] [--json]\n"
                          "  Two runs of the run history side by side: figures, grade, conditions. With two\n"
                          "  ids, those; with one, that run and the run of its kind before it; with none,\n"
                          "  the last two runs of --kind (default: the kind of the newest run). The change\n"
                          "  is the second run's score against the first's. --json prints one JSON object.");
}

int CompareCommand::execute(const QStringList& arguments, Services&, QTextStream& out, QTextStream& err) {
    const auto parsed = parse(name(), arguments, 2, err);
    if (!parsed) {
        return 2;
    }
    std::vector<qint64> ids;
    for (const QString& text : parsed->positional) {
        bool ok = false;
        const qint64 id = text.toLongLong(&ok);
        if (!ok || id <= 0) {
            err << "tarvik-cli compare: '" << text << "' is not a run id\n";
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
    if (ids.size() == 2) {
        first = history.find(ids[0]);
        second = history.find(ids[1]);
        if (!first || !second) {
            err << "tarvik-cli compare: no run " << (first ? ids[1] : ids[0]) << " in the history\n";
            return 1;
        }
    } else {
        std::optional<BenchmarkKind> kind = parsed->kind;
        if (ids.size() == 1) {
            second = history.find(ids[0]);
            if (!second) {
                err << "tarvik-cli compare: no run " << ids[0] << " in the history\n";
                return 1;
            }
            kind = second->kind;
        } else if (!kind) {
            const auto newest = history.list(std::nullopt, 1);
            if (!newest.empty()) {
                kind = newest.front().kind;
            }
        }
        const auto recent = kind ? history.list(kind) : std::vector<RunRecord>{};
        for (size_t i = 0; i < recent.size(); ++i) {
            if (!second) {
                second = history.find(recent[i].id);
            } else if (recent[i].id < second->id) {
                first = history.find(recent[i].id);
                break;
            }
        }
        if (!first || !second) {
            err << "tarvik-cli compare: the history holds fewer than two runs to compare\n";
            return 1;
        }
    }
    const std::optional<double> change = changePercent(second->score, first->score);
    if (parsed->json) {
        const QJsonObject object{
            {QStringLiteral("runs"), QJsonArray{runJson(*first, changeAgainstPrevious(history, *first), true),
                                                runJson(*second, changeAgainstPrevious(history, *second), true)}},
            {QStringLiteral("changePercent"), change ? QJsonValue(*change) : QJsonValue()}};
        out << QJsonDocument(object).toJson(QJsonDocument::Compact) << '\n';
        return 0;
    }
    // Rows: the headline, then every figure and every condition either run has.
    QMap<QString, QString> a;
    QMap<QString, QString> b;
    const auto describe = [](const RunRecord& run, QMap<QString, QString>& rows) {
        rows.insert(QStringLiteral("0 kind"), benchmarkKindName(run.kind));
        rows.insert(QStringLiteral("1 started (UTC)"), run.startedAt);
        rows.insert(QStringLiteral("2 score"), formatNumber(run.score));
        rows.insert(QStringLiteral("3 grade"), gradeLevelName(run.grade.level));
        rows.insert(QStringLiteral("4 reasons"), run.grade.reasons.join(QStringLiteral("; ")));
        rows.insert(QStringLiteral("5 duration (s)"), formatNumber(run.durationSeconds));
        rows.insert(QStringLiteral("6 samples"), QString::number(run.samples.size()));
        flatten(run.figures, QStringLiteral("7 figures."), rows);
        QJsonObject conditions = run.preFlight.toJson();
        conditions.remove(QStringLiteral("kind"));
        flatten(conditions, QStringLiteral("8 conditions."), rows);
    };
    describe(*first, a);
    describe(*second, b);
    QStringList keys = a.keys() + b.keys();
    keys.removeDuplicates();
    std::sort(keys.begin(), keys.end());
    int width = 0;
    for (const QString& key : keys) {
        width = std::max(width, int(key.size()) - 2);
    }
    const auto column = [](const QString& text) { return text.isEmpty() ? QStringLiteral("-") : text; };
    out << QString().leftJustified(width) << "  " << QStringLiteral("run %1").arg(first->id).leftJustified(28) << "  "
        << QStringLiteral("run %1").arg(second->id) << '\n';
    for (const QString& key : keys) {
        out << key.mid(2).leftJustified(width) << "  " << column(a.value(key)).leftJustified(28) << "  "
            << column(b.value(key)) << '\n';
    }
    out << "change: " << (change ? changeText(*change) : QStringLiteral("-")) << '\n';
    return 0;
}

} // namespace tarvik::cli
