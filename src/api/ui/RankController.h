#pragma once

#include "widgets/Appearance.h"

#include <QUrl>
#include <QWidget>

#include <chrono>

class QTimer;

namespace tarvik {

class MyWKWebView;

// The scoring server's ranking page for an appearance: the base address followed by
// "/rank/index.asp" (light) or "/rank/index_night.asp" (dark), with no query.
QUrl rankPageUrl(OSAppearance appearance);

// The ranking page: one web view showing the server's ranking, in the light or the night variant
// chosen once from the appearance detected at start-up. It loads once, when made; a load that
// goes the time-out without an answer (or without progress) is stopped, and whatever the view
// then shows stays.
class RankController final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RankController)

public:
    static constexpr std::chrono::milliseconds kDefaultLoadTimeout{60'000};

    explicit RankController(QWidget* parent = nullptr, std::chrono::milliseconds loadTimeout = kDefaultLoadTimeout);
    ~RankController() override;

    MyWKWebView* webView() const { return m_webView; }
    // The address asked for at load.
    QUrl requestedUrl() const { return m_requestedUrl; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MyWKWebView* m_webView;
    QTimer* m_loadTimer;
    QUrl m_requestedUrl;
};

} // namespace tarvik
