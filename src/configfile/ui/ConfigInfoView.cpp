#include "configfile/ui/ConfigInfoView.h"

#include <QApplication>

#include "app/Globals.h"
#include "app/NumberFormat.h"
#include "app/TextTable.h"
#include "app/Utility.h"
#include "app/ui/GridHeadings.h"
#include "configfile/ConfigFileConstants.h"
#include "configfile/LoadedConfig.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ValueCodes.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>

namespace qvx {

using namespace configfile;
using codes::Table;

namespace {

constexpr double kTwip = 1.0 / 15.0; // pixels per twip at 96 dpi
int tw(int twips) {
    return int(twips * kTwip + 0.5);
}

char tunerKind(const QString &t) {
    if (t.isEmpty() || t == QLatin1String("SAT") || t == QLatin1String("DVB-SAT"))
        return 's';
    if (t == QLatin1String("DTT") || t == QLatin1String("DVB-DTT"))
        return 't';
    return 'a';
}

char modulatorKind(const QString &m) {
    if (m == QLatin1String("DVB-C"))
        return 'c';
    if (m == QLatin1String("DVB-S"))
        return 's';
    if (m == QLatin1String("DVB-ETH"))
        return 'e';
    return 't';
}

QString codeOrNone(Table t, int code, int limit = -1) {
    const QString s = (limit >= 0 && code >= limit) ? QString() : codes::CodeText(t, code);
    return s.isEmpty() ? Txt(text::None) : s;
}

QString frequencyText(float mhz, const QString &label) {
    const QString f =
        FormatNumber(mhz, QLatin1String(kFrequencyPattern), NumberStyle::Fixed) + QStringLiteral(" MHz");
    return label.isEmpty() ? f : QLatin1Char('[') + label + QStringLiteral("] ") + f;
}

QString localised(const QString &s) {
    QString r = s;
    if (!App().DecimalSeparator.isEmpty())
        r.replace(QLatin1Char('.'), App().DecimalSeparator);
    return r;
}

QString occupiedBand(Table table, int rolloff, int symbolRate) {
    const QString r = codes::CodeText(table, rolloff);
    if (r.isEmpty())
        return Txt(text::None);
    const double band = (1.0 + double(r.toFloat())) * double(symbolRate) / 1000.0;
    return FormatNumber(band, QLatin1String(kBandPattern), NumberStyle::Fixed) + QStringLiteral(" MHz");
}

QLabel *makeLabel(QWidget *parent, const QString &name, int left, int top, int width, bool value) {
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(tw(left), tw(top), tw(width), tw(255));
    QFont f = l->font();
    if (value) {
        f.setPointSizeF(9);
        f.setBold(true);
    } else {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    l->setFont(f);
    return l;
}

} // namespace

ConfigInfoView::ConfigInfoView(QWidget *parent) : ProgramDialog("ConfigInfoView", parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Info Config"));
    // Wider than the first design: the captions take their longest translations.
    setFixedSize(tw(7950), tw(7995 - 400));
    const QString frameStyle = QStringLiteral("QGroupBox { color: rgb(0, 0, 192); }");

    frameInput = new QGroupBox(this);
    frameInput->setObjectName(QStringLiteral("frameInput"));
    frameInput->setGeometry(tw(105), tw(105), tw(7740), tw(2010));
    frameInput->setStyleSheet(frameStyle);
    const int rowTops[5] = {315, 630, 945, 1260, 1575};
    for (int k = 0; k < 5; ++k) {
        lblTunerIndex[size_t(k)] = makeLabel(frameInput, QStringLiteral("lblTuner%1_Index").arg(k + 1), 105,
                                             rowTops[k], 2070, false);
        lblTuner[size_t(k)] = makeLabel(frameInput, QStringLiteral("lblTuner%1").arg(k + 1), 2265, rowTops[k],
                                        k == 3 ? 5300 : 2115, true);
    }

    frameOutput = new QGroupBox(this);
    frameOutput->setObjectName(QStringLiteral("frameOutput"));
    frameOutput->setGeometry(tw(105), tw(2205), tw(7740), tw(1695));
    frameOutput->setStyleSheet(frameStyle);
    const int widths[4] = {2205, 1485, 2115, 2115};
    for (int k = 0; k < 8; ++k) {
        const int top = rowTops[k % 4];
        if (k < 4) {
            lblModulatorIndex[size_t(k)] = makeLabel(
                frameOutput, QStringLiteral("lblModulator%1_Index").arg(k + 1), 105, top, 1065, false);
            lblModulator[size_t(k)] =
                makeLabel(frameOutput, QStringLiteral("lblModulator%1").arg(k + 1), 1260, top, 2115, true);
        } else {
            lblModulatorIndex[size_t(k)] = makeLabel(
                frameOutput, QStringLiteral("lblModulator%1_Index").arg(k + 1), 3420, top, 1950, false);
            lblModulator[size_t(k)] = makeLabel(frameOutput, QStringLiteral("lblModulator%1").arg(k + 1),
                                                5460, top, widths[k - 4], true);
        }
    }

    frameService = new QGroupBox(this);
    frameService->setObjectName(QStringLiteral("frameService"));
    frameService->setGeometry(tw(105), tw(3990), tw(7740), tw(2955));
    frameService->setStyleSheet(frameStyle);
    gridService = new QTableWidget(0, 2, frameService);
    gridService->setObjectName(QStringLiteral("gridService"));
    gridService->setGeometry(tw(105), tw(315), tw(7485), tw(2505));
    gridService->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridService->setWordWrap(true);
    gridService->verticalHeader()->hide();
    const int inner = 7485 - 350;
    gridService->setColumnWidth(0, tw(inner * 5 / 6));
    gridService->setColumnWidth(1, tw(inner / 6));
    QFont bold = gridService->horizontalHeader()->font();
    bold.setBold(true);
    gridService->horizontalHeader()->setFont(bold);
    gridService->setHorizontalHeaderItem(0, new QTableWidgetItem);
    gridService->setHorizontalHeaderItem(1, new QTableWidgetItem);

    cmdExit = new QPushButton(this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // Below the service frame, clear of its border.
    cmdExit->setGeometry(tw(6675), tw(7010), tw(1065), tw(500));
    connect(cmdExit, &QPushButton::clicked, this, [this] { hide(); });

    // The view starts from an empty record; the service lists are left alone.
    const QList<ConfigService> services = LoadedConfig().Services;
    const QList<ConfigAudioEntry> audio = LoadedConfig().AudioDecrypt;
    LoadedConfig() = LoadedConfigRecord{};
    LoadedConfig().Services = services;
    LoadedConfig().AudioDecrypt = audio;
    ApplyInfoConfigTexts();
}

void ConfigInfoView::Activate() {
    const LoadedConfigRecord &c = LoadedConfig();
    for (QLabel *l : lblTuner)
        l->clear();
    for (QLabel *l : lblModulator)
        l->clear();

    switch (tunerKind(Tuner)) {
    case 's': {
        QString f = QString::number(double(c.InputFrequency), 'g', 9);
        lblTuner[0]->setText(localised(f) + QStringLiteral(" MHz"));
        lblTuner[1]->setText(QString::number(c.InputSymbolRate) + QStringLiteral(" Ksym/s"));
        const int pol = c.InputPolarization;
        lblTuner[2]->setText(Txt(pol == 0 ? text::Vertical : pol == 1 ? text::Horizontal : text::NoLnbPower));
        QString tone = Txt(codes::toneOn(c.InputTone) ? text::Enabled : text::Disabled);
        if (VersionNumber(Records().Device.FirmwareVersion) > kDiseqcFirmware) {
            const int port = codes::diseqcPort(c.InputTone);
            tone +=
                QStringLiteral(" - DiSEqC : ") +
                (port >= 1 && port <= 4 ? QString(QLatin1Char(char('A' + port - 1))) : QStringLiteral("OFF"));
        }
        lblTuner[3]->setText(tone);
        const int mhz = codes::oscillatorMHz(c.InputOscillator);
        lblTuner[4]->setText(mhz ? QString::number(mhz) + QStringLiteral(" MHz") : Txt(text::None));
        break;
    }
    case 't':
        lblTuner[0]->setText(frequencyText(c.InputFrequency, c.InputChannelName));
        lblTuner[1]->setText(codeOrNone(Table::Band, c.InputBand));
        break;
    default:
        break;
    }

    auto set = [this](int row, const QString &t) { lblModulator[size_t(row - 1)]->setText(t); };
    switch (modulatorKind(ModulatorType)) {
    case 't':
        set(1, frequencyText(c.OutputFrequency[0], c.OutputChannelName[0]));
        set(2, codeOrNone(Table::Band, c.Band));
        set(3, codeOrNone(Table::CodeRate, c.Fec));
        set(4, codeOrNone(Table::FftMode, c.Mode));
        set(5, codeOrNone(Table::ConstellationDtt, c.Mapping));
        set(6, codeOrNone(Table::Guard, c.Guard));
        set(7, Txt(c.InDepth ? text::Enabled : text::Disabled));
        set(8, c.CellIdStatus ? Txt(text::Enabled) + QStringLiteral(" - ") + QString::number(c.CellIdValue)
                              : Txt(text::Disabled));
        break;
    case 'c': {
        set(1, frequencyText(c.OutputFrequency[0], c.OutputChannelName[0]));
        set(2, codeOrNone(Table::ConstellationDvbC, c.Mapping));
        const QString r = codes::CodeText(Table::RollOffDvbC, c.Rolloff);
        set(3, r.isEmpty() ? Txt(text::None) : localised(r));
        set(4, QString::number(c.SymbolRate) + QStringLiteral(" Ksym/s"));
        set(8, occupiedBand(Table::RollOffDvbC, c.Rolloff, c.SymbolRate));
        break;
    }
    case 's': {
        set(1, frequencyText(c.OutputFrequency[0], c.OutputChannelName[0]));
        set(2, codeOrNone(Table::CodeRate, c.Fec, 5));
        const QString r = codes::CodeText(Table::RollOffDvbS, c.Rolloff);
        set(3, r.isEmpty() ? Txt(text::None) : localised(r));
        set(4, QString::number(c.SymbolRate) + QStringLiteral(" Ksym/s"));
        set(8, occupiedBand(Table::RollOffDvbS, c.Rolloff, c.SymbolRate));
        break;
    }
    case 'e': {
        set(1, c.OutputMode == 0 ? QStringLiteral("Multicast / RTP") : QStringLiteral("UDP"));
        QStringList src, dst, mac;
        for (qint16 v : c.SourceIp)
            src << QString::number(v);
        for (qint16 v : c.DestinationIp)
            dst << QString::number(v);
        for (qint16 v : c.Mac)
            mac << PadLeftZeros(QString::number(v, 16).toUpper(), 2);
        set(2, src.join(QLatin1Char('.')));
        set(3, dst.join(QLatin1Char('.')));
        set(4, QString::number(c.OutputRate) + QStringLiteral(" Kbit/s"));
        set(5, mac.join(QLatin1Char(':')));
        set(6, QString::number(c.SourcePort));
        set(7, QString::number(c.DestinationPort));
        break;
    }
    }

    gridService->setRowCount(0);
    auto addRow = [this](const QString &a, const QString &b) {
        const int r = gridService->rowCount();
        gridService->insertRow(r);
        gridService->setItem(r, 0, new QTableWidgetItem(a));
        auto *lcn = new QTableWidgetItem(b);
        lcn->setTextAlignment(Qt::AlignCenter);
        gridService->setItem(r, 1, lcn);
    };
    if (c.Services.isEmpty() || c.Services.first().ServiceId == 0) {
        addRow(QStringLiteral("-"), QStringLiteral("-"));
    } else {
        for (const ConfigService &s : c.Services) {
            QString t = QLatin1Char('[') + QString::number(s.ServiceId) + QStringLiteral("] ") + s.Name;
            if (s.Decrypt != 0)
                t += QStringLiteral(" - ") + Txt(text::Decrypt);
            if (Records().Device.HotelMode)
                t += QStringLiteral(" - ") + Txt(text::Position) + QStringLiteral(" [") +
                     QString::number(s.Order + 1) + QLatin1Char(']');
            if (s.Rating != 0 && Records().Device.ParentalControl)
                t += QStringLiteral(" - ") + Txt(text::Parental) + QStringLiteral(" [") +
                     QString::number(s.Rating + kParentalAgeOffset) + QLatin1Char(']');
            addRow(t, s.Channel != 0 ? QString::number(s.Channel) : QStringLiteral("-"));
        }
    }
    gridService->resizeRowsToContents();
    ApplyInfoConfigTexts();
}

void ConfigInfoView::ApplyInfoConfigTexts() {
    auto cap = [](int n) { return Txt(n) + QStringLiteral(" :"); };
    for (QLabel *l : lblTunerIndex)
        l->clear();
    for (QLabel *l : lblModulatorIndex)
        l->clear();
    switch (tunerKind(Tuner)) {
    case 's':
        frameInput->setTitle(Txt(text::SatInput));
        frameInput->setVisible(true);
        lblTunerIndex[0]->setText(cap(text::Frequency));
        lblTunerIndex[1]->setText(cap(text::SymbolRate));
        lblTunerIndex[2]->setText(cap(text::PolarizationLabel));
        lblTunerIndex[3]->setText(cap(text::Tone));
        lblTunerIndex[4]->setText(cap(text::Oscillator));
        break;
    case 't': {
        QString title = Txt(text::DttInput);
        if (!VersionAtLeast(Records().Device.FirmwareVersion, kDvbT2Firmware))
            title.replace(QStringLiteral("DVB-T/T2"), QStringLiteral("DVB-T"));
        frameInput->setTitle(title);
        frameInput->setVisible(true);
        lblTunerIndex[0]->setText(cap(text::Frequency));
        lblTunerIndex[1]->setText(cap(text::Band));
        break;
    }
    default:
        frameInput->setTitle(Txt(text::AsiInput));
        frameInput->setVisible(false);
        break;
    }
    auto setCaps = [&](std::initializer_list<int> texts) {
        int k = 0;
        for (int n : texts) {
            if (n > 0)
                lblModulatorIndex[size_t(k)]->setText(cap(n));
            ++k;
        }
    };
    switch (modulatorKind(ModulatorType)) {
    case 't':
        frameOutput->setTitle(Txt(text::DvbTOutput));
        setCaps({text::Frequency, text::Band, text::Fec, text::Mode, text::Mapping, text::Guard,
                 text::InDepth, text::CellId});
        break;
    case 'c':
        frameOutput->setTitle(Txt(text::DvbCOutput));
        setCaps({text::Frequency, text::Mode, text::Rolloff, text::SymbolRate, 0, 0, 0, text::Band});
        break;
    case 's':
        frameOutput->setTitle(Txt(text::DvbSOutput));
        setCaps({text::Frequency, text::Fec, text::Rolloff, text::SymbolRate, 0, 0, 0, text::Band});
        break;
    case 'e':
        frameOutput->setTitle(Txt(text::DvbEthOutput));
        setCaps({text::EthMode, text::SourceIp, text::DestinationIp, text::OutputRate, text::MacAddress,
                 text::SourcePort, text::DestinationPort, 0});
        break;
    }
    frameService->setTitle(Txt(text::ServiceList));
    cmdExit->setText(Txt(text::Exit));
    gridService->horizontalHeaderItem(0)->setText(Txt(text::ServiceIdHeader));
    gridService->horizontalHeaderItem(1)->setText(Txt(text::LcnHeader));
    FitHeadings(gridService);
}

void ConfigInfoView::showEvent(QShowEvent *e) {
    ProgramDialog::showEvent(e);
    m_wasActive = false;
    Activate();
}

void ConfigInfoView::closeEvent(QCloseEvent *e) {
    // Left only through Exit; the program's own exit closes it from code.
    if (e->spontaneous())
        e->ignore();
    else
        ProgramDialog::closeEvent(e);
}

void ConfigInfoView::changeEvent(QEvent *e) {
    ProgramDialog::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || !isVisible())
        return;
    if (isActiveWindow()) {
        m_wasActive = true;
    } else if (m_wasActive) {
        // Another window of ours became active; a switch to another program
        // (Alt+Tab) leaves the view where it is.
        const QWidget *now = QApplication::activeWindow();
        if (now && now != this)
            hide();
    }
}

void ConfigInfoView::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape)
        return;
    ProgramDialog::keyPressEvent(e);
}

} // namespace qvx
