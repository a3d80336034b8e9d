// Whole-file reads and writes for the program's own files. A read opens
// nothing but a regular file, never waits on a pipe or a device and takes at
// most a given number of bytes. A write goes to a regular file of the user's
// own (through a link to one) and is whole or not at all: a temporary file
// beside it, renamed over the old one only when every byte went out.
#pragma once

#include <QByteArray>
#include <QString>

namespace qvx::platform {

// Why a file could not be read or written.
struct FileFault {
    enum Kind {
        None,
        Missing,    // no such file (reads only)
        NotRegular, // a folder, a device, a pipe or a socket (or a link to one)
        NotOwned,   // a regular file of another user (writes only)
        TooLarge,   // larger than the bound of the read
        System      // the system refused: `code` is its errno
    };
    Kind kind = None;
    int code = 0;
    qint64 limit = 0; // the bound, for TooLarge
    // The system's own words for the fault (English).
    QString text() const;
};

// Reads a regular file of at most maxBytes bytes.
bool ReadWholeFile(const QString &path, qint64 maxBytes, QByteArray *out, FileFault *fault = nullptr);

// Replaces the file with `bytes`; a new file gets the usual permissions and
// an existing one keeps its own.
bool WriteWholeFile(const QString &path, const QByteArray &bytes, FileFault *fault);
bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *error);

// Tests only: the next writes fail with this errno (0 ends it), as a full
// disk (ENOSPC) would make them.
void SetWriteFaultForTests(int code);

} // namespace qvx::platform
