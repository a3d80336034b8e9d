// Keeps a second copy of the program from driving the same box: a lock file
// held for the whole run.
#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace qvx::platform {

class SingleInstance {
public:
    explicit SingleInstance(const QString &lockPath);
    ~SingleInstance();

    // False only when another running process holds the lock. A lock left by
    // a crashed run is taken over; a lock that cannot be made at all (a
    // read-only folder) does not stop the program.
    bool acquire();
    void release();

private:
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace qvx::platform
