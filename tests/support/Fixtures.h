#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

namespace tarvik::test {

// tests/fixtures/<relative>.
QString fixturePath(const QString& relative);
QByteArray readFixture(const QString& relative);

// A temporary folder into which a test writes a small tree of files (a fake system root, a home).
class TempTree final {
public:
    TempTree();
    QString path() const;
    QString path(const QString& relative) const;
    // Writes `contents` to <root>/<relative>, creating folders; returns the full path.
    QString write(const QString& relative, const QByteArray& contents) const;
    // Writes an executable shell script.
    QString writeScript(const QString& relative, const QByteArray& body) const;
    // Creates the symbolic link <root>/<relative> pointing at `target` (kept as given, so a
    // relative target stays inside the tree, as sysfs links do), creating folders.
    QString symlink(const QString& relative, const QString& target) const;

private:
    QTemporaryDir m_dir;
};

// The JSON object a command printed; a parse error fails the calling test, naming the text.
QJsonObject parseJsonObject(const QString& text);

} // namespace tarvik::test
