#include "mainwin/ui/TuningLaunchers.h"

#include "app/TextTable.h"
#include "app/ui/Forms.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "mainwin/ui/MainPanels.h"
#include "mainwin/ui/MainWindow.h"
#include "tuning/TuningCodes.h"
#include "tuning/ui/TuningForms.h"

namespace qvx {

using namespace tuning;

namespace {

// Shows the dialog for channel i; false when it was cancelled (or is missing).
bool showTuning(MainWindow &w, TuningDialog *dialog, int i) {
    if (!dialog)
        return false;
    dialog->ChannelSelect = qint16(i);
    w.showModal(dialog);
    return !dialog->PressCancel;
}

void writeMsg(int text) {
    ShowMsg(Txt(text) + QStringLiteral(" ..."));
}

} // namespace

void TuneIn(MainWindow &w, int i) {
    if (i < 0 || i > 1)
        return;
    const QString &kind = Records().Device.InputKind[i];
    TuningDialog *dialog = nullptr;
    int msg = 0;
    if (kind.isEmpty() || kind == QLatin1String("SAT") || kind == QLatin1String("DVB-SAT")) {
        dialog = Forms::get<SatelliteInputDialog>("SatelliteInputDialog");
        msg = kMsgTuneSatellite;
    } else if (kind == QLatin1String("DTT") || kind == QLatin1String("DVB-DTT")) {
        dialog = Forms::get<TerrestrialInputDialog>("TerrestrialInputDialog");
        msg = kMsgTuneTerrestrial;
    } else {
        return; // ASI and unknown inputs have nothing to tune
    }
    Engine().RequestTuner[i] = showTuning(w, dialog, i);
    writeMsg(msg);
}

void TuneOut(MainWindow &w, int i) {
    if (i < 0 || i > 1)
        return;
    const QString &kind = Records().Device.OutputKind[i];
    TuningDialog *dialog = nullptr;
    int msg = 0;
    if (kind.isEmpty() || kind == QLatin1String("DVB-T")) {
        dialog = Forms::get<DvbtOutputDialog>("DvbtOutputDialog");
        msg = kMsgTuneTerrestrialOut;
    } else if (kind == QLatin1String("DVB-C")) {
        dialog = Forms::get<DvbcOutputDialog>("DvbcOutputDialog");
        msg = kMsgTuneCableOut;
    } else if (kind == QLatin1String("DVB-S")) {
        dialog = Forms::get<DvbsOutputDialog>("DvbsOutputDialog");
        msg = kMsgTuneSatelliteOut;
    } else if (kind == QLatin1String("DVB-ETH")) {
        dialog = Forms::get<IpOutputDialog>("IpOutputDialog");
        msg = kMsgTuneEthernetOut;
    } else {
        return;
    }
    Engine().RequestChannel = showTuning(w, dialog, i);
    writeMsg(msg);
}

void ConnectTuning(MainWindow &w) {
    for (int i = 0; i < 2; ++i) {
        if (w.Inputs[i] && w.Inputs[i]->cmdTuneIn)
            QObject::connect(w.Inputs[i]->cmdTuneIn, &QAbstractButton::clicked, &w,
                             [&w, i] { TuneIn(w, i); });
        if (w.Outputs[i] && w.Outputs[i]->cmdTuneOut)
            QObject::connect(w.Outputs[i]->cmdTuneOut, &QAbstractButton::clicked, &w,
                             [&w, i] { TuneOut(w, i); });
    }
}

} // namespace qvx
