/*
 * Gives the server base from TARVIK_API_BASE or the default, trimmed, with trailing slashes
 * chopped.
 */
#include "api/ApiConfig.h"

#include <QtGlobal>

namespace tarvik {

QString apiBaseAddress() {
    QString base = qEnvironmentVariable("TARVIK_API_BASE", QString::fromLatin1(kDefaultApiBase)).trimmed();
    while (base.endsWith(u'/')) {
        base.chop(1);
    }
    return base;
}

} // namespace tarvik
