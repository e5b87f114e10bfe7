#pragma once

#include "server/ScoreDatabase.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

namespace tarvik::server {

// A request as any HTTP transport hands it over: the decoded path, the decoded query fields and
// the headers with lower-case names.
struct HttpRequest {
    QByteArray method;
    QString path;
    QMap<QString, QString> query;
    QMap<QByteArray, QByteArray> headers;
};

struct HttpResponse {
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    void addHeader(const QByteArray& name, const QByteArray& value);
    QByteArray header(const QByteArray& name) const;
};

// The read-only JSON API and the model statistics page, independent of the transport:
//   GET /api/v1/rank?board=cpu&page=N     one page of a board
//   GET /api/v1/models?page=N             model statistics, most devices first
//   GET /api/v1/devices/<uuid>            a device's best scores and percentiles
//   GET /rank/models.asp?page=N           the model statistics as a page
// Answers carry an ETag and Last-Modified and are answered 304 to a request that has them.
class ScoreApi final {
public:
    static constexpr int kPageSize = 50;

    explicit ScoreApi(ScoreDatabase& store);

    // Whether `path` is one of this API's routes.
    static bool serves(const QString& path);
    HttpResponse handle(const HttpRequest& request) const;

    // The name of a board in the API ("overall", "cpu", "cpu-single", "memory", "disk").
    static QString boardName(Board board);
    static std::optional<Board> boardNamed(const QString& name);

    // RFC 9110 dates ("Sun, 06 Nov 1994 08:49:37 GMT").
    static QByteArray httpDate(qint64 unixSeconds);
    static std::optional<qint64> parseHttpDate(const QByteArray& text);

private:
    HttpResponse rank(const HttpRequest& request) const;
    HttpResponse modelList(const HttpRequest& request, bool html) const;
    HttpResponse deviceStanding(const HttpRequest& request, const QString& uuid) const;

    ScoreDatabase& m_store;
};

} // namespace tarvik::server
