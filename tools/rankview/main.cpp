// rankview: the ranking page's web view, run by the Tarvik window while that page is shown.
//
//   rankview [--window ID] [--snapshots] [--accept-language LIST]
//
// --window ID                 draw inside the native window ID (the window's page area)
// --snapshots                 draw off screen and send a PNG snapshot after each load
// --accept-language LIST      the languages the page is asked in ("en-US,en;q=0.9")
//
// Commands arrive on standard input, one a line ("load URL", "reload", "stop"); the end of input
// ends the program. Events go to standard output ("ready", "progress N", "loaded",
// "failed REASON", "snapshot BASE64").
#include "RankView.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QWebEngineProfile>
#include <QWindow>

#include <cstdio>
#include <cstring>

// The web engine's own code frees some objects through a sized delete of another size, which
// AddressSanitizer reports when a view is destroyed in a sanitizer build; none of it is ours (nor
// fixable here), so that one check is off in this program. Every other check stays on.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}

namespace {

const char kUsage[] = "usage: rankview [--window ID] [--snapshots] [--accept-language LIST]\n"
                      "The ranking page's web view, started by the Tarvik window; commands on standard input.\n";

} // namespace

int main(int argc, char* argv[]) {
    unsigned long long window = 0;
    bool snapshots = false;
    const char* languages = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--window") == 0 && i + 1 < argc) {
            char* end = nullptr;
            window = std::strtoull(argv[++i], &end, 0);
            if (end == argv[i] || *end != '\0' || window == 0) {
                std::fprintf(stderr, "rankview: not a window id: %s\n%s", argv[i], kUsage);
                return 2;
            }
        } else if (std::strcmp(argv[i], "--snapshots") == 0) {
            snapshots = true;
        } else if (std::strcmp(argv[i], "--accept-language") == 0 && i + 1 < argc) {
            languages = argv[++i];
        } else {
            std::fprintf(stderr, "rankview: unknown argument: %s\n%s", argv[i], kUsage);
            return 2;
        }
    }

    // Quiet by default like the window: the engine's start-up report, its own log and the page's
    // console stay off the terminal unless QT_LOGGING_RULES or the engine's flags ask for them.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\nqt.webenginecontext.debug=false\n"
                                                    "js.info=false\njs.debug=false\njs.warning=false"));
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--log-level=3");
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvik"));
    if (languages != nullptr) {
        QWebEngineProfile::defaultProfile()->setHttpAcceptLanguage(QString::fromUtf8(languages));
    }
    QWindow* host = window != 0 ? QWindow::fromWinId(WId(window)) : nullptr;
    tarvik::RankView view(host, snapshots);
    return QApplication::exec();
}
