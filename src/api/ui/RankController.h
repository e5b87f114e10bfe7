#pragma once

#include "widgets/Appearance.h"

#include <QUrl>
#include <QWidget>

#include <chrono>

class QLabel;
class QPushButton;
class QTimer;

namespace tarvik {

class RankViewProcess;

// The scoring server's ranking page for an appearance: the base address followed by
// "/rank/index.asp" (light) or "/rank/index_night.asp" (dark), with no query.
QUrl rankPageUrl(OSAppearance appearance);

struct RankPageOptions {
    // The web view program; empty for the bundle's `rankview`.
    QString viewProgram;
    // A load that goes this long without an answer (or without progress) has failed.
    std::chrono::milliseconds loadTimeout{60'000};
    // How long after the page was left its web view is kept for a quick return.
    std::chrono::milliseconds releaseDelay{15'000};
};

// The ranking page: the server's ranking in the light or the night variant chosen from the
// appearance detected at start-up. The web view runs in a program of its own (RankViewProcess),
// started when the page is shown and ended a short while after it was left, so the web engine
// costs nothing while the page is not used; the next showing loads the page again.
//
// While the page loads, after a failed load and when the web view cannot start, the page shows a
// state of its own (never the engine's error page) with a retry. Coming back to the page after a
// score upload that the server took since the page loaded reloads it. Each load's outcome is
// reported to the connection state.
class RankController final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RankController)

public:
    enum class State {
        idle,        // no web view: not shown yet, or released after the page was left
        loading,     // the web view is starting or loading the page
        shown,       // the server's page is on screen
        failed,      // the server did not answer, answered with an error, or not in time
        unavailable, // the web view could not start or ended unexpectedly
    };
    Q_ENUM(State)

    static constexpr int kViewX = 20;
    static constexpr int kViewY = 20;
    static constexpr int kViewWidth = 890;
    static constexpr int kViewHeight = 570;

    explicit RankController(QWidget* parent = nullptr, RankPageOptions options = {});
    ~RankController() override;

    State state() const { return m_state; }
    // The address asked for at the latest load.
    QUrl requestedUrl() const { return m_requestedUrl; }
    // The web view's program while it runs.
    RankViewProcess* viewProcess() const { return m_process; }
    // The native window the web view draws into; nullptr while there is no web view.
    QWidget* webHost() const { return m_webHost; }
    // The state's title and explanation as shown, and its retry button.
    QLabel* stateTitle() const { return m_title; }
    QLabel* stateDetail() const { return m_detail; }
    QPushButton* retryButton() const { return m_retry; }

    // Loads the page again (the retry button).
    void retry();

signals:
    void stateChanged(tarvik::RankController::State state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void startView();
    void load();
    void releaseView();
    void setState(State state, const QString& title = {}, const QString& detail = {});
    void viewLoaded();
    void viewFailed(const QString& reason);
    void viewEnded(bool expected);
    void showSnapshot(const QByteArray& png);

    RankPageOptions m_options;
    RankViewProcess* m_process = nullptr;
    QWidget* m_webHost = nullptr;
    QLabel* m_snapshot = nullptr;
    QWidget* m_statePanel = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_detail = nullptr;
    QPushButton* m_retry = nullptr;
    QTimer* m_loadTimer = nullptr;
    QTimer* m_releaseTimer = nullptr;
    QUrl m_requestedUrl;
    State m_state = State::idle;
    bool m_embedded = false;
    bool m_viewReady = false;
    quint64 m_loadedUploads = 0;
};

// Why a load failed, for the failed state: the line sent by the web view ("connection -102 …",
// "status 500 …", "timeout"), told in the application's language.
QString rankFailureText(const QString& reason);

} // namespace tarvik
