/*
 * Runs the ranking page as a widget that starts the `rankview` program through RankViewProcess and
 * drives it with load, reload and stop. Depending on the platform, the page shows the program's
 * own native window embedded under X11, or its PNG snapshots, or a state panel with a title, a
 * detail and a retry button. Showing the page starts the view or brings it up to date. Hiding it
 * arms a release timer that finishes the program. When the program ends, the host window is
 * dropped and, if the page is visible again, a new view starts. A load timer, restarted on
 * readiness and on progress, turns a stalled load into a timeout failure, and each outcome is
 * reported to ConnectionState.
 */
#include "api/ui/RankController.h"

#include "api/ApiConfig.h"
#include "api/ConnectionState.h"
#include "api/RankViewProcess.h"
#include "util/Bundle.h"
#include "util/Language.h"
#include "widgets/Colors.h"
#include "widgets/Fonts.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <unistd.h>

namespace tarvik {

namespace {

Q_LOGGING_CATEGORY(lcRank, "tarvik.rank")

QString defaultViewProgram() {
    // The `rankview` tool inside the main bundle's resources, used when the options name no
    // program.
    return resourceToolPath(mainBundlePath(), QStringLiteral("rankview"));
}

// Only X11 lets another program draw inside one of our windows; elsewhere (Wayland, the offscreen
// platform) the web view draws off screen and the page shows its snapshots.
bool canEmbedForeignWindows() {
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

// The environment the web view needs beyond ours.
QStringList viewEnvironment(bool embedded) {
    // These entries replace variables of the same name in the environment the program inherits.
    QStringList environment;
    // The engine refuses to start sandboxed as root and would end its program; the page would
    // then never show. Running as root is how a fresh machine starts the window, so as root the
    // engine runs without its sandbox, and the log says so.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        // Static, so the warning appears once per process even though every view start as root
        // adds the variable.
        static bool logged = false;
        if (!logged) {
            qCWarning(lcRank) << "running as root: the ranking page's web engine runs without its sandbox, which it "
                                 "refuses to use as root";
            logged = true;
        }
        environment << QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1");
    }
    if (!embedded) {
        // Without a window to embed into, the program uses Qt's offscreen platform and sends
        // snapshots instead.
        environment << QStringLiteral("QT_QPA_PLATFORM=offscreen");
    }
    return environment;
}

} // namespace

QUrl rankPageUrl(OSAppearance appearance) {
    // The night variant is chosen only for the dark appearance; any other appearance gets the
    // light page.
    const QString path =
        appearance == OSAppearance::dark ? QStringLiteral("/rank/index_night.asp") : QStringLiteral("/rank/index.asp");
    // A plain string join: the base address exactly as configured, followed by the path.
    return QUrl(apiBaseAddress() + path);
}

// Splits on spaces. The first word picks the text and the second is read as an integer code, which
// is 0 when it is missing or not a number. For example, "status 500 x" gives HTTP 500, "connection
// -105" gives the generic connection text with -105, and an empty reason gives the last, generic
// text.
QString rankFailureText(const QString& reason) {
    const QStringList parts = reason.split(u' ', Qt::SkipEmptyParts);
    const QString kind = parts.value(0);
    const int code = parts.value(1).toInt();
    if (kind == QStringLiteral("timeout")) {
        return RankController::tr("数据中心在60秒内没有应答。");
    }
    if (kind == QStringLiteral("status")) {
        return RankController::tr("数据中心返回了错误（HTTP %1）。").arg(code);
    }
    if (kind == QStringLiteral("dns")) {
        return RankController::tr("找不到数据中心的地址。");
    }
    if (kind == QStringLiteral("certificate")) {
        return RankController::tr("数据中心的证书无效。");
    }
    // This check has to come before the general connection case, or -102 would get the generic
    // message.
    if (kind == QStringLiteral("connection") && code == -102) {
        return RankController::tr("数据中心拒绝了连接。");
    }
    if (kind == QStringLiteral("connection") || kind == QStringLiteral("http")) {
        return RankController::tr("无法连接到数据中心（错误 %1）。").arg(code);
    }
    return RankController::tr("排行榜页面没有加载成功。");
}

RankController::RankController(QWidget* parent, RankPageOptions options)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_process(new RankViewProcess(this))
    , m_loadTimer(new QTimer(this))
    , m_releaseTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("RankController"));
    // An empty program in the options means the bundle's `rankview`.
    if (m_options.viewProgram.isEmpty()) {
        m_options.viewProgram = defaultViewProgram();
    }
    // The background colour is resolved in paintEvent, so a palette change only needs a repaint.
    connect(&AppearanceWatcher::instance(), &AppearanceWatcher::paletteChanged, this, qOverload<>(&QWidget::update));

    // The page's own states, in the place of the web view.
    m_statePanel = new QWidget(this);
    m_statePanel->setObjectName(QStringLiteral("rankState"));
    // The state panel, the snapshot and the host window all take the same rectangle and replace
    // each other there.
    m_statePanel->setGeometry(kViewX, kViewY, kViewWidth, kViewHeight);
    auto* layout = new QVBoxLayout(m_statePanel);
    layout->setSpacing(14);
    layout->addStretch(1);
    m_title = new QLabel(m_statePanel);
    m_title->setObjectName(QStringLiteral("rankStateTitle"));
    m_title->setFont(boldSystemFont(18));
    m_title->setAlignment(Qt::AlignCenter);
    bindDynamicColor(m_title, QPalette::WindowText, colors::pageText());
    m_detail = new QLabel(m_statePanel);
    m_detail->setObjectName(QStringLiteral("rankStateDetail"));
    m_detail->setFont(systemFont(13));
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->setWordWrap(true);
    m_detail->setStyleSheet(QStringLiteral("color: rgb(140, 140, 140);"));
    m_retry = new QPushButton(tr("重试"), m_statePanel);
    m_retry->setObjectName(QStringLiteral("rankRetry"));
    m_retry->setFont(systemFont(14));
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->setStyleSheet(QStringLiteral("QPushButton { color: white; background-color: %1; border: none;"
                                          " border-radius: 4px; padding: 0 28px; min-height: 34px; }"
                                          "QPushButton:pressed { background-color: %2; }")
                               .arg(colors::highlight().name(), colors::highlight().darker(115).name()));
    connect(m_retry, &QPushButton::clicked, this, &RankController::retry);
    layout->addWidget(m_title);
    layout->addWidget(m_detail);
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    m_snapshot = new QLabel(this);
    m_snapshot->setObjectName(QStringLiteral("rankSnapshot"));
    m_snapshot->setGeometry(kViewX, kViewY, kViewWidth, kViewHeight);
    // Hidden until setState shows it, which happens only in the shown state with a picture in
    // snapshot mode.
    m_snapshot->hide();

    // The web view has no request time-out of its own: a load that goes the time-out without
    // progress is stopped and counts as failed.
    m_loadTimer->setSingleShot(true);
    m_loadTimer->setInterval(m_options.loadTimeout);
    // The view is told to stop first. viewFailed then records a timeout only if the page is still
    // loading or shown.
    connect(m_loadTimer, &QTimer::timeout, this, [this] {
        m_process->stop();
        viewFailed(QStringLiteral("timeout"));
    });
    m_releaseTimer->setSingleShot(true);
    m_releaseTimer->setInterval(m_options.releaseDelay);
    connect(m_releaseTimer, &QTimer::timeout, this, &RankController::releaseView);

    connect(m_process, &RankViewProcess::ready, this, [this] {
        m_viewReady = true;
        // The time-out is the server's: it counts from the moment the view could ask.
        if (m_loadTimer->isActive()) {
            // The timer is restarted only if it is running, so a ready signal after a load has
            // already finished or failed does not start a new timeout.
            m_loadTimer->start();
        }
    });
    connect(m_process, &RankViewProcess::loadProgressed, this, [this] {
        if (m_loadTimer->isActive()) {
            // Progress restarts the time-out, so the timeout measures time without progress rather
            // than the total load time. With the default 60 s, a load that reports progress every
            // 10 s never times out.
            m_loadTimer->start();
        }
    });
    connect(m_process, &RankViewProcess::loaded, this, &RankController::viewLoaded);
    connect(m_process, &RankViewProcess::loadFailed, this, &RankController::viewFailed);
    connect(m_process, &RankViewProcess::snapshotReceived, this, &RankController::showSnapshot);
    connect(m_process, &RankViewProcess::ended, this, &RankController::viewEnded);

    // The idle state hides the panel, the snapshot and the retry button.
    setState(State::idle);
}

RankController::~RankController() = default;

void RankController::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), colors::trvkRight().resolve());
}

void RankController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Returning within the release delay keeps the running view instead of ending it.
    m_releaseTimer->stop();
    if (m_process->isFinishing()) {
        // Back while the released view is ending: a new one starts once it has gone.
        return;
    }
    if (!m_process->isRunning()) {
        startView();
        return;
    }
    if (m_state == State::failed) {
        // A failed page loads again. A page that is still loading keeps its current load.
        load();
    } else if (m_state == State::shown && ConnectionState::instance().uploadCount() != m_loadedUploads) {
        // A score was uploaded since the page loaded: the ranking shown is out of date.
        m_loadedUploads = ConnectionState::instance().uploadCount();
        m_process->reload();
        m_loadTimer->start();
    }
}

void RankController::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (m_process->isRunning()) {
        // The program is ended only after the release delay, so a quick return finds it still
        // running.
        m_releaseTimer->start();
    }
}

void RankController::retry() {
    // A running program only needs a new load; otherwise it is started again, which also loads the
    // page.
    if (m_process->isRunning()) {
        load();
    } else {
        startView();
    }
}

void RankController::startView() {
    m_embedded = canEmbedForeignWindows();
    m_viewReady = false;
    QStringList arguments;
    if (m_embedded) {
        if (m_webHost == nullptr) {
            m_webHost = new QWidget(this);
            m_webHost->setObjectName(QStringLiteral("rankWebHost"));
            m_webHost->setAttribute(Qt::WA_NativeWindow);
            // A native window for the host alone: the window and the page stay as they are.
            m_webHost->setAttribute(Qt::WA_DontCreateNativeAncestors);
            m_webHost->setGeometry(kViewX, kViewY, kViewWidth, kViewHeight);
            m_webHost->hide();
        }
        // winId() creates the native window if needed. Its number is passed so that the program
        // can draw into it.
        arguments << QStringLiteral("--window") << QString::number(quintptr(m_webHost->winId()));
    } else {
        arguments << QStringLiteral("--snapshots");
    }
    // The server's page in the interface's language.
    arguments << QStringLiteral("--accept-language") << acceptLanguage(currentLanguage());
    QString error;
    // On failure the host is deleted again, so no empty native window stays behind.
    if (!m_process->start(m_options.viewProgram, arguments, viewEnvironment(m_embedded), &error)) {
        qCWarning(lcRank) << "the ranking page's web view did not start:" << error;
        delete m_webHost;
        m_webHost = nullptr;
        setState(State::unavailable, tr("排行榜暂时无法显示"), tr("网页组件无法启动：%1").arg(error));
        return;
    }
    load();
}

void RankController::load() {
    // The URL is chosen again at each load from the current appearance.
    m_requestedUrl = rankPageUrl(currentAppearance());
    // Records the upload count so that showEvent can tell a later upload made this ranking out of
    // date.
    m_loadedUploads = ConnectionState::instance().uploadCount();
    setState(State::loading, tr("正在加载排行榜…"));
    m_process->load(m_requestedUrl.toString(QUrl::FullyEncoded));
    m_loadTimer->start();
}

void RankController::releaseView() {
    m_loadTimer->stop();
    // The host window goes once the program has ended: destroying it first would pull the web
    // view's window from under the running program.
    m_process->finish();
}

void RankController::viewLoaded() {
    // Results that arrive in the idle, failed or unavailable state are ignored.
    if (m_state != State::loading && m_state != State::shown) {
        return;
    }
    m_loadTimer->stop();
    ConnectionState::instance().report(ConnectionState::Source::rankingPage, true);
    setState(State::shown);
}

void RankController::viewFailed(const QString& reason) {
    if (m_state != State::loading && m_state != State::shown) {
        return;
    }
    m_loadTimer->stop();
    qCInfo(lcRank) << "ranking page failed:" << reason;
    ConnectionState::instance().report(ConnectionState::Source::rankingPage, false);
    // The title names the server, and the detail joins the cause text with the server's address.
    setState(State::failed, tr("无法连接到Tarvik数据中心"),
             rankFailureText(reason) + u'\n' +
                 tr("排行榜来自数据中心（%1），请检查网络后重试。").arg(apiBaseAddress()));
}

void RankController::viewEnded(bool expected) {
    m_loadTimer->stop();
    // The host window is deleted only now that the program has ended, as releaseView requires.
    delete m_webHost;
    m_webHost = nullptr;
    m_snapshot->clear();
    // An expected end means that finish() was asked for. If the page was shown again in the
    // meantime, a new view starts right away.
    if (expected) {
        setState(State::idle);
        if (isVisible()) {
            startView();
        }
        return;
    }
    qCWarning(lcRank) << "the ranking page's web view ended unexpectedly";
    // A program that never sent "ready" is reported as unable to start; one that had sent it ended
    // unexpectedly.
    setState(State::unavailable, tr("排行榜暂时无法显示"),
             m_viewReady ? tr("网页组件意外结束。") : tr("网页组件无法启动。"));
}

void RankController::showSnapshot(const QByteArray& png) {
    QImage image;
    // Data that does not decode as a PNG is ignored, and the previous picture stays.
    if (!image.loadFromData(png, "PNG")) {
        return;
    }
    m_snapshot->setPixmap(QPixmap::fromImage(image));
    // In other states the picture is only stored; setState shows it once the page is shown.
    if (m_state == State::shown) {
        m_snapshot->show();
    }
}

void RankController::setState(State state, const QString& title, const QString& detail) {
    m_state = state;
    const bool shown = state == State::shown;
    if (m_webHost != nullptr) {
        m_webHost->setVisible(shown);
    }
    // Visible only in snapshot mode, in the shown state and once a picture has arrived.
    m_snapshot->setVisible(shown && !m_embedded && !m_snapshot->pixmap().isNull());
    // Idle shows neither the panel nor the page; the other non-shown states show the panel.
    m_statePanel->setVisible(!shown && state != State::idle);
    m_title->setText(title);
    m_detail->setText(detail);
    m_detail->setVisible(!detail.isEmpty());
    // Retry is offered only in the failed and unavailable states, not while loading.
    m_retry->setVisible(state == State::failed || state == State::unavailable);
    emit stateChanged(state);
}

} // namespace tarvik
