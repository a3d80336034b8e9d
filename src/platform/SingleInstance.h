// Keeps a second copy of the program from driving the same box: a lock held
// on a file for the whole run. The lock is the kernel's own (flock), so it
// goes with the process: a crash, a changed host name or a copied home folder
// never leave a lock behind that refuses the next start.
#pragma once

#include <QString>
#include <QStringList>

namespace qvx::platform {

class SingleInstance {
public:
    // lockPaths: the files to lock, in order of preference; the first one that
    // can be opened is used.
    explicit SingleInstance(const QStringList &lockPaths);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // Where the lock of one data folder lives: $XDG_RUNTIME_DIR (a per-user,
    // per-boot folder), else the data folder itself, else the temporary
    // folder (a data folder that cannot be written must not disable the lock).
    static QStringList defaultLockPaths(const QString &dataFolder);

    // False only when another running process holds the lock. A lock that
    // cannot be made anywhere does not stop the program.
    bool acquire();
    void release();

    // The file that was locked, or that another process holds; empty when no
    // file could be opened.
    QString lockPath() const { return m_path; }

private:
    QStringList m_candidates;
    QString m_path;
    int m_fd = -1;
};

} // namespace qvx::platform
