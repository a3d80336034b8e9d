#include "link/engine/DeviceReset.h"

#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"

namespace qvx {

namespace {

void resetInputs() {
    for (InputTuner &in : Records().Device.Inputs) {
        SatInput &s = in.Sat;
        s.Frequency = 0;
        s.SymbolRate = 0;
        s.LnbPower = 0;
        s.ToneDiseqc = 0;
        // Bitrate to DownloadProgress, DownloadState excepted.
        s.Bitrate = 0;
        s.Locked = 0;
        s.Level = 0;
        s.Quality = 0;
        s.DownloadProgress = 0;

        DttInput &d = in.Dtt;
        d.Frequency = 0;
        d.Band = 0;
        // Offset to DownloadProgress (NewFrequency and NewBand lie before
        // Offset), DownloadState excepted.
        d.Offset = 0;
        d.CodeRate = 0;
        d.Constellation = 0;
        d.FftMode = 0;
        d.Guard = 0;
        d.CellId = 0;
        d.Bitrate = 0;
        d.Locked = 0;
        d.Level = 0;
        d.Quality = 0;
        d.DownloadProgress = 0;

        in.Asi.Locked = 0;
        in.Asi.DownloadProgress = 0;
    }
}

template <typename T> void resetLive(T &o) {
    o.Bitrate = 0;
    o.Overflow = 0;
    o.FifoAverage = 0;
    o.FifoMax = 0;
    o.Locked = 0;
}

void resetOutputs() {
    for (OutputChannel &out : Records().Device.Outputs) {
        DvbTOutput &t = out.DvbT;
        t.Frequency = 0;
        t.Fec = t.Mapping = t.Mode = t.Guard = t.Band = t.InDepth = t.CellIdEnabled = 0;
        t.CellId = 0;
        resetLive(t);
        DvbCOutput &c = out.DvbC;
        c.Frequency = 0;
        c.Constellation = c.RollOff = 0;
        c.SymbolRate = 0;
        resetLive(c);
        resetLive(out.DvbS);
        resetLive(out.DvbEth);
    }
}

} // namespace

void ResetDeviceState() {
    // The box is forgotten: only VERSION goes to it until it is accepted.
    Engine().DeviceIdentified = false;
    // 1. Device.
    resetInputs();
    resetOutputs();
    for (ServiceSelection &sel : Records().Device.Selection)
        sel.RemuxBitrate = 0;
    Records().Device.CamKind.clear();
    Records().Device.HardwareVersion = QStringLiteral("0.00");
    Records().Device.FirmwareVersion = QStringLiteral("0.00");
    Records().Device.DeviceSerial.clear();
    Records().Device.DeviceMode.clear();
    Records().Device.ModeMatrix = Records().Device.ModeModulator = Records().Device.ModeTable =
        Records().Device.ModeParental = 0;
    Records().Device.ModesRead = false;
    // What the next box reports is not known yet.
    for (size_t i = 0; i < 2; ++i) {
        Records().Device.Nit[i].Reported = false;
        Records().Device.NitGenerator[i].Reported = false;
        Records().Device.Cams[i].WorkingModeReported = false;
    }

    LinkHost &host = Host();
    // 2. Value labels.
    for (const QString &name : LinkHost::ValueLabelNames())
        host.Label(name).SetCaption(QString());
    // 3. Bars and CAM monitor lamps.
    for (int i = 0; i < 2; ++i) {
        host.ledDownload[i].SetValue(0);
        host.ledCamMonitor[i].SetVisible(false);
        host.lblCamMonitor[i].SetVisible(false);
    }
    // 4. Trees, in this order.
    host.TreeViewInput[0].Clear();
    host.TreeViewOutput[0].Clear();
    host.TreeViewInput[1].Clear();
    host.TreeViewOutput[1].Clear();
    for (RoutedServiceList &routed : host.RoutedOutput) {
        routed.Clear();
        routed.Complete = false;
    }
    // 5. Menus.
    host.menuLcnTable.SetEnabled(false);
    host.menuFreeChannel.SetEnabled(false);
}

} // namespace qvx
