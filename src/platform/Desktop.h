// The one seam through which the program asks the user something or hands a
// file to the desktop: message boxes, file dialogs and "open this". The
// widget library installs the real dialogs; tests install their own answers.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace qvx::platform {

enum class MsgIcon { None, Information, Question, Warning, Error };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct MessageRequest {
    MsgIcon icon = MsgIcon::Information;
    MsgButtons buttons = MsgButtons::Ok;
    MsgAnswer defaultAnswer = MsgAnswer::Ok;
    QString title;
    QString text;
};

struct FileRequest {
    bool save = false;
    QString title;
    QString folder;
    QString fileName;
    QString filter;        // "Label (*.ext *.ext2);;Other (*.x)"
    QString defaultSuffix; // save: added to a name typed without extension, before the overwrite question
};

struct DesktopHandlers {
    std::function<MsgAnswer(const MessageRequest &)> message;
    // An empty result means cancelled.
    std::function<QString(const FileRequest &)> file;
    // Opens a web address or an existing file; false when refused.
    std::function<bool(const QString &target)> open;
};

// Installs handlers; a missing member keeps the current one. The defaults
// (before any install) write the message to stderr and answer with the
// default button, cancel every file dialog and open nothing.
void installDesktopHandlers(const DesktopHandlers &h);
DesktopHandlers currentDesktopHandlers();

MsgAnswer messageBox(const MessageRequest &req);
MsgAnswer messageBox(MsgIcon icon, const QString &text, const QString &title,
                     MsgButtons buttons = MsgButtons::Ok, MsgAnswer defaultAnswer = MsgAnswer::Ok);
QString fileDialog(const FileRequest &req);

// Hands a web address (http or https) or an existing local file to the
// desktop. Anything else, and an empty text, opens nothing.
bool shellOpen(const QString &target);

// A target that `open` accepted but that the desktop could not open after
// all (its launcher ended with an error): the listener (one, installed by
// the main window) tells the user. Without a listener nothing happens.
void setOpenFailedListener(std::function<void(const QString &target)> listener);
void reportOpenFailed(const QString &target);

// True when `target` is something shellOpen will hand on.
bool isOpenableTarget(const QString &target);

} // namespace qvx::platform
