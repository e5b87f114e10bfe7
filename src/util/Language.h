#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace tarvik {

// The interface speaks Chinese (the source texts) or English (translations/tarvik_en.ts, compiled
// into the programs). JSON keys, stored keys, wire fields and log lines never follow it.
enum class Language { chinese, english };

// "zh" or "en" (as given to --lang, also "zh_CN", "en_US.UTF-8"...); nothing for anything else.
std::optional<Language> parseLanguage(const QString& text);

// The language the locale variables ask for, read as gettext does: LANGUAGE (its first entry),
// then LC_ALL, LC_MESSAGES, LANG, the first one set and not empty. Chinese for a zh locale,
// English for every other one, including C and none at all.
Language languageFromEnvironment(const std::function<QString(const char*)>& variable);
Language languageFromEnvironment();

// Makes the application speak `language`: installs the English translation, or removes it for
// Chinese. False when the English translation could not be loaded. Texts already shown keep their
// language: call it before building the interface.
bool installLanguage(Language language);
// The language installLanguage last made the application speak; Chinese before any call.
Language currentLanguage();
// The Accept-Language a web view of ours sends for `language` ("zh-CN,zh;q=0.9" or "en-US,en;q=0.9").
QString acceptLanguage(Language language);

} // namespace tarvik
