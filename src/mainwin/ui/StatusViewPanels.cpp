#include "mainwin/ui/StatusViewPanels.h"

#include "app/Globals.h"
#include "app/Utility.h"
#include "app/ui/ElidedText.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/InputOutputTexts.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/ServiceTree.h"
#include "link/engine/StatusPolling.h"
#include "link/engine/ValueTexts.h"
#include "mainwin/StatusTexts.h"
#include "mainwin/ui/MainPanels.h"
#include "mainwin/ui/MainWindow.h"
#include "platform/ui/Instruments.h"

namespace qvx {

namespace {

// Download progress (percent) up to which the bar is red, then yellow; above
// the second it is light blue.
constexpr int kDownloadRedUpTo = 5;
constexpr int kDownloadYellowUpTo = 95;
// DownloadState values of an acquisition in progress.
constexpr int kDownloadAcquiring1 = 1;
constexpr int kDownloadAcquiring2 = 2;
// Width of output value label 3: the IP output's source address needs more
// room than a roll-off or code rate.
constexpr int kLabel3Width = 89;    // 1335 twips
constexpr int kLabel3WidthIp = 113; // 1700 twips

bool linkUsable() {
    return LinkUsableForPolling();
}

void applyScale(LedBar *bar, const BarScale &s) {
    bar->setPositionMax(s.max);
    bar->setPositionMin(s.min);
    bar->setSectionEnd1(s.sectionEnd1);
    bar->setSectionEnd2(s.sectionEnd2);
}

struct InputLive {
    qint32 bitrate;
    quint8 locked;
    qint16 downloadState;
    qint16 downloadProgress;
};

void inputParameters(MainWindow &w, int i, InputClass kind) {
    InputPanel *p = w.Inputs[i];
    const InputTuner &in = Records().Device.Inputs[i];
    ServiceTree &tree = w.Link.TreeViewInput[i];
    if (FindNodeByKey(tree, QStringLiteral("Root")) != 0)
        tree.SetText(1, InputRootText(kind, in, FirmwareNumber()));

    auto set = [&](int label, const QString &text) { SetValueLabel(w, p->lblTuner[label - 1], text); };
    switch (kind) {
    case InputClass::Satellite: {
        const SatInput &s = in.Sat;
        set(1, QString::number(s.Frequency) + QStringLiteral(" MHz"));
        set(2, SymbolRateText(s.SymbolRate));
        set(3, LnbPowerText(s.LnbPower));
        set(4, OnOffText(s.ToneDiseqc & 1));
        if (const auto oscillator = OscillatorText(s.Oscillator))
            set(5, *oscillator);
        set(6, FirmwareNumber() > kFirmwareDiseqc ? DiseqcPortText(s.ToneDiseqc) : QString());
        set(7, QString());
        set(8, QString());
        break;
    }
    case InputClass::Terrestrial: {
        const DttInput &t = in.Dtt;
        set(1, FrequencyText(t.Frequency, t.ChannelName));
        set(2, BandwidthText(t.Band));
        set(3, CodeRateText(t.CodeRate));
        set(4, ConstellationText(t.Constellation));
        set(5, GeneralNumberText(t.Offset) + QStringLiteral(" KHz"));
        set(6, FftModeText(t.FftMode));
        set(7, GuardText(t.Guard));
        set(8, t.CellId != 0 ? OnOffText(1, t.CellId) : OnOffText(0));
        break;
    }
    case InputClass::Asi: {
        for (int k = 1; k <= 7; ++k)
            set(k, QString());
        const qint16 size = in.Asi.PacketSize;
        set(8, size != 0 ? QString::number(size) + QStringLiteral(" bytes") : QStringLiteral("N.D."));
        break;
    }
    case InputClass::Other:
        break;
    }
}

// The download lamp blinks (its own state read back) while a locked input
// acquires its services; the lists are asked again while the tree still
// shows a placeholder, or holds nothing but its root with no filter set.
void downloadLampAndRequests(MainWindow &w, int i, const InputLive &live) {
    if (w.TableInput->currentIndex() != i)
        return;
    InputPanel *p = w.Inputs[i];
    const ServiceTree &tree = w.Link.TreeViewInput[i];
    const bool acquiring =
        live.downloadState == kDownloadAcquiring1 || live.downloadState == kDownloadAcquiring2;
    if (live.locked != 0 && acquiring) {
        p->ledTunerDownload->setActive(!p->ledTunerDownload->active());
        if (FindNodeByKey(tree, QStringLiteral("WAITINGSERVICE")) != 0 ||
            FindNodeByKey(tree, QStringLiteral("NOTRANSPONDER")) != 0) {
            Engine().RequestGetListTuner[i] = true;
            Engine().RequestGetListChannel[i] = true;
        }
        return;
    }
    if (live.locked != 0 && p->cmbServiceCA->currentIndex() == 0 && p->cmbServiceType->currentIndex() == 0 &&
        tree.Count() < 2) {
        Engine().RequestGetListTuner[i] = true;
        Engine().RequestGetListChannel[i] = true;
    }
    p->ledTunerDownload->setActive(false);
}

void downloadBarAndBitrate(MainWindow &w, int i, const InputLive &live) {
    InputPanel *p = w.Inputs[i];
    qint32 color = panelcolors::LightBlue;
    if (live.downloadProgress <= kDownloadRedUpTo)
        color = panelcolors::Red;
    else if (live.downloadProgress <= kDownloadYellowUpTo)
        color = panelcolors::Yellow;
    p->ledDownload->setSectionColor1(color);
    w.Link.ledDownload[i].SetValue(live.downloadProgress);
    p->ledDownload->setPosition(live.downloadProgress);
    if (linkUsable())
        SetValueLabel(w, p->lblInputBitrateInput, BitrateText(live.bitrate));
}

void inputLive(MainWindow &w, int i, InputClass kind) {
    InputPanel *p = w.Inputs[i];
    const InputTuner &in = Records().Device.Inputs[i];
    if (kind == InputClass::Satellite || kind == InputClass::Terrestrial) {
        const bool sat = kind == InputClass::Satellite;
        const qint32 level = sat ? in.Sat.Level : in.Dtt.Level;
        const qint32 quality = sat ? in.Sat.Quality : in.Dtt.Quality;
        const InputLive live =
            sat ? InputLive{in.Sat.Bitrate, in.Sat.Locked, in.Sat.DownloadState, in.Sat.DownloadProgress}
                : InputLive{in.Dtt.Bitrate, in.Dtt.Locked, in.Dtt.DownloadState, in.Dtt.DownloadProgress};
        p->ledLevel->setVisible(true);
        p->ledQuality->setVisible(true);
        const InputBarScales scales = BarScalesFor(kind, HardwareNumber());
        applyScale(p->ledLevel, scales.level);
        applyScale(p->ledQuality, scales.quality);
        // A level of 0 (no signal) sits at the bottom of the scale rather
        // than below it.
        p->ledLevel->setPosition(level != 0 ? double(level) : p->ledLevel->positionMin());
        p->ledQuality->setPosition(quality);
        p->ledTunerLocked->setActive(live.locked != 0);
        downloadLampAndRequests(w, i, live);
        downloadBarAndBitrate(w, i, live);
    } else if (kind == InputClass::Asi) {
        const AsiInput &a = in.Asi;
        p->ledLevel->setVisible(false);
        p->ledQuality->setVisible(false);
        p->ledTunerLocked->setActive(a.Locked != 0);
        if (a.PacketSize != 0)
            SetValueLabel(w, p->lblTuner[7], QString::number(a.PacketSize) + QStringLiteral(" bytes"));
        else if (w.Link.SerialPort().PortOpen())
            SetValueLabel(w, p->lblTuner[7], QStringLiteral("N.D."));
        const InputLive live{a.Bitrate, a.Locked, a.DownloadState, a.DownloadProgress};
        downloadLampAndRequests(w, i, live);
        downloadBarAndBitrate(w, i, live);
    }
}

struct OutputLive {
    qint32 bitrate;
    quint8 overflow;
    qint16 fifoAverage;
    qint16 fifoMax;
    quint8 locked;
};

template <typename Block> OutputLive liveOf(const Block &b) {
    return {b.Bitrate, b.Overflow, b.FifoAverage, b.FifoMax, b.Locked};
}

} // namespace

void SetValueLabel(MainWindow &w, QLabel *label, const QString &text) {
    const QString name = label->objectName();
    if (w.Link.HasLabel(name))
        w.Link.Label(name).SetCaption(text);
    // The labels are wide enough for every value the program formats; only
    // a channel name from the channel lists can be too long, and is cut.
    SetElidedText(label, text);
}

void RefreshInputPanel(MainWindow &w, int i) {
    const InputClass kind = inputClassOf(Records().Device.InputKind[i]);
    if (Engine().InputChanged[i]) {
        Engine().InputChanged[i] = false;
        inputParameters(w, i, kind);
    }
    inputLive(w, i, kind);
}

void RefreshOutputParameters(MainWindow &w, int i) {
    if (!Engine().OutputChanged[i])
        return;
    Engine().OutputChanged[i] = false;
    OutputPanel *p = w.Outputs[i];
    const OutputChannel &out = Records().Device.Outputs[i];
    auto set = [&](int label, const QString &text) { SetValueLabel(w, p->lblModulator[label - 1], text); };
    auto label3Width = [&](int width) { p->lblModulator[2]->resize(width, p->lblModulator[2]->height()); };
    // Label 3 takes its width before its text, which is measured against it.
    const OutputClass kind = outputClassOf(Records().Device.OutputKind[i]);
    if (kind != OutputClass::Other)
        label3Width(kind == OutputClass::DvbEth ? kLabel3WidthIp : kLabel3Width);

    switch (kind) {
    case OutputClass::DvbT: {
        const DvbTOutput &t = out.DvbT;
        set(1, FrequencyText(t.Frequency, t.ChannelName));
        set(2, BandwidthText(t.Band));
        set(3, CodeRateText(t.Fec));
        set(4, FftModeText(t.Mode));
        set(5, OnOffText(t.CellIdEnabled, t.CellId));
        set(6, ConstellationText(t.Mapping));
        set(7, GuardText(t.Guard));
        set(8, OnOffText(t.InDepth));
        break;
    }
    case OutputClass::DvbC: {
        const DvbCOutput &c = out.DvbC;
        set(1, FrequencyText(c.Frequency, c.ChannelName));
        set(2, CableConstellationText(c.Constellation));
        set(3, CableRollOffText(c.RollOff));
        set(4, SymbolRateText(c.SymbolRate));
        // The band comes from the roll-off factor itself, not from the
        // label, which may hold the "None" text.
        set(5, OccupiedBandText(CableRollOff(c.RollOff), c.SymbolRate));
        // Labels 6 to 8 have no caption for a cable output: no value either.
        set(6, QString());
        set(7, QString());
        set(8, QString());
        break;
    }
    case OutputClass::DvbS: {
        const DvbSOutput &s = out.DvbS;
        set(1, FrequencyText(s.Frequency, s.ChannelName));
        set(2, DvbSCodeRateText(s.Fec));
        set(3, SatelliteRollOffText(s.RollOff));
        set(4, SymbolRateText(s.SymbolRate));
        set(5, OccupiedBandText(SatelliteRollOff(s.RollOff), s.SymbolRate));
        set(6, QString());
        set(7, QString());
        set(8, QString());
        break;
    }
    case OutputClass::DvbEth: {
        const DvbEthOutput &e = out.DvbEth;
        set(1, QString());
        set(2, MacText(e.Mac));
        set(3, AddressText(e.SourceIp));
        set(4, AddressText(e.DestinationIp));
        set(5, QString::number(e.OutputRate) + QStringLiteral(" Kbps"));
        set(6, QString::number(e.SourcePort));
        set(7, QString::number(e.DestinationPort));
        set(8, OutputModeText(e.OutputMode));
        break;
    }
    case OutputClass::Other:
        break;
    }
}

void RefreshOutputLive(MainWindow &w, int i) {
    OutputPanel *p = w.Outputs[i];
    const OutputChannel &out = Records().Device.Outputs[i];
    std::optional<OutputLive> live;
    switch (outputClassOf(Records().Device.OutputKind[i])) {
    case OutputClass::DvbT:
        live = liveOf(out.DvbT);
        break;
    case OutputClass::DvbC:
        live = liveOf(out.DvbC);
        break;
    case OutputClass::DvbS:
        live = liveOf(out.DvbS);
        break;
    case OutputClass::DvbEth:
        live = liveOf(out.DvbEth);
        break;
    case OutputClass::Other:
        break;
    }
    if (live) {
        p->ledFifoLevelMed->setPosition(live->fifoAverage);
        p->ledFifoLevelMax->setPosition(live->fifoMax);
        p->ledChannelLocked->setActive(live->locked != 0);
        p->ledChannelOverflow->setActive(live->overflow != 0);
    }
    if (linkUsable()) {
        SetValueLabel(w, p->lblInputBitrateRemux, BitrateText(Records().Device.Selection[i].RemuxBitrate));
        if (live)
            SetValueLabel(w, p->lblInputBitrateOutput, BitrateText(live->bitrate));
    }
    p->counterChannelOverflow->setValue(Records().Device.Selection[i].OverflowCount);
}

void WriteGeneratorIds(MainWindow &w, int i) {
    const NitGeneratorSettings &g = Records().Device.NitGenerator[i];
    SetValueLabel(w, w.Inputs[i]->lblNetworkIdInput, QString::number(g.InputNetworkId));
    SetValueLabel(w, w.Inputs[i]->lblTransportIdInput, QString::number(g.InputTransportId));
    SetValueLabel(w, w.Outputs[i]->lblNetworkIdOutput, QString::number(g.NetworkId));
    SetValueLabel(w, w.Outputs[i]->lblTransportIdOutput, QString::number(g.TransportStreamId));
}

void WriteAdvancedIds(MainWindow &w, int i) {
    if (!Engine().IdsChanged[i])
        return;
    Engine().IdsChanged[i] = false;
    if (FirmwareNumber() >= kFirmwareNitGenerator) {
        WriteGeneratorIds(w, i);
        return;
    }
    const NitSettings &n = Records().Device.Nit[i];
    const QString bypass = QStringLiteral("Bypass");
    SetValueLabel(w, w.Inputs[i]->lblNetworkIdInput, QString::number(n.InputNetworkId));
    SetValueLabel(w, w.Inputs[i]->lblTransportIdInput, QString::number(n.InputTransportId));
    SetValueLabel(w, w.Outputs[i]->lblNetworkIdOutput,
                  Records().Device.HotelMode || n.NetworkIdReplace != 0 ? QString::number(n.NetworkId)
                                                                        : bypass);
    SetValueLabel(w, w.Outputs[i]->lblTransportIdOutput,
                  Records().Device.HotelMode || n.TransportIdReplace != 0 ? QString::number(n.TransportId)
                                                                          : bypass);
}

void RefreshOutputPanel(MainWindow &w, int i) {
    RefreshOutputParameters(w, i);
    RefreshOutputLive(w, i);
    if (Records().Device.FirmwareVersion.isEmpty() || Records().Device.HardwareVersion.isEmpty())
        return;
    if (FirmwareNumber() >= kFirmwareNitGenerator)
        WriteGeneratorIds(w, i);
    if (App().AdvancedMode == 1)
        WriteAdvancedIds(w, i);
}

} // namespace qvx
