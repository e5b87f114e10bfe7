/*
 * These tests cover language selection. parseLanguage reads an option value by its leading
 * language code. languageFromEnvironment picks a language from locale variables it reads through a
 * lookup function. installLanguage switches the application's translated texts.
 */
#include "util/Language.h"

#include <QCoreApplication>
#include <QMap>

#include <gtest/gtest.h>

using namespace tarvik;

TEST(Language, ParsesTheOptionValue) {
    const struct {
        const char* text;
        std::optional<Language> language;
    } cases[] = {
        {"zh", Language::chinese}, {"zh_CN", Language::chinese}, {"zh-TW", Language::chinese},
        {"en", Language::english}, {"EN", Language::english},    {"en_US.UTF-8", Language::english},
        {"de", std::nullopt},      {"", std::nullopt},           {"zhx", std::nullopt},
        {"english", std::nullopt},
    };
    // The code must stand alone or be followed by a separator such as '_', '-' or '.'. Case is
    // ignored ("EN"). "zhx", "english", unknown codes and empty text all give no language.
    for (const auto& c : cases) {
        EXPECT_EQ(parseLanguage(QString::fromLatin1(c.text)), c.language) << c.text;
    }
}

// Read as gettext reads them: LANGUAGE first, then LC_ALL, LC_MESSAGES, LANG; the first set wins.
TEST(Language, FollowsTheLocaleVariables) {
    using Vars = QMap<QString, QString>;
    const struct {
        Vars vars;
        Language expected;
    } cases[] = {
        {{}, Language::english},
        {{{"LANG", "zh_CN.UTF-8"}}, Language::chinese},
        {{{"LANG", "en_US.UTF-8"}}, Language::english},
        {{{"LANG", "C"}}, Language::english},
        {{{"LANG", "de_DE.UTF-8"}}, Language::english},
        {{{"LANG", "zh_CN.UTF-8"}, {"LC_ALL", "en_US.UTF-8"}}, Language::english},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_TW.UTF-8"}}, Language::chinese},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "zh_CN:en"}}, Language::chinese},
        {{{"LANG", "zh_CN.UTF-8"}, {"LANGUAGE", ""}}, Language::chinese},
    };
    for (const auto& c : cases) {
        // The lookup returns an empty string for unset names, and the last case shows an empty
        // LANGUAGE counts as unset, falling through to LANG. A recognised-but-unsupported locale
        // such as de_DE or C gives English rather than moving on to the next variable.
        const Language language =
            languageFromEnvironment([&](const char* name) { return c.vars.value(QString::fromLatin1(name)); });
        EXPECT_EQ(language, c.expected) << QStringList(c.vars.keys()).join(' ').toStdString() << " = "
                                        << QStringList(c.vars.values()).join(' ').toStdString();
    }
}

// The compiled English translation is carried in the program and switches the texts both ways.
TEST(Language, EnglishTranslationIsCarriedAndRemovable) {
    // The source texts are Chinese; English comes from the translation, so installing Chinese must
    // bring the source text back.
    const auto sideBar = [] { return QCoreApplication::translate("Frame", "硬件检测"); };
    ASSERT_TRUE(installLanguage(Language::english));
    EXPECT_EQ(sideBar(), QStringLiteral("Hardware"));
    // The translation keeps its leading space, since it is shown directly after a number.
    EXPECT_EQ(QCoreApplication::translate("Home", "转/分"), QStringLiteral(" RPM"));
    ASSERT_TRUE(installLanguage(Language::chinese));
    EXPECT_EQ(sideBar(), QStringLiteral("硬件检测"));
}
