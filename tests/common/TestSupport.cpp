/*
 * Gives a test its own process-wide state: desktop handlers that record and answer, environment
 * variables that name temporary data and settings folders, and a reset AppState. MessageRecorder
 * and TempHome save the old values when constructed and put them back when destroyed, so nested
 * ones have to end in reverse order. The AppState is overwritten in place and not restored. The
 * remaining functions pick table rows and read or write whole files.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>

namespace qvx::test {

MessageRecorder::MessageRecorder() : m_previous(platform::currentDesktopHandlers()) {
    // The handlers capture this, so the recorder must live until its destructor installs the
    // previous ones.
    platform::installDesktopHandlers({[this](const platform::MessageRequest &r) {
                                          messages.append(r);
                                          return answers.isEmpty() ? r.defaultAnswer : answers.takeFirst();
                                      },
                                      [this](const platform::FileRequest &) {
                                          return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
                                      },
                                      [this](const QString &t) {
                                          opened.append(t);
                                          return openAccepted;
                                      }});
}

MessageRecorder::~MessageRecorder() {
    platform::installDesktopHandlers(m_previous);
}

AppState &FreshApp() {
    App() = AppState{};
    return App();
}

TempHome::TempHome() : m_oldData(qgetenv("QVX_DATA_HOME")), m_oldConfig(qgetenv("XDG_CONFIG_HOME")) {
    QDir().mkpath(m_dir.path() + QStringLiteral("/data"));
    QDir().mkpath(m_dir.path() + QStringLiteral("/config"));
    qputenv("QVX_DATA_HOME", (m_dir.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/config")).toLocal8Bit());
}

TempHome::~TempHome() {
    qputenv("QVX_DATA_HOME", m_oldData);
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
}

bool InShard(int row) {
    const QString shard = qEnvironmentVariable("QVX_TEST_SHARD");
    const int index = shard.section(QLatin1Char('/'), 0, 0).toInt();
    const int count = shard.section(QLatin1Char('/'), 1, 1).toInt();
    // With "1/3" rows 1, 4 and 7 run here. When the variable is unset the count parses as 0 and
    // every row runs.
    return count <= 1 || row % count == index;
}

QString readFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    // WriteOnly truncates, so old content is replaced; the folder must exist already.
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

} // namespace qvx::test
