#include "platform/SingleInstance.h"

#include <QLockFile>

namespace qvx::platform {

SingleInstance::SingleInstance(const QString &lockPath) : m_lock(std::make_unique<QLockFile>(lockPath)) {
    // A lock never goes stale while its owner runs; a dead owner's lock is
    // recognised by its process id.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire() {
    if (m_lock->tryLock(0))
        return true;
    return m_lock->error() != QLockFile::LockFailedError;
}

void SingleInstance::release() { m_lock->unlock(); }

} // namespace qvx::platform
