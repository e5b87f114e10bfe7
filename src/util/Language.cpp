/*
 * Picks the interface language from a --lang value or the locale variables and swaps the
 * application's translators; the last installed choice is what currentLanguage reports.
 */
#include "util/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tarvik {

std::optional<Language> parseLanguage(const QString& text) {
    const QString lower = text.trimmed().toLower();
    const QString code = lower.left(2);
    // The third character must be a separator: "zh_CN" and "en-us" pass, while "zhx" and "english"
    // give nothing; "e" and the empty text fail the code checks below.
    if (lower.size() > 2 && lower.at(2) != QLatin1Char('_') && lower.at(2) != QLatin1Char('-') &&
        lower.at(2) != QLatin1Char('.')) {
        return std::nullopt;
    }
    if (code == QLatin1String("zh")) {
        return Language::chinese;
    }
    if (code == QLatin1String("en")) {
        return Language::english;
    }
    return std::nullopt;
}

Language languageFromEnvironment(const std::function<QString(const char*)>& variable) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        // Only the text before the first colon counts, so LANGUAGE="zh_TW:en" gives "zh_TW" and
        // Chinese; this zh test is case-sensitive, unlike parseLanguage.
        const QString value = variable(name).section(QLatin1Char(':'), 0, 0).trimmed();
        if (!value.isEmpty()) {
            return value.startsWith(QLatin1String("zh")) ? Language::chinese : Language::english;
        }
    }
    return Language::english;
}

Language languageFromEnvironment() {
    return languageFromEnvironment([](const char* name) { return qEnvironmentVariable(name); });
}

namespace {

Language g_current = Language::chinese;

} // namespace

Language currentLanguage() {
    return g_current;
}

QString acceptLanguage(Language language) {
    return language == Language::chinese ? QStringLiteral("zh-CN,zh;q=0.9") : QStringLiteral("en-US,en;q=0.9");
}

bool installLanguage(Language language) {
    g_current = language;
    // Static translators outlive each call, so a file loaded once is kept and reinstalled on later
    // switches without loading it again.
    static QTranslator english;
    // Qt's own texts (dialog buttons, the option parser's messages) speak English unless Qt's
    // Chinese translation is installed on the machine (qt6-translations-l10n); without it they
    // stay English, nothing else changes.
    static QTranslator qtChinese;
    if (language == Language::chinese) {
        QCoreApplication::removeTranslator(&english);
        if (!qtChinese.isEmpty() ||
            qtChinese.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(&qtChinese);
        }
        // Chinese reports success even when Qt's Chinese file was not found, because the source
        // texts are already Chinese.
        return true;
    }
    QCoreApplication::removeTranslator(&qtChinese);
    // A failed load leaves the translator empty, so the next switch to English tries to load it
    // again.
    if (english.isEmpty() && !english.load(QStringLiteral(":/i18n/tarvik_en.qm"))) {
        return false;
    }
    return QCoreApplication::installTranslator(&english);
}

} // namespace tarvik
