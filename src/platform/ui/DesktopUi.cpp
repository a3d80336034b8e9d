#include "platform/ui/DesktopUi.h"

#include "platform/Desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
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

bool openTarget(const QString &t) {
    const QUrl url = t.contains(QLatin1String("://")) ? QUrl(t) : QUrl::fromLocalFile(t);
    return QDesktopServices::openUrl(url);
}

} // namespace

void installDesktopUi() {
    const QString log = qEnvironmentVariable("QVX_DIALOG_LOG");
    if (!log.isEmpty()) {
        installDesktopHandlers({[log](const MessageRequest &r) {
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

void setScreenSizeOverride(const QSize &size) { overrideSize() = size; }

} // namespace qvx::platform
