#pragma once

#include "server/HttpMessage.h"
#include "server/ScoreDatabase.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace tarvik::server {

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
    static bool serves(const QByteArray& path);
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
    HttpResponse route(const HttpRequest& request, const QString& path) const;

    ScoreDatabase& m_store;
};

} // namespace tarvik::server
