// Pictures of the program's own windows for the guide: the program is
// started as a whole (offscreen, in a data folder of its own) against the
// stand-in box, and each window is drawn in the guide's language.
#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace qvx::guide {

class ShotSession {
public:
    ShotSession();
    ~ShotSession();
    ShotSession(const ShotSession &) = delete;
    ShotSession &operator=(const ShotSession &) = delete;

    // The pictures this session knows how to make.
    static const QStringList &names();

    // The setting of the box a picture needs (0 the box as started, then the
    // other output kinds, the hotel table mode, an access password), so that
    // pictures of one setting can be taken together.
    static int settingCount();
    static int settingOf(const QString &name);

    // Starts the stand-in box and the program, waits for the box's lists and
    // routes a few services to output A. The channel lists of `listsFolder`
    // (transponder.ini, terrestrial.ini) fill the tuning dialogs. False with
    // `error` set on failure.
    bool start(const QString &standinBox, const QString &listsFolder, QString *error);
    // Switches the program to a language and waits for the box's answers.
    // The box keeps its setting.
    void setLanguage(const QString &code);
    // One picture in the current language; a null image with `error` set
    // when the window did not show.
    QImage take(const QString &name, QString *error);
    // Ends the program and the box.
    void stop();

private:
    // What the stand-in box is set to: its output kind, table mode and
    // access password. Pictures that need another setting change it first.
    struct BoxSetting {
        QString output = QStringLiteral("DVB-T");
        bool hotel = false;
        bool password = false;
        bool operator==(const BoxSetting &) const = default;
    };
    // Sets the box, routes its first services again and waits until the
    // program has read it all.
    bool setBox(const BoxSetting &want, QString *error);

    QTemporaryDir m_home;
    BoxSetting m_box_setting;
    QProcess m_box;
    bool m_started = false;
    QString m_configFile;
    QStringList m_routed;
};

} // namespace qvx::guide
