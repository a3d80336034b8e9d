#include "platform/ui/DesktopUi.h"

#include "platform/Desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>

namespace qvx::platform {

namespace {

QSize &overrideSize() {
    static QSize s;
    return s;
}

QMessageBox::StandardButton toButton(MsgAnswer a) {
    switch (a) {
    case MsgAnswer::Ok:
        return QMessageBox::Ok;
    case MsgAnswer::Cancel:
        return QMessageBox::Cancel;
    case MsgAnswer::Yes:
        return QMessageBox::Yes;
    case MsgAnswer::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

MsgAnswer showMessage(const MessageRequest &r) {
    QMessageBox box;
    switch (r.icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    box.setWindowTitle(r.title);
    QString text = r.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box.setText(text);
    switch (r.buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    box.setDefaultButton(toButton(r.defaultAnswer));
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    default:
        return r.buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }
}

QString showFileDialog(const FileRequest &r) {
    const QString start = r.fileName.isEmpty() ? r.folder : r.folder + QLatin1Char('/') + r.fileName;
    if (r.save) {
        // The dialog adds the default extension itself, before it asks
        // about replacing a file, so the question is about the real name.
        QFileDialog d(QApplication::activeWindow(), r.title, start, r.filter);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setFileMode(QFileDialog::AnyFile);
        if (!r.defaultSuffix.isEmpty())
            d.setDefaultSuffix(r.defaultSuffix);
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
            return QString();
        return d.selectedFiles().constFirst();
    }
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), r.title, start, r.filter);
}

// Launchers still running. They are never ended by this program: xdg-open
// outside a desktop environment runs the viewer in the foreground, and the
// viewer must stay open when the program ends.
QList<QProcess *> &runningLaunchers() {
    static QList<QProcess *> l;
    return l;
}

// A local document goes to xdg-open, watched until it ends: a launcher that
// finds no program for the file, or whose program fails, ends with an error,
// which is reported to the user. Without xdg-open, Qt's own choice of
// launcher is tried, which refuses at once when it finds none.
bool openTarget(const QString &t) {
    const bool local = !t.contains(QLatin1String("://"));
    const QUrl url = local ? QUrl::fromLocalFile(t) : QUrl(t);
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!local || launcher.isEmpty())
        return QDesktopServices::openUrl(url);
    auto *process = new QProcess;
    runningLaunchers().append(process);
    process->setProgram(launcher);
    process->setArguments({t});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    const auto done = [process, t](bool failed) {
        if (!runningLaunchers().removeOne(process))
            return;
        process->deleteLater();
        if (failed)
            reportOpenFailed(t);
    };
    QObject::connect(process, &QProcess::finished, process, [done](int code, QProcess::ExitStatus status) {
        done(status != QProcess::NormalExit || code != 0);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [done](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            done(true);
    });
    process->start();
    return true;
}

} // namespace

void installDesktopUi() {
    const QString log = qEnvironmentVariable("QVX_DIALOG_LOG");
    if (!log.isEmpty()) {
        installDesktopHandlers(
            {[log](const MessageRequest &r) {
                 QFile f(log);
                 if (f.open(QIODevice::Append)) {
                     QString text = r.text;
                     text.replace(QLatin1String("\r\n"), QLatin1String("|"));
                     f.write((r.title + QLatin1Char('\t') + text + QLatin1Char('\n')).toUtf8());
                 }
                 return r.defaultAnswer;
             },
             [](const FileRequest &) { return QString(); }, [](const QString &) { return false; }});
        return;
    }
    installDesktopHandlers({showMessage, showFileDialog, openTarget});
}

QSize screenSize() {
    if (overrideSize().isValid())
        return overrideSize();
    const QString env = qEnvironmentVariable("QVX_SCREEN_SIZE");
    if (!env.isEmpty()) {
        const QStringList p = env.split(QLatin1Char('x'));
        if (p.size() == 2)
            return QSize(p[0].toInt(), p[1].toInt());
    }
    if (QScreen *s = QGuiApplication::primaryScreen())
        return s->size();
    return QSize();
}

void setScreenSizeOverride(const QSize &size) {
    overrideSize() = size;
}

} // namespace qvx::platform
