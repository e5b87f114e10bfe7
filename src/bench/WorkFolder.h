#pragma once

#include <QString>

namespace tarvik {

// The hidden work folder of the disk benchmark, <home>/.TRVK/. Creating and removing it never
// follows a symbolic link and never touches anything outside the home folder: a link in its place
// is removed as a link, links inside it are removed without visiting what they point to, and a
// folder mounted from another device inside it is left alone (and reported).
class WorkFolder final {
public:
    // `homePath` is the user's home folder (QDir::homePath() for the running user).
    explicit WorkFolder(QString homePath);
    static WorkFolder forCurrentUser();

    // <home>/.TRVK/ with its trailing slash.
    QString path() const;
    QString filePath(const QString& name) const;
    // True when it is a folder (a symbolic link in its place does not count).
    bool exists() const;
    // Creates it when absent. Fails when the home folder is unusable or something other than a
    // folder (a link included) has its name.
    bool create(QString* error = nullptr) const;
    // Removes it with everything in it; absent counts as removed.
    bool remove(QString* error = nullptr) const;

    static inline const QString folderName = QStringLiteral(".TRVK");

private:
    int openHome(QString* error) const;

    QString m_homePath;
};

} // namespace tarvik
