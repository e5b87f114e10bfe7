#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>

namespace tarvik::server {

// A request as the transport read it, independent of the HTTP library that read it.
struct HttpRequest {
    QByteArray method;
    // The path without its query, as sent (not percent-decoded).
    QByteArray path;
    QByteArray query;
    // Header names in lower case.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QString remoteAddress;
    // When the transport started reading the request.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

    // The first header of that name (lower case), empty when absent.
    QByteArray header(const QByteArray& lowerCaseName) const {
        for (const auto& [name, value] : headers) {
            if (name == lowerCaseName) {
                return value;
            }
        }
        return {};
    }
};

// The answer to send back.
struct HttpResponse {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
};

} // namespace tarvik::server
