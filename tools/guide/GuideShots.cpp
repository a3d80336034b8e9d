#include "GuideShots.h"

#include "app/Globals.h"
#include "app/TextTable.h"
#include "app/ui/Forms.h"
#include "configfile/ConfigReader.h"
#include "configfile/ConfigWriter.h"
#include "configfile/LoadedConfig.h"
#include "configfile/ui/ConfigApplyDialog.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "link/remote/ui/RemoteAccessDialog.h"
#include "main/Startup.h"
#include "mainwin/ui/MainWindow.h"
#include "mainwin/ui/ModeCamLaunchers.h"
#include "mainwin/ui/NitPasswordLaunchers.h"
#include "mainwin/ui/ServiceRouting.h"
#include "mainwin/ui/TuningLaunchers.h"
#include "platform/WholeFile.h"
#include "platform/ui/DesktopUi.h"
#include "settings/ui/CamSettingsDialog.h"
#include "settings/ui/ServiceDialog.h"
#include "settings/ui/WorkingModeDialog.h"
#include "tuning/ui/TuningForms.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace qvx::guide {

namespace {

// Runs the event loop until `done` holds or `ms` have passed.
bool waitFor(const std::function<bool()> &done, int ms) {
    if (done())
        return true;
    QEventLoop loop;
    QTimer tick;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > ms)
            loop.quit();
    });
    tick.start(20);
    loop.exec();
    return done();
}

void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The window's picture with a plain title bar above it, since offscreen
// windows have no frame of their own.
QImage framed(QWidget *w) {
    const QPixmap inner = w->grab();
    const int bar = 26;
    QImage out(inner.width() + 2, inner.height() + bar + 1, QImage::Format_RGB32);
    out.fill(QColor(0x5a, 0x5f, 0x66));
    QPainter p(&out);
    p.drawPixmap(1, bar, inner);
    QFont f = w->font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(10, 0, out.width() - 20, bar), Qt::AlignVCenter | Qt::AlignLeft, w->windowTitle());
    return out;
}

QString plain(QString text) {
    return text.remove(QLatin1Char('&')).trimmed();
}

// Leaves a dialog the way a user would: its Cancel, Exit or Close button.
void leave(QWidget *dialog) {
    const QStringList ways = {Txt(4), Txt(76), Txt(95)};
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->isVisible() && b->isEnabled() && ways.contains(plain(b->text()))) {
            b->click();
            return;
        }
    if (auto *d = qobject_cast<QDialog *>(dialog))
        d->done(QDialog::Rejected);
}

// Runs `launch`, which shows a modal dialog; once the dialog has drawn its
// values it is pictured and then answered by `answer` (or left).
QImage throughModal(const std::function<void()> &launch, const std::function<void(QWidget *)> &answer = {}) {
    QImage shot;
    QPointer<QWidget> seen;
    int ticks = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m || !m->isVisible())
            return;
        if (m != seen) {
            seen = m;
            ticks = 0;
        }
        if (++ticks < 5)
            return;
        poll.stop();
        shot = framed(m);
        if (answer)
            answer(m);
        else
            leave(m);
    });
    poll.start(25);
    launch();
    poll.stop();
    return shot;
}

// Shows a dialog without a modal loop, pictures it and hides it again.
QImage shown(QWidget *w) {
    if (!w)
        return {};
    w->show();
    settle(100);
    const QImage shot = framed(w);
    w->hide();
    return shot;
}

MainWindow *mainWindow() {
    return dynamic_cast<MainWindow *>(Forms::main());
}

QStringList serviceKeys(const ServiceTree &tree, int channel) {
    QStringList keys;
    const QString prefix = QStringLiteral("S%1").arg(channel);
    for (int k = 1; k <= tree.Count(); ++k)
        if (tree.Item(k).Key.startsWith(prefix))
            keys << tree.Item(k).Key;
    return keys;
}

bool listsSettled() {
    for (int i = 0; i < 2; ++i)
        if (Engine().RequestGetListTuner[i] || Engine().RequestGetListChannel[i] ||
            Engine().RequestGetTuner[i] || Engine().RequestServiceAdd[i])
            return false;
    return !Engine().RequestGetChannel && !Engine().RequestVersion && !Engine().RequestRefreshAll[0] &&
           !Engine().RequestRefreshAll[1];
}

} // namespace

ShotSession::ShotSession() = default;

ShotSession::~ShotSession() {
    stop();
}

const QStringList &ShotSession::names() {
    // clang-format off
    static const QStringList n = {
        QStringLiteral("main"),      QStringLiteral("tune-sat"),  QStringLiteral("tune-dtt"),
        QStringLiteral("tune-dvbt"), QStringLiteral("tune-dvbc"), QStringLiteral("tune-dvbs"),
        QStringLiteral("tune-ip"),   QStringLiteral("service"),   QStringLiteral("apply"),
        QStringLiteral("mode"),      QStringLiteral("cam"),       QStringLiteral("nit"),
        QStringLiteral("remote"),    QStringLiteral("lcn-table"), QStringLiteral("service-hotel"),
        QStringLiteral("password-login"), QStringLiteral("password-config")};
    // clang-format on
    return n;
}

bool ShotSession::start(const QString &standinBox, const QString &listsFolder, QString *error) {
    if (!m_home.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString home = m_home.path();
    qputenv("QVX_DATA_HOME", QFile::encodeName(home + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/config")));
    qputenv("QVX_LOCALE", "en_US.UTF-8");
    const QString config = home + QStringLiteral("/data/QVX Vozevorizeve/config");
    QDir().mkpath(config);
    QString why;
    platform::WriteWholeFile(config + QStringLiteral("/config.ini"), "[config]\nlanguageselect=0\nsplash=0\n",
                             &why);
    if (!listsFolder.isEmpty())
        for (const char *list : {"transponder.ini", "terrestrial.ini"})
            QFile::copy(listsFolder + QLatin1Char('/') + QLatin1String(list),
                        config + QLatin1Char('/') + QLatin1String(list));
    // Every COM port but the box's names a device that does not exist, so a
    // real adapter on the machine that builds is never touched.
    QByteArray ports = "[ports]\n";
    for (int n = 2; n <= 16; ++n)
        ports += QStringLiteral("COM%1=%2/no-device-%1\n").arg(n).arg(home).toUtf8();
    const QString comports = config + QStringLiteral("/comports.ini");
    platform::WriteWholeFile(comports, ports, &why);

    m_box.setProgram(standinBox);
    m_box.setArguments({QStringLiteral("--twin"), QStringLiteral("--input"), QStringLiteral("SAT"),
                        QStringLiteral("--input-b"), QStringLiteral("DTT"), QStringLiteral("--mode"),
                        QStringLiteral("REMULTIPLEXER"), QStringLiteral("--output"), QStringLiteral("DVB-T"),
                        QStringLiteral("--cam"), QStringLiteral("CAM"), QStringLiteral("--comports"),
                        comports, QStringLiteral("--com"), QStringLiteral("1")});
    m_box.setStandardOutputFile(QProcess::nullDevice());
    m_box.setStandardErrorFile(QProcess::nullDevice());
    m_box.start();
    if (!m_box.waitForStarted(5000)) {
        *error = QStringLiteral("the stand-in box %1 did not start").arg(standinBox);
        return false;
    }
    const bool up = waitFor(
        [&] {
            QFile f(comports);
            return f.open(QIODevice::ReadOnly) && f.readAll().contains("\nCOM1=");
        },
        5000);
    if (!up) {
        *error = QStringLiteral("the stand-in box gave no device");
        return false;
    }

    platform::setScreenSizeOverride(QSize(1280, 1024));
    if (!Main()) {
        *error = QStringLiteral("the program did not start");
        return false;
    }
    m_started = true;
    MainWindow *w = mainWindow();
    if (!w) {
        *error = QStringLiteral("no main window");
        return false;
    }
    const bool lists = waitFor(
        [&] {
            return !serviceKeys(w->Link.TreeViewInput[0], 0).isEmpty() &&
                   !serviceKeys(w->Link.TreeViewInput[1], 1).isEmpty() && listsSettled();
        },
        20000);
    if (!lists) {
        *error = QStringLiteral("the box's service lists did not arrive (input A %1 services, input B %2, "
                                "requests %3, serial \"%4\")")
                     .arg(serviceKeys(w->Link.TreeViewInput[0], 0).size())
                     .arg(serviceKeys(w->Link.TreeViewInput[1], 1).size())
                     .arg(listsSettled() ? QStringLiteral("answered") : QStringLiteral("pending"))
                     .arg(Records().Device.DeviceSerial);
        return false;
    }

    // Three services of input A on output A, through the service dialog.
    const QStringList keys = serviceKeys(w->Link.TreeViewInput[0], 0).mid(0, 3);
    for (int k = 0; k < keys.size(); ++k) {
        SelectInputService(*w, 0, keys[k]);
        throughModal([w] { AddService(*w, 0); },
                     [k](QWidget *d) {
                         auto *channel = dynamic_cast<ServiceDialog *>(d);
                         if (!channel) {
                             leave(d);
                             return;
                         }
                         channel->cmbChannel->setCurrentIndex(k + 1);
                         channel->cmdChange->click();
                     });
        if (!waitFor([&] { return w->Link.TreeViewOutput[0].Contains(keys[k]) && listsSettled(); }, 10000)) {
            *error = QStringLiteral("service %1 did not reach the output").arg(keys[k]);
            return false;
        }
        m_routed << keys[k];
    }

    // The box's configuration of input A as a file, for the apply dialog.
    m_configFile = home + QStringLiteral("/guide.s2t");
    QString writeError;
    if (!configfile::WriteConfigFile(m_configFile, 0, w->Link.RoutedOutput[0], &writeError)) {
        *error = QStringLiteral("configuration file: ") + writeError;
        return false;
    }
    return true;
}

int ShotSession::settingCount() {
    return 6;
}

int ShotSession::settingOf(const QString &name) {
    if (name == QLatin1String("tune-dvbc"))
        return 1;
    if (name == QLatin1String("tune-dvbs"))
        return 2;
    if (name == QLatin1String("tune-ip"))
        return 3;
    if (name == QLatin1String("lcn-table") || name == QLatin1String("service-hotel"))
        return 4;
    if (name.startsWith(QLatin1String("password-")))
        return 5;
    return 0;
}

bool ShotSession::setBox(const BoxSetting &want, QString *error) {
    if (want == m_box_setting)
        return true;
    QByteArray lines;
    if (want.output != m_box_setting.output)
        lines += "set output " + want.output.toLatin1() + '\n';
    if (want.hotel != m_box_setting.hotel)
        lines += want.hotel ? "set hotel 1\n" : "set hotel 0\n";
    if (want.password != m_box_setting.password)
        lines += want.password ? "set password guide-2468\n" : "set password none\n";
    // The first three services of each input routed again (a change of the
    // table mode empties the output lists), with LCNs or positions 1 to 3.
    lines += "set routed 3\n";
    m_box.write(lines);
    m_box_setting = want;
    RaiseVersionAndRefreshAll();
    MainWindow *w = mainWindow();
    const bool read = waitFor(
        [&] {
            return Records().Device.OutputKind[0] == want.output &&
                   Records().Device.HotelMode == want.hotel &&
                   (Records().Device.Access.PasswordInfo == QLatin1String("PASSWORD")) == want.password &&
                   listsSettled() && w->Link.TreeViewOutput[0].Count() > 1;
        },
        15000);
    settle(150);
    if (!read)
        *error = QStringLiteral("the stand-in box did not take output %1, hotel %2, password %3 (the program "
                                "read %4, %5, %6, requests %7, %8 output rows)")
                     .arg(want.output)
                     .arg(want.hotel)
                     .arg(want.password)
                     .arg(Records().Device.OutputKind[0])
                     .arg(Records().Device.HotelMode)
                     .arg(Records().Device.Access.PasswordInfo)
                     .arg(listsSettled() ? QStringLiteral("answered") : QStringLiteral("pending"))
                     .arg(w->Link.TreeViewOutput[0].Count());
    return read;
}

void ShotSession::setLanguage(const QString &code) {
    MainWindow *w = mainWindow();
    App().LanguageCode = code;
    for (int k = 0; k < 5; ++k)
        w->cmdLanguage[k]->setChecked(code == QLatin1String(kLanguageCodes[k]));
    w->RefreshLanguage();
    settle(150);
    waitFor(
        [&] {
            return listsSettled() && !serviceKeys(w->Link.TreeViewInput[0], 0).isEmpty() &&
                   w->Link.TreeViewOutput[0].Count() > 1;
        },
        10000);
    settle(100);
}

QImage ShotSession::take(const QString &name, QString *error) {
    MainWindow *w = mainWindow();
    QImage shot;
    // The box as each picture needs it: the output dialogs of the other
    // kinds against a box of that kind, the hotel dialogs in the hotel table
    // mode, the password dialogs with an access password.
    BoxSetting want;
    switch (settingOf(name)) {
    case 1:
        want.output = QStringLiteral("DVB-C");
        break;
    case 2:
        want.output = QStringLiteral("DVB-S");
        break;
    case 3:
        want.output = QStringLiteral("DVB-ETH");
        break;
    case 4:
        want.hotel = true;
        break;
    case 5:
        want.password = true;
        break;
    default:
        break;
    }
    if (!setBox(want, error))
        return {};
    if (name == QLatin1String("main")) {
        w->TableInput->setCurrentIndex(0);
        w->TableOutput->setCurrentIndex(0);
        if (!m_routed.isEmpty())
            SelectInputService(*w, 0, m_routed.first());
        waitFor(listsSettled, 5000);
        settle(100);
        shot = framed(w);
    } else if (name == QLatin1String("tune-sat")) {
        shot = throughModal([w] { TuneIn(*w, 0); });
    } else if (name == QLatin1String("tune-dtt")) {
        shot = throughModal([w] { TuneIn(*w, 1); });
    } else if (name == QLatin1String("tune-dvbt")) {
        shot = throughModal([w] { TuneOut(*w, 0); });
    } else if (name == QLatin1String("tune-dvbc") || name == QLatin1String("tune-dvbs") ||
               name == QLatin1String("tune-ip")) {
        shot = throughModal([w] { TuneOut(*w, 0); });
    } else if (name == QLatin1String("lcn-table")) {
        shot = throughModal([w] { EditLcnTable(*w); });
    } else if (name == QLatin1String("service-hotel")) {
        const QStringList keys = serviceKeys(w->Link.TreeViewInput[0], 0);
        if (!keys.isEmpty()) {
            SelectInputService(*w, 0, keys.value(3, keys.first()));
            shot = throughModal([w] { AddService(*w, 0); });
        }
    } else if (name == QLatin1String("password-login")) {
        shot = throughModal([w] { LaunchLoginPassword(*w); });
    } else if (name == QLatin1String("password-config")) {
        shot = throughModal([w] { LaunchConfigPassword(*w); });
    } else if (name == QLatin1String("service")) {
        if (!m_routed.isEmpty()) {
            SelectInputService(*w, 0, m_routed.first());
            shot = throughModal([w] { AddService(*w, 0); });
        }
    } else if (name == QLatin1String("apply")) {
        configfile::ConfigSource source;
        QString why;
        if (configfile::OpenConfigSource(m_configFile, &source, &why)) {
            configfile::ReadConfigForBox(source, 0, 0, LoadedConfig());
            auto *d = Forms::get<ConfigApplyDialog>("ConfigApplyDialog");
            if (d)
                d->ChannelSelect = 0;
            shot = shown(d);
        }
    } else if (name == QLatin1String("mode")) {
        shot = throughModal([w] { EditWorkingMode(*w, Forms::get<WorkingModeDialog>("WorkingModeDialog")); });
    } else if (name == QLatin1String("cam")) {
        shot =
            throughModal([w] { EditCamConfig(*w, Forms::get<CamSettingsDialog>("CamSettingsDialog"), 0); });
    } else if (name == QLatin1String("nit")) {
        shot = throughModal([w] { LaunchNit(*w); });
    } else if (name == QLatin1String("remote")) {
        shot = shown(Forms::get<RemoteAccessDialog>("RemoteAccessDialog"));
    } else {
        *error = QStringLiteral("no picture is called \"%1\" (known: %2)")
                     .arg(name, names().join(QStringLiteral(", ")));
        return {};
    }
    if (shot.isNull())
        *error = QStringLiteral("the window of picture \"%1\" did not show").arg(name);
    return shot;
}

void ShotSession::stop() {
    if (m_started) {
        m_started = false;
        SaveConfigAndExit();
        FinishExit();
    }
    if (m_box.state() != QProcess::NotRunning) {
        m_box.terminate();
        if (!m_box.waitForFinished(2000)) {
            m_box.kill();
            m_box.waitForFinished(2000);
        }
    }
}

} // namespace qvx::guide
