#include "api/ui/RankController.h"

#include "api/ApiConfig.h"
#include "api/ui/MyWKWebView.h"
#include "widgets/Colors.h"

#include <QPainter>
#include <QTimer>
#include <QWebEngineHttpRequest>
#include <QWebEngineSettings>

namespace tarvik {

QUrl rankPageUrl(OSAppearance appearance) {
    const QString path =
        appearance == OSAppearance::dark ? QStringLiteral("/rank/index_night.asp") : QStringLiteral("/rank/index.asp");
    return QUrl(apiBaseAddress() + path);
}

RankController::RankController(QWidget* parent, std::chrono::milliseconds loadTimeout)
    : QWidget(parent)
    , m_webView(new MyWKWebView(this))
    , m_loadTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("RankController"));
    connect(&AppearanceWatcher::instance(), &AppearanceWatcher::paletteChanged, this, qOverload<>(&QWidget::update));

    m_webView->setObjectName(QStringLiteral("webView"));
    m_webView->setGeometry(20, 20, 890, 570);
    m_webView->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    m_webView->setZoomFactor(0.25);

    // The web view has no request time-out of its own. Stopping the load once it has gone the
    // time-out without progress gives the same end: a failed load, shown as the view shows any.
    m_loadTimer->setSingleShot(true);
    m_loadTimer->setInterval(loadTimeout);
    connect(m_loadTimer, &QTimer::timeout, m_webView, &QWebEngineView::stop);
    connect(m_webView, &QWebEngineView::loadProgress, m_loadTimer, [this] {
        if (m_loadTimer->isActive()) {
            m_loadTimer->start();
        }
    });
    connect(m_webView, &QWebEngineView::loadFinished, m_loadTimer, &QTimer::stop);

    m_requestedUrl = rankPageUrl(currentAppearance());
    m_webView->load(QWebEngineHttpRequest(m_requestedUrl));
    m_loadTimer->start();
}

RankController::~RankController() = default;

void RankController::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), colors::trvkRight().resolve());
}

} // namespace tarvik
