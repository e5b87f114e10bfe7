/*
 * Gives the main window the real page constructors as plain functions. Each constructor creates a
 * page without a parent, and makeEmptyPage is a placeholder page with only the page background.
 */
#include "app/PageFactories.h"

#include "api/ui/RankController.h"
#include "widgets/ColorView.h"
#include "bench/ui/TestViewController.h"
#include "overview/ui/MainHomeViewController.h"
#include "platform/Services.h"
#include "state/ui/SystemStateViewController.h"

namespace tarvik {

PageFactories defaultPageFactories() {
    // The order of the four functions must match PageFactories' fields: home, benchmark, system
    // state, ranking.
    return {&makeHomePage, &makeBenchmarkPage, &makeSystemStatePage, &makeRankPage};
}

QWidget* makeHomePage(Services& services) {
    return new MainHomeViewController(services);
}

QWidget* makeBenchmarkPage(Services& services) {
    return new TestViewController(services);
}

QWidget* makeSystemStatePage(Services& services) {
    return new SystemStateViewController(services);
}

// The ranking page is made without the services.
QWidget* makeRankPage(Services&) {
    return new RankController();
}

QWidget* makeEmptyPage(const QString& objectName) {
    // Made without a parent, so ownership goes to whoever receives it.
    auto* page = new ColorView(colors::trvkRight());
    page->setObjectName(objectName);
    return page;
}

} // namespace tarvik
