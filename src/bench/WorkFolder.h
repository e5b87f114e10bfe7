#pragma once

#include <QString>

#include <optional>

namespace tarvik {

// The hidden work folder of the disk benchmark, <home>/.TRVK/. Creating and removing it never
// follows a symbolic link and never touches anything outside the home folder: a link in its place
// is removed as a link, links inside it are removed without visiting what they point to, and a
// folder mounted from another device inside it is left alone (and reported).
//
// A disk run holds a claim on the folder (an advisory lock on the folder itself) for as long as
// it writes there, in whichever process it runs. Removing takes the same lock first, so a folder
// in use by a live run is never removed, while one left by a run whose process was killed is
// (removeLeftover, when the application or a benchmark starts).
class WorkFolder final {
public:
    // The lock on the folder, held until destroyed.
    class Claim final {
    public:
        explicit Claim(int fd);
        Claim(Claim&& other) noexcept;
        Claim& operator=(Claim&& other) noexcept;
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
        ~Claim();

    private:
        int m_fd = -1;
    };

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
    // create(), then the lock on it. Fails when a run of another process holds it (after a short
    // wait, so a removal in progress can end).
    std::optional<Claim> claim(QString* error = nullptr) const;
    // Removes it with everything in it; absent counts as removed. A folder a run has claimed is
    // left in place (false, with the reason).
    bool remove(QString* error = nullptr) const;
    // What a run of a killed process left: removed unless a live run holds it. Logs what it did.
    static void removeLeftover(const QString& homePath);

    static inline const QString folderName = QStringLiteral(".TRVK");

private:
    int openHome(QString* error) const;

    QString m_homePath;
};

} // namespace tarvik
