/*
 * Runs the window's load, save, info and report commands. Each one fills in the shared dialog
 * state, asks for a path through askFile and hands it to the config reader, the config writer or
 * the report writer. An empty path ends a command quietly, while a failed open or write shows a
 * message box with the error text. What load and info read is shown in a modal dialog, and saving
 * and loading hold the CI menu until they return.
 */
#include "mainwin/ui/ConfigFileCommands.h"

#include "app/FileAccess.h"
#include "app/Globals.h"
#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "app/ui/Forms.h"
#include "configfile/ConfigFileConstants.h"
#include "configfile/ConfigFileKinds.h"
#include "configfile/ConfigReader.h"
#include "configfile/ConfigWriter.h"
#include "configfile/LoadedConfig.h"
#include "configfile/ReportWriter.h"
#include "configfile/ui/ConfigFileForms.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "mainwin/ui/DialogPictures.h"
#include "mainwin/ui/MainWindow.h"
#include "platform/Desktop.h"

#include <QDir>
#include <QFileInfo>

namespace qvx {

using namespace configfile;

namespace {

// The main window's one file dialog: what a command does not set keeps
// what the previous command left.
struct SharedFileDialog {
    QString title;
    QString filter;
    QString defaultExt; // lower case, without the dot
    // Holds a proposed name or the full path last accepted; askFile offers only its name part.
    QString fileName;
};
SharedFileDialog &fileDialog() {
    static SharedFileDialog d;
    return d;
}

// Shows the dialog; empty when cancelled. A saved name typed without an
// extension gets the default one.
QString askFile(bool save) {
    SharedFileDialog &d = fileDialog();
    QDir().mkpath(saveFolder());
    platform::FileRequest r;
    r.save = save;
    r.title = d.title;
    r.folder = saveFolder();
    r.fileName = QFileInfo(d.fileName).fileName();
    r.filter = d.filter;
    if (save)
        r.defaultSuffix = d.defaultExt;
    QString path = platform::fileDialog(r);
    if (path.isEmpty())
        return QString();
    // The suffix is what follows the last dot: with the default txt, "report" becomes
    // "report.txt", but "report.v2" counts as having one and stays.
    if (save && QFileInfo(path).suffix().isEmpty() && !d.defaultExt.isEmpty()) {
        // A dialog that handed the name back without the extension asked
        // about the name without it: ask again about the file really written.
        path += QLatin1Char('.') + d.defaultExt;
        if (QFileInfo::exists(path) &&
            platform::messageBox(platform::MsgIcon::Question,
                                 QDir::toNativeSeparators(path) + QStringLiteral("\n\n") +
                                     Txt(text::ReplaceFile),
                                 App().AppTitle, platform::MsgButtons::YesNo,
                                 platform::MsgAnswer::No) != platform::MsgAnswer::Yes)
            return QString();
    }
    // Stored only once a choice stands, so a cancelled dialog leaves the old name; InfoConfig,
    // which sets no name, then proposes this one.
    d.fileName = path;
    return path;
}

// "The configuration file" or "The report", the path on its own line, and
// that it was not written.
QString notWritten(int subject, const QString &path) {
    return Txt(subject) + QLatin1Char('\n') + QDir::toNativeSeparators(path) + QLatin1Char('\n') +
           Txt(msgtext::FileNotWritten);
}

void showFailure(const QString &what, const QString &error) {
    platform::messageBox(platform::MsgIcon::Error,
                         what.isEmpty() ? error : what + QStringLiteral("\n\n") + error, App().AppTitle);
}

// Holds the CI menu still for one command and lets it follow the engine
// again afterwards, as it did before.
class CamTimerHold {
public:
    // m_was is read in the initializer list, before the body stops the menu; read afterwards it
    // could no longer tell the earlier state.
    explicit CamTimerHold(MainWindow &w) : m_w(w), m_was(w.CiMenuFollowing()) { w.StopCiMenu(); }
    // Runs on each way out of a command, early returns included, and leaves a menu that was not
    // following stopped.
    ~CamTimerHold() {
        if (m_was)
            m_w.StartCiMenu();
    }

private:
    MainWindow &m_w;
    bool m_was;
};

} // namespace

// Saves one channel. The caller sets the dialog title first, as SaveConfig does, while filter,
// extension and name are set here. p indexes the input kinds; o, the output that belongs to it,
// indexes the output kinds and the routed lists.
void SaveConfigFile(MainWindow &w, int p, const QString &suffix) {
    const int o = outputOfChannel(p);
    const QString kind =
        fileKind(Records().Device.InputKind[size_t(p)], Records().Device.OutputKind[size_t(o)]);
    SharedFileDialog &d = fileDialog();
    if (!kind.isEmpty()) {
        d.filter = kindFilter(kind);
        d.defaultExt = kind;
    }
    d.fileName = defaultConfigName(suffix, Records().Device.HotelMode, kind);
    const RoutedServiceList &routed = w.Link.RoutedOutput[size_t(o)];
    // Incomplete data is never saved as if it were the box's configuration.
    if (const int refusal = SaveRefusal(p, routed)) {
        // A refusal is a text number, with 0 for none. It is settled before the dialog, so nobody
        // picks a name for a file that will not be written.
        ShowMsg(Txt(refusal) + QLatin1Char('.'));
        return;
    }
    const QString path = askFile(true);
    if (path.isEmpty())
        return;
    QString error;
    if (!WriteConfigFile(path, p, routed, &error))
        showFailure(notWritten(msgtext::ConfigurationFile, path), error);
}

void SaveConfig(MainWindow &w) {
    CamTimerHold hold(w);
    const QString base =
        Txt(text::Save) + QLatin1Char(' ') + App().BrandName + QLatin1Char(' ') + Txt(text::ConfigFile);
    // A twin input gives two files, channel A and then B. SaveConfigFile returns nothing, so
    // cancelling A still brings up the dialog for B.
    if (Records().Device.TwinInput) {
        const QString channel = QLatin1Char(' ') + Txt(text::Channel);
        fileDialog().title = base + channel + QStringLiteral(" A");
        SaveConfigFile(w, 0, channel + QStringLiteral(" A"));
        fileDialog().title = base + channel + QStringLiteral(" B");
        SaveConfigFile(w, 1, channel + QStringLiteral(" B"));
    } else {
        fileDialog().title = base;
        SaveConfigFile(w, 0, QString());
    }
}

void LoadConfigFile(MainWindow &w) {
    CamTimerHold hold(w);
    // Index 1 selects the second channel; any other value, -1 included, gives 0, so i and o are
    // only ever 0 or 1.
    const int i = w.TableInput->currentIndex() == 1 ? 1 : 0;
    const int o = w.TableOutput->currentIndex() == 1 ? 1 : 0;
    SharedFileDialog &d = fileDialog();
    d.title = Txt(text::Load) + QLatin1Char(' ') + App().BrandName + QLatin1Char(' ') + Txt(text::ConfigFile);
    const QString kind =
        fileKind(Records().Device.InputKind[size_t(i)], Records().Device.OutputKind[size_t(o)]);
    if (!kind.isEmpty()) {
        d.filter = kindFilter(kind);
        d.defaultExt = kind;
        d.fileName = QStringLiteral("default.") + kind;
    }
    const QString path = askFile(false);
    if (path.isEmpty() || !FileExists(path))
        return;
    ConfigSource src;
    QString error;
    if (!OpenConfigSource(path, &src, &error)) {
        showFailure(QString(), error);
        return;
    }
    ReadConfigForBox(src, i, o, LoadedConfig());
    if (auto *dialog = Forms::get<ConfigApplyDialog>("ConfigApplyDialog")) {
        dialog->ChannelSelect = qint16(i);
        // The function itself is handed over, so the dialog can get the picture for a step mark as
        // its steps move on.
        dialog->StepPicture = StepMarkIcon;
        w.showModal(dialog);
    }
}

void InfoConfig(MainWindow &w) {
    SharedFileDialog &d = fileDialog();
    d.title = Txt(text::Load) + QLatin1Char(' ') + App().BrandName + QLatin1Char(' ') + Txt(text::ConfigFile);
    // The kinds of the connected box play no part here, so a file of another kind can be chosen
    // too.
    d.filter = allKindsFilter();
    const QString path = askFile(false);
    if (path.isEmpty() || !FileExists(path))
        return;
    ConfigSource src;
    QString error;
    if (!OpenConfigSource(path, &src, &error)) {
        showFailure(QString(), error);
        return;
    }
    const int o = w.TableOutput->currentIndex() == 1 ? 1 : 0;
    const InfoKinds kinds = ReadConfigForInfo(src, o, LoadedConfig());
    if (auto *view = Forms::get<ConfigInfoView>("ConfigInfoView")) {
        view->Tuner = kinds.Tuner;
        view->ModulatorType = kinds.ModulatorType;
        w.showModal(view);
    }
}

void WriteReport(MainWindow &w) {
    SharedFileDialog &d = fileDialog();
    d.title = Txt(text::ReportTitle);
    d.filter = QStringLiteral("Text File (*.txt)");
    d.defaultExt = QStringLiteral("txt");
    d.fileName = defaultReportName();
    const QString path = askFile(true);
    if (path.isEmpty())
        return;
    QString error;
    const std::array<const RoutedServiceList *, 2> routed = {&w.Link.RoutedOutput[0],
                                                             &w.Link.RoutedOutput[1]};
    // The rolloff texts are the captions as the window holds them now, channel A in entry 0 and B
    // in entry 1.
    const std::array<QString, 2> rolloff = {w.Link.Label(QStringLiteral("lblModulator3_A")).Caption(),
                                            w.Link.Label(QStringLiteral("lblModulator3_B")).Caption()};
    if (!WriteReportFile(path, routed, rolloff, &error))
        showFailure(notWritten(msgtext::ReportFile, path), error);
}

// Call once per window: a second call would add a second set of connections and run each command
// twice. With &w as context object the connections end with the window, so the lambdas do not use
// their reference to it afterwards.
void ConnectConfigFiles(MainWindow &w) {
    QObject::connect(w.cmdLoad, &QAction::triggered, &w, [&w] { LoadConfigFile(w); });
    QObject::connect(w.cmdSave, &QAction::triggered, &w, [&w] { SaveConfig(w); });
    QObject::connect(w.cmdInfo, &QAction::triggered, &w, [&w] { InfoConfig(w); });
    QObject::connect(w.cmdReport, &QAction::triggered, &w, [&w] { WriteReport(w); });
}

} // namespace qvx
