/*
 * Answers read-only GET and HEAD requests for board pages, model statistics (as JSON or as an HTML
 * page) and one device's standing, all read from the ScoreDatabase it holds by reference and keeps
 * no other state beside. handle checks the method, decodes the percent-encoded path and lets route
 * pick one handler. Each handler validates its query or path, reads the store and builds compact
 * JSON or rendered HTML. Successful answers pass through cached, which derives the validators from
 * the body and the store's change time; failures are JSON {"error": ...} marked no-store.
 */
#include "server/ScoreApi.h"

#include "server/ModelsPage.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>

namespace tarvik::server {

namespace {

const QString kRankPath = QStringLiteral("/api/v1/rank");
const QString kModelsPath = QStringLiteral("/api/v1/models");
const QString kDevicePrefix = QStringLiteral("/api/v1/devices/");
const QString kModelsPagePath = QStringLiteral("/rank/models.asp");
// Caps the offset (page - 1) * kPageSize at 999999 * 50 = 49,999,950 rows, well inside qint64.
constexpr qint64 kMaxPage = 1000000;
// Longer identifiers are answered 404 before the store is asked.
constexpr qsizetype kMaxUuidLength = 128;

const QByteArray kJson = "application/json; charset=utf-8";

HttpResponse plain(int status, const QByteArray& type, QByteArray body) {
    HttpResponse response;
    response.status = status;
    response.contentType = type;
    response.body = std::move(body);
    return response;
}

// no-store keeps caches from holding a failure such as a 503, so the next request reaches the
// server again.
HttpResponse error(int status, const QString& message) {
    const QJsonObject body{{QStringLiteral("error"), message}};
    HttpResponse response = plain(status, kJson, QJsonDocument(body).toJson(QJsonDocument::Compact));
    response.headers.emplaceBack("Cache-Control", "no-store");
    return response;
}

QByteArray json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Splits the header on commas and drops any W/ prefix, so `W/"ab", "cd"` matches the ETag "cd".
// Generated ETags hold only hex digits inside quotes, so a comma never splits one of them.
bool etagListed(const QByteArray& header, const QByteArray& etag) {
    for (QByteArray candidate : header.split(',')) {
        candidate = candidate.trimmed();
        // Weak comparison, as If-None-Match asks for.
        if (candidate.startsWith("W/")) {
            candidate = candidate.mid(2);
        }
        if (candidate == "*" || candidate == etag) {
            return true;
        }
    }
    return false;
}

// A cacheable answer: the validators go with the body, and a request that already holds this
// version gets 304 without it.
HttpResponse cached(const HttpRequest& request, const QByteArray& type, QByteArray body, qint64 changedAt) {
    // The quoted first 32 hex digits of the body's SHA-256: equal bodies give equal ETags, and
    // pages that differ only by language get different ones.
    const QByteArray etag = '"' + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex().left(32) + '"';
    const QByteArray lastModified = ScoreApi::httpDate(changedAt);
    bool fresh = false;
    const QByteArray ifNoneMatch = request.header("if-none-match");
    // If-None-Match wins when present; If-Modified-Since is consulted only without it. The dates
    // compare in whole seconds, so changedAt equal to the date sent counts as unchanged.
    if (!ifNoneMatch.isEmpty()) {
        fresh = etagListed(ifNoneMatch, etag);
    } else if (const auto since = ScoreApi::parseHttpDate(request.header("if-modified-since"))) {
        fresh = changedAt <= *since;
    }
    // A 304 carries no body or content type, but still sends the validators below.
    HttpResponse response = plain(fresh ? 304 : 200, type, fresh ? QByteArray() : std::move(body));
    if (fresh) {
        response.contentType.clear();
    }
    response.headers.emplaceBack("ETag", etag);
    response.headers.emplaceBack("Last-Modified", lastModified);
    // Stored by caches, but checked with the server before each use.
    response.headers.emplaceBack("Cache-Control", "no-cache");
    return response;
}

// The page number of `?page=`, 1 when absent; nothing when it is not a page number.
std::optional<qint64> pageNumber(const HttpRequest& request) {
    // A page absent from the query means page 1; a present but invalid one yields nothing, which
    // callers answer with 400.
    const QUrlQuery query(QString::fromUtf8(request.query));
    if (!query.hasQueryItem(QStringLiteral("page"))) {
        return 1;
    }
    const QString text = query.queryItemValue(QStringLiteral("page"), QUrl::FullyDecoded);
    bool ok = false;
    const qint64 page = text.toLongLong(&ok);
    // Beyond the range check, "+2" and " 2" are refused, so only plain digits name a page; "0",
    // "-1", "1000001" and "abc" fail too.
    if (!ok || page < 1 || page > kMaxPage || text.startsWith(u'+') || text.trimmed() != text) {
        return std::nullopt;
    }
    return page;
}

// `?board=`, "overall" when absent.
QString boardField(const HttpRequest& request) {
    // A present but empty board gives "", which boardNamed rejects, leading to a 400.
    const QUrlQuery query(QString::fromUtf8(request.query));
    if (!query.hasQueryItem(QStringLiteral("board"))) {
        return QStringLiteral("overall");
    }
    return query.queryItemValue(QStringLiteral("board"), QUrl::FullyDecoded);
}

// Ceiling division: 0 items give 0 pages, 50 give 1, 51 give 2. A negative count stays -1, which
// countOrNull turns into JSON null.
qint64 pages(qint64 items) {
    return items < 0 ? -1 : (items + ScoreApi::kPageSize - 1) / ScoreApi::kPageSize;
}

QJsonValue countOrNull(qint64 value) {
    return value < 0 ? QJsonValue() : QJsonValue(value);
}

} // namespace

ScoreApi::ScoreApi(ScoreDatabase& store)
    : m_store(store) {}

// Decodes the path the same way handle does, so "/api/v1/%72ank" is served too; any path under the
// device prefix counts, even with nothing after it.
bool ScoreApi::serves(const QByteArray& rawPath) {
    const QString path = QUrl::fromPercentEncoding(rawPath);
    return path == kRankPath || path == kModelsPath || path == kModelsPagePath || path.startsWith(kDevicePrefix);
}

HttpResponse ScoreApi::handle(const HttpRequest& request) const {
    // Any other method gets 405 with an Allow header listing the two served.
    if (request.method != "GET" && request.method != "HEAD") {
        HttpResponse response = error(405, QStringLiteral("only GET is served here"));
        response.headers.emplaceBack("Allow", "GET, HEAD");
        return response;
    }
    HttpResponse response = route(request, QUrl::fromPercentEncoding(request.path));
    // HEAD builds the full GET answer and drops only the body, so its status and headers match
    // GET.
    if (request.method == "HEAD") {
        response.body.clear();
    }
    return response;
}

HttpResponse ScoreApi::route(const HttpRequest& request, const QString& path) const {
    HttpResponse response;
    if (path == kRankPath) {
        response = rank(request);
    } else if (path == kModelsPath) {
        response = modelList(request, false);
    } else if (path == kModelsPagePath) {
        response = modelList(request, true);
    } else if (path.startsWith(kDevicePrefix)) {
        // Everything after the prefix is the uuid, slashes included.
        response = deviceStanding(request, path.mid(kDevicePrefix.size()));
    } else {
        response = error(404, QStringLiteral("no such resource"));
    }
    return response;
}

HttpResponse ScoreApi::rank(const HttpRequest& request) const {
    // The board is checked before the page, so a request with both wrong gets the board message.
    const auto board = boardNamed(boardField(request));
    if (!board) {
        return error(400, QStringLiteral("board must be one of overall, cpu, cpu-single, memory, disk"));
    }
    const auto page = pageNumber(request);
    if (!page) {
        return error(400, QStringLiteral("page must be a whole number from 1 to %1").arg(kMaxPage));
    }
    // Page 3 reads offset 100, rows 101 to 150; a read that returns nothing becomes 503.
    const auto lines = m_store.boardPage(*board, (*page - 1) * kPageSize, kPageSize);
    if (!lines) {
        return error(503, QStringLiteral("the ranking cannot be read right now"));
    }
    QJsonArray array;
    for (const BoardLine& line : lines->lines) {
        array.append(QJsonObject{{QStringLiteral("rank"), line.rank},
                                 {QStringLiteral("processor"), line.processor},
                                 {QStringLiteral("score"), line.score}});
    }
    // entries and pages become null when the store reports a negative count.
    const QJsonObject body{{QStringLiteral("board"), boardName(*board)},
                           {QStringLiteral("page"), *page},
                           {QStringLiteral("pageSize"), kPageSize},
                           {QStringLiteral("entries"), countOrNull(lines->entries)},
                           {QStringLiteral("pages"), countOrNull(pages(lines->entries))},
                           {QStringLiteral("lines"), array}};
    return cached(request, kJson, json(body), lines->changedAt);
}

// html chooses the rendered page over JSON; both share page validation and the same store read.
HttpResponse ScoreApi::modelList(const HttpRequest& request, bool html) const {
    const auto page = pageNumber(request);
    if (!page) {
        return error(400, QStringLiteral("page must be a whole number from 1 to %1").arg(kMaxPage));
    }
    const auto models = m_store.models((*page - 1) * kPageSize, kPageSize);
    if (!models) {
        return error(503, QStringLiteral("the model statistics cannot be read right now"));
    }
    if (html) {
        // The page is rendered in the language chosen from Accept-Language, and Vary tells caches
        // the body depends on that header.
        HttpResponse response = cached(
            request, "text/html; charset=utf-8",
            renderModelsPage(*models, *page, pages(models->total), pageLanguageFor(request.header("accept-language"))),
            models->refreshedAt);
        response.headers.emplaceBack("Vary", "Accept-Language");
        return response;
    }
    QJsonArray array;
    for (const ModelStatistics& model : models->models) {
        QJsonObject boards;
        for (auto it = model.boards.cbegin(); it != model.boards.cend(); ++it) {
            boards.insert(boardName(it.key()), QJsonObject{{QStringLiteral("results"), it->count},
                                                           {QStringLiteral("p10"), it->p10},
                                                           {QStringLiteral("median"), it->median},
                                                           {QStringLiteral("p90"), it->p90}});
        }
        array.append(QJsonObject{{QStringLiteral("processor"), model.processor},
                                 {QStringLiteral("devices"), model.devices},
                                 {QStringLiteral("boards"), boards}});
    }
    // refreshedAt is an ISO UTC time when positive and null otherwise; Last-Modified uses the same
    // value either way.
    const QJsonObject body{
        {QStringLiteral("page"), *page},
        {QStringLiteral("pageSize"), kPageSize},
        {QStringLiteral("models"), models->total},
        {QStringLiteral("pages"), pages(models->total)},
        {QStringLiteral("refreshedAt"),
         models->refreshedAt > 0
             ? QJsonValue(QDateTime::fromSecsSinceEpoch(models->refreshedAt, Qt::UTC).toString(Qt::ISODate))
             : QJsonValue()},
        {QStringLiteral("items"), array}};
    return cached(request, kJson, json(body), models->refreshedAt);
}

HttpResponse ScoreApi::deviceStanding(const HttpRequest& request, const QString& uuid) const {
    // An empty or overlong uuid is answered 404 without a store read.
    if (uuid.isEmpty() || uuid.size() > kMaxUuidLength) {
        return error(404, QStringLiteral("no such device"));
    }
    const auto standing = m_store.device(uuid);
    // A failed read is 503, while a device the store knows with no boards is 404, so clients can
    // tell an outage from an unknown device.
    if (!standing) {
        return error(503, QStringLiteral("the device cannot be read right now"));
    }
    if (standing->boards.isEmpty()) {
        return error(404, QStringLiteral("no ranked result of this device"));
    }
    QJsonObject boards;
    for (auto it = standing->boards.cbegin(); it != standing->boards.cend(); ++it) {
        // Rounds to one decimal: 87.46 becomes 874.6, then 875, then 87.5. A negative percentile
        // is sent as null instead.
        const double rounded = std::round(it->percentile * 10) / 10;
        boards.insert(boardName(it.key()),
                      QJsonObject{{QStringLiteral("score"), it->score},
                                  {QStringLiteral("percentile"), it->percentile < 0 ? QJsonValue() : rounded}});
    }
    const QJsonObject body{{QStringLiteral("uuid"), uuid},
                           {QStringLiteral("processor"), standing->processor},
                           {QStringLiteral("boards"), boards}};
    // A device's answer changes only with its own entries or a refresh of the percentiles.
    return cached(request, kJson, json(body), standing->changedAt);
}

// Returns an empty string for a value outside the listed enumerators.
QString ScoreApi::boardName(Board board) {
    switch (board) {
    case Board::Overall:
        return QStringLiteral("overall");
    case Board::CpuMulti:
        return QStringLiteral("cpu");
    case Board::CpuSingle:
        return QStringLiteral("cpu-single");
    case Board::Memory:
        return QStringLiteral("memory");
    case Board::Disk:
        return QStringLiteral("disk");
    }
    return {};
}

// Searches kBoards through boardName, so the two functions stay inverse; matching is
// case-sensitive, so "CPU" is rejected.
std::optional<Board> ScoreApi::boardNamed(const QString& name) {
    for (Board board : kBoards) {
        if (boardName(board) == name) {
            return board;
        }
    }
    return std::nullopt;
}

// The C locale keeps day and month names in English whatever the system locale; 0 gives "Thu, 01
// Jan 1970 00:00:00 GMT".
QByteArray ScoreApi::httpDate(qint64 unixSeconds) {
    return QLocale::c()
               .toString(QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::UTC),
                         QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"))
               .toLatin1() +
           " GMT";
}

// Only the fixed GMT form is read; any other form yields nothing, and cached then ignores
// If-Modified-Since.
std::optional<qint64> ScoreApi::parseHttpDate(const QByteArray& text) {
    if (!text.endsWith(" GMT")) {
        return std::nullopt;
    }
    QDateTime time =
        QLocale::c().toDateTime(QString::fromLatin1(text.chopped(4)), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"));
    if (!time.isValid()) {
        return std::nullopt;
    }
    // Keeps the parsed fields but reads them as UTC, so the result matches what httpDate wrote.
    time.setTimeSpec(Qt::UTC);
    return time.toSecsSinceEpoch();
}

} // namespace tarvik::server
