#include "platform/Desktop.h"

#include <QFileInfo>
#include <QUrl>
#include <cstdio>

namespace qvx::platform {

namespace {
DesktopHandlers &handlers() {
    static DesktopHandlers h{
        [](const MessageRequest &r) {
            std::fprintf(stderr, "[%s] %s\n", qPrintable(r.title), qPrintable(r.text));
            return r.defaultAnswer;
        },
        [](const FileRequest &) { return QString(); },
        [](const QString &) { return false; },
    };
    return h;
}

std::function<void(const QString &)> &openFailedListener() {
    static std::function<void(const QString &)> l;
    return l;
}
} // namespace

void setOpenFailedListener(std::function<void(const QString &target)> listener) {
    openFailedListener() = std::move(listener);
}

void reportOpenFailed(const QString &target) {
    if (openFailedListener())
        openFailedListener()(target);
}

void installDesktopHandlers(const DesktopHandlers &h) {
    if (h.message)
        handlers().message = h.message;
    if (h.file)
        handlers().file = h.file;
    if (h.open)
        handlers().open = h.open;
}

DesktopHandlers currentDesktopHandlers() {
    return handlers();
}

MsgAnswer messageBox(const MessageRequest &req) {
    return handlers().message(req);
}

MsgAnswer messageBox(MsgIcon icon, const QString &text, const QString &title, MsgButtons buttons,
                     MsgAnswer defaultAnswer) {
    MessageRequest r;
    r.icon = icon;
    r.text = text;
    r.title = title;
    r.buttons = buttons;
    r.defaultAnswer = defaultAnswer;
    return messageBox(r);
}

QString fileDialog(const FileRequest &req) {
    return handlers().file(req);
}

bool isOpenableTarget(const QString &target) {
    const QString t = target.trimmed();
    if (t.isEmpty())
        return false;
    const QUrl url(t, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && url.isValid() &&
        !url.host().isEmpty())
        return true;
    const QFileInfo fi(t);
    return fi.isAbsolute() && fi.exists() && fi.isFile();
}

bool shellOpen(const QString &target) {
    if (!isOpenableTarget(target))
        return false;
    return handlers().open(target.trimmed());
}

} // namespace qvx::platform
