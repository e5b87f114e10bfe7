#include "RankView.h"

#include "MyWKWebView.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineSettings>
#include <QWindow>

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tarvik {

namespace {

// How long a loaded page is given to draw itself before a snapshot is taken.
constexpr int kSnapshotDelayMilliseconds = 400;

// The failure's kind as the window reads it.
QByteArray domainName(QWebEngineLoadingInfo::ErrorDomain domain) {
    switch (domain) {
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
        return "connection";
    case QWebEngineLoadingInfo::DnsErrorDomain:
        return "dns";
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return "certificate";
    case QWebEngineLoadingInfo::HttpErrorDomain:
        return "http";
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        return "status";
    case QWebEngineLoadingInfo::InternalErrorDomain:
        return "internal";
    default:
        return "other";
    }
}

} // namespace

RankView::RankView(QWindow* host, bool snapshots, QObject* parent)
    : QObject(parent)
    , m_view(new MyWKWebView)
    , m_host(host)
    , m_snapshots(snapshots)
    , m_input(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this)) {
    m_view->setObjectName(QStringLiteral("webView"));
    m_view->setWindowFlag(Qt::FramelessWindowHint);
    m_view->resize(kWidth, kHeight);
    m_view->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    // The page is the server's ranking and nothing else: no menu of the engine's own (in English,
    // with entries such as "View page source" that make no sense here).
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_view->setZoomFactor(0.25);
    if (m_host != nullptr) {
        embed();
        // The view makes its window anew once its drawing needs the graphics interface; the new
        // one is embedded again.
        m_view->installEventFilter(this);
    }
    m_view->show();

    connect(m_view->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            // The zoom is the page's, kept by the engine per site; set again for a new site.
            m_view->setZoomFactor(0.25);
            send("loaded");
            if (m_snapshots) {
                QTimer::singleShot(kSnapshotDelayMilliseconds, this, &RankView::sendSnapshot);
            }
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            send("failed " + domainName(info.errorDomain()) + ' ' + QByteArray::number(info.errorCode()) + ' ' +
                 info.errorString().simplified().toUtf8());
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            send("failed stopped");
            break;
        case QWebEngineLoadingInfo::LoadStartedStatus:
            break;
        }
    });
    connect(m_view, &QWebEngineView::loadProgress, this,
            [this](int percent) { send("progress " + QByteArray::number(percent)); });
    connect(m_input, &QSocketNotifier::activated, this, &RankView::readInput);
    send("ready");
}

bool RankView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && event->type() == QEvent::WinIdChange && m_host != nullptr) {
        QTimer::singleShot(0, this, &RankView::embed);
    }
    return QObject::eventFilter(watched, event);
}

void RankView::embed() {
    m_view->winId();
    if (m_view->windowHandle()->parent() != m_host) {
        m_view->windowHandle()->setParent(m_host);
        m_view->windowHandle()->setPosition(0, 0);
    }
}

RankView::~RankView() {
    delete m_view;
}

void RankView::readInput() {
    char chunk[4096];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) {
        return;
    }
    if (n <= 0) {
        // The window closed our input: it has left the ranking page, or it has ended.
        m_input->setEnabled(false);
        QCoreApplication::quit();
        return;
    }
    m_buffer.append(chunk, n);
    qsizetype newline;
    while ((newline = m_buffer.indexOf('\n')) >= 0) {
        const QByteArray line = m_buffer.left(newline);
        m_buffer.remove(0, newline + 1);
        handleCommand(line);
    }
}

void RankView::handleCommand(const QByteArray& line) {
    if (line.startsWith("load ")) {
        m_view->load(QWebEngineHttpRequest(QUrl(QString::fromUtf8(line.mid(5)))));
    } else if (line == "reload") {
        m_view->reload();
    } else if (line == "stop") {
        m_view->stop();
    }
}

void RankView::send(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void RankView::sendSnapshot() {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    m_view->grab().save(&buffer, "PNG");
    send("snapshot " + png.toBase64());
}

} // namespace tarvik
