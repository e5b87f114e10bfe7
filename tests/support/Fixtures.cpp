/*
 * Implements the file helpers for tests. Fixtures resolve under the TARVIK_TEST_FIXTURES folder,
 * which is fixed at build time. A TempTree writes files, scripts and links under its own temporary
 * folder, which is removed with it. A failure to read, create, write or link ends the whole run
 * through qFatal; only the JSON parser reports through gtest.
 */
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

#include <gtest/gtest.h>

namespace tarvik::test {

QString fixturePath(const QString& relative) {
    // The macro must be a string literal so it can be joined to "/" at compile time; "smc/x.txt"
    // becomes "<fixtures>/smc/x.txt".
    return QStringLiteral(TARVIK_TEST_FIXTURES "/") + relative;
}

QByteArray readFixture(const QString& relative) {
    QFile file(fixturePath(relative));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("missing fixture %s", qPrintable(relative));
    }
    return file.readAll();
}

TempTree::TempTree() {
    if (!m_dir.isValid()) {
        qFatal("cannot create a temporary folder");
    }
}

QString TempTree::path() const {
    return m_dir.path();
}

QString TempTree::path(const QString& relative) const {
    return m_dir.path() + u'/' + relative;
}

QString TempTree::write(const QString& relative, const QByteArray& contents) const {
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    // A short write counts as a failure, so a test never goes on with a truncated file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size()) {
        qFatal("cannot write %s", qPrintable(full));
    }
    return full;
}

QString TempTree::writeScript(const QString& relative, const QByteArray& body) const {
    // The shebang line is prepended, so `body` holds only the commands. The permissions are then
    // set to owner read, write and execute, with no group or other bits.
    const QString full = write(relative, "#!/bin/sh\n" + body);
    QFile::setPermissions(full, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return full;
}

QString TempTree::symlink(const QString& relative, const QString& target) const {
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    if (!QFile::link(target, full)) {
        qFatal("cannot link %s", qPrintable(full));
    }
    return full;
}

QJsonObject parseJsonObject(const QString& text) {
    QJsonParseError error{};
    // On a parse error the document is null, so the caller gets an empty object along with the
    // failed expectation.
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8(), &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    return object;
}

} // namespace tarvik::test
