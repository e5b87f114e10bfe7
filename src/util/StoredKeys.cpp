/*
 * Overloads for each key type forward the key's name and fallback to the matching typed
 * UserDefaults getter or setter, so a key's declared type picks the call.
 */
#include "util/StoredKeys.h"

#include "util/UserDefaults.h"

namespace tarvik {

QString readStored(const UserDefaults& defaults, const TextKey& key) {
    return defaults.string(key.name, key.fallback);
}

qint64 readStored(const UserDefaults& defaults, const IntegerKey& key) {
    return defaults.integer(key.name, key.fallback);
}

double readStored(const UserDefaults& defaults, const RealKey& key) {
    return defaults.real(key.name, key.fallback);
}

bool readStored(const UserDefaults& defaults, const FlagKey& key) {
    return defaults.boolean(key.name, key.fallback);
}

QStringList readStored(const UserDefaults& defaults, const TextColumnKey& key) {
    // The empty column serves both as stringList's fallback and as the result for a wrong length:
    // with rows 4, a stored list of three texts reads as four empty texts.
    const QStringList empty(key.rows, QString());
    const QStringList column = defaults.stringList(key.name, empty);
    return column.size() == key.rows ? column : empty;
}

bool writeStored(UserDefaults& defaults, const TextKey& key, const QString& value) {
    return defaults.setString(key.name, value);
}

bool writeStored(UserDefaults& defaults, const IntegerKey& key, qint64 value) {
    return defaults.setInteger(key.name, value);
}

bool writeStored(UserDefaults& defaults, const RealKey& key, double value) {
    return defaults.setReal(key.name, value);
}

bool writeStored(UserDefaults& defaults, const FlagKey& key, bool value) {
    return defaults.setBoolean(key.name, value);
}

// The list is stored as given; a wrong length only shows when it is read back.
bool writeStored(UserDefaults& defaults, const TextColumnKey& key, const QStringList& value) {
    return defaults.setStringList(key.name, value);
}

} // namespace tarvik
