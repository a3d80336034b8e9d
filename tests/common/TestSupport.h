// Helpers shared by the tests: answers for the message-box seam, a private
// data folder per test and a fresh app state.
#pragma once

#include "app/Globals.h"
#include "platform/Desktop.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace qvx::test {

// Records every message box and answers it with its default button (or with
// the answers queued in `answers`).
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    QList<platform::MessageRequest> messages;
    QList<platform::MsgAnswer> answers;
    QStringList opened;       // targets handed to the desktop
    bool openAccepted = true; // what the desktop answers to them
    QStringList fileAnswers;  // queued answers of file dialogs

private:
    platform::DesktopHandlers m_previous;
};

// A fresh data folder (QVX_DATA_HOME) and settings folder (XDG_CONFIG_HOME)
// for the lifetime of the object.
class TempHome {
public:
    TempHome();
    ~TempHome();
    QString path() const { return m_dir.path(); }
    QString dataFolder() const { return m_dir.path() + QStringLiteral("/data/QVX Vozevorizeve/"); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldData, m_oldConfig;
};

// Puts a fresh AppState in place of the run's (every setting, folder and
// text at its start value) and returns it.
AppState &FreshApp();

// Rows of a long table test split over several CTest entries that run side
// by side: with QVX_TEST_SHARD set to "i/n", row k belongs to this run when
// k % n == i; without it, every row does.
bool InShard(int row);

QString readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

} // namespace qvx::test
