#pragma once

#include <QWebEngineView>

namespace tarvik {

// The ranking page's web view: the platform's web view, unchanged.
class MyWKWebView final : public QWebEngineView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyWKWebView)

public:
    explicit MyWKWebView(QWidget* parent = nullptr);
    MyWKWebView(QWebEngineProfile* profile, QWidget* parent = nullptr);
};

} // namespace tarvik
