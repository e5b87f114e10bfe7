#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tarvik {

struct Services;

// How the main window makes its four pages. Each factory returns a new page without a parent
// (the window takes it over) and is called once: the home page at start-up, the other three at
// the first page switch; the window keeps every page for its whole life.
struct PageFactories {
    using Factory = std::function<QWidget*(Services&)>;
    Factory home;        // "硬件检测"
    Factory benchmark;   // "性能跑分"
    Factory systemState; // "系统状态"
    Factory ranking;     // "排行榜"
};

// The application's pages.
PageFactories defaultPageFactories();

QWidget* makeHomePage(Services& services);
QWidget* makeBenchmarkPage(Services& services);
QWidget* makeSystemStatePage(Services& services);
QWidget* makeRankPage(Services& services);

// An empty page with the page background, named `objectName`: what a side-bar entry shows while
// its page has not been written.
QWidget* makeEmptyPage(const QString& objectName);

} // namespace tarvik
