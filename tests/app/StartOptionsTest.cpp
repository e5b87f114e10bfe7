// The window's command line: the page to open on, help and version, and usage errors by name.
#include "app/StartOptions.h"
#include "util/Logging.h"

#include <gtest/gtest.h>

using namespace tarvik;

// Each row runs one argument list through parseStartOptions. An empty exitStatus means the window
// goes on to open, and only then is the resulting page compared.
TEST(StartOptions, PagesHelpVersionAndErrors) {
    struct Case {
        QStringList arguments;
        int page;
        std::optional<int> exitStatus;
        const char* messageHas;
    };
    const Case cases[] = {
        {{}, 0, std::nullopt, ""},
        {{"--page", "home"}, 0, std::nullopt, ""},
        {{"--page", "bench"}, 1, std::nullopt, ""},
        {{"--page=state"}, 2, std::nullopt, ""},
        {{"--page", "rank", "--verbose"}, 3, std::nullopt, ""},
        // The web engine's own arguments are left to it.
        {{"--page", "rank", "--webEngineArgs", "--no-sandbox"}, 3, std::nullopt, ""},
        {{"--help"}, 0, 0, "--page <name>"},
        {{"--version"}, 0, 0, "tarvik " TARVIK_VERSION},
        {{"--page", "ranking"}, 0, 2, "unknown page 'ranking'"},
        {{"--page"}, 0, 2, "page"},
        {{"--frobnicate"}, 0, 2, "frobnicate"},
        {{"home"}, 0, 2, "unexpected argument 'home'"},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE labels any failure with the row's arguments joined by spaces, for example
        // "--page rank --verbose", so the failing row of the table can be found.
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const StartOptions options = parseStartOptions(c.arguments);
        // The parser's message is streamed on failure, so a wrong exit status also shows what the
        // parser reported.
        EXPECT_EQ(options.exitStatus, c.exitStatus) << options.message.toStdString();
        // For help, version and usage errors the row's page field is not checked, because those
        // runs never open a page.
        if (!c.exitStatus) {
            EXPECT_EQ(options.page, c.page);
        }
        EXPECT_TRUE(options.message.contains(QLatin1String(c.messageHas))) << options.message.toStdString();
    }
    // The table above never checks the verbose flag, so this line covers it on its own.
    EXPECT_TRUE(parseStartOptions({QStringLiteral("--verbose")}).verbose);
    EXPECT_TRUE(parseStartOptions({QStringLiteral("--help")}).message.startsWith(QStringLiteral("Usage: tarvik")));
}

// Categories start with debug and info off and warnings on. enableVerboseLogging turns the lower
// levels on. Resetting the filter rules at the end turns debug back off, so later tests in the
// same process start quiet again.
TEST(Logging, QuietUntilVerbose) {
    EXPECT_FALSE(lcApi().isDebugEnabled());
    EXPECT_FALSE(lcState().isInfoEnabled());
    EXPECT_TRUE(lcApi().isWarningEnabled());
    enableVerboseLogging();
    EXPECT_TRUE(lcApi().isDebugEnabled());
    EXPECT_TRUE(lcState().isInfoEnabled());
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(lcApi().isDebugEnabled());
}
