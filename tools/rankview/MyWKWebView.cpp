/*
 * Both constructors pass their arguments to the platform's web view and add nothing of their own.
 */
#include "MyWKWebView.h"

namespace tarvik {

MyWKWebView::MyWKWebView(QWidget* parent)
    : QWebEngineView(parent) {}

MyWKWebView::MyWKWebView(QWebEngineProfile* profile, QWidget* parent)
    : QWebEngineView(profile, parent) {}

} // namespace tarvik
