#include "tuning/ui/TerrestrialLists.h"

#include "app/Globals.h"
#include "app/TextTable.h"
#include "app/ui/ElidedText.h"
#include "tuning/ChannelListFile.h"
#include "tuning/TuningCodes.h"

namespace qvx {

using namespace tuning;

namespace {
const QString kDash = QStringLiteral("-");
}

TerrestrialLists::TerrestrialLists(QWidget *parent, std::function<TerrestrialMembers(int)> block,
                                   std::function<int()> current, std::function<bool()> shown,
                                   bool sharedLines)
    : QObject(parent), m_block(std::move(block)), m_current(std::move(current)), m_shown(std::move(shown)),
      m_shared(sharedLines) {
    lblRegions = new QLabel(parent);
    lblRegions->setObjectName(QStringLiteral("lblRegions"));
    lblRegions->setText(QStringLiteral("Regions"));
    lblChannel = new QLabel(parent);
    lblChannel->setObjectName(QStringLiteral("lblChannel"));
    gridRegions = new ListGrid(parent);
    gridRegions->setObjectName(QStringLiteral("gridRegions"));
    gridChannels = new ListGrid(parent);
    gridChannels->setObjectName(QStringLiteral("gridChannels"));
    connect(gridRegions, &ListGrid::RowColChange, this, &TerrestrialLists::regionChanged);
    connect(gridChannels, &ListGrid::RowColChange, this, &TerrestrialLists::channelRowChanged);
    connect(gridChannels, &ListGrid::Click, this, &TerrestrialLists::channelRowChanged);
}

void TerrestrialLists::load() {
    gridRegions->setCols(2);
    gridRegions->setRows(2);
    gridRegions->setColumnShares({1.0 / 3, 2.0 / 3});
    gridRegions->setColumnAlignment(0, Qt::AlignCenter);
    gridRegions->setColumnAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
    gridChannels->setCols(3);
    gridChannels->setRows(2);
    gridChannels->setColumnShares({1.0 / 3, 1.0 / 3, 1.0 / 3});
    captions();

    const QString &path = App().TerrestrialIniPath;
    const ChannelList keys = ReadListKeys(path);
    for (int i = 0; i < 2; ++i)
        *m_block(i).RegionKeys = keys;
    const int n = ListLineCount(keys);
    if (n == 0) {
        gridRegions->setRowTexts(1, {kDash, kDash});
        gridChannels->setRowTexts(1, {kDash, kDash, kDash});
        return;
    }
    gridRegions->setRows(n + 1);
    for (int i = 0; i < n; ++i) {
        const QStringList cells = RegionRowCells(path, keys[i]);
        gridRegions->setRowTexts(i + 1, cells);
        if (cells[0] != kDash && keys[i] == QLatin1String(kPreselectedRegion)) {
            // Row 1 is current before anything is chosen, so selecting it
            // raises no change: read its channels all the same.
            const bool current = gridRegions->Row() == i + 1 && gridRegions->Col() == 0;
            gridRegions->selectRow(i + 1);
            if (current)
                regionChanged();
        }
    }
}

void TerrestrialLists::regionChanged() {
    const TerrestrialMembers m = me();
    const int row = gridRegions->Row();
    if (row < 1 || row > ListLineCount(*m.RegionKeys))
        return; // the "-" row of an empty list names no region
    const QString &path = App().TerrestrialIniPath;
    const QString key = m.RegionKeys->at(row - 1);
    SetElidedText(lblChannel,
                  Txt(kTextChannelOn) + QLatin1Char(' ') + ReadListName(path, key, QLatin1String(kNoneName)));
    const ChannelList lines = ReadSectionLines(path, key);
    const int n = ListLineCount(lines);
    gridChannels->clearTexts();
    gridChannels->setRowTexts(0, {Txt(kTextChannel), Txt(kTextFrequency), Txt(kTextBand)});
    if (m_shared) {
        *m_block(0).ChannelLines = lines;
        *m_block(1).ChannelLines = lines;
    } else {
        *m.ChannelLines = lines;
    }
    if (n > 0) {
        gridChannels->setRows(n + 1);
        for (int i = 0; i < n; ++i)
            gridChannels->setRowTexts(i + 1, ChannelRowCells(lines[i], App().DecimalSeparator));
    } else {
        gridChannels->setRowTexts(1, {kDash, kDash, kDash});
    }
    gridChannels->selectRow(1);
    if (*m.ChannelRow + 1 < 1 || *m.ChannelRow + 1 >= gridChannels->Rows())
        *m.ChannelRow = 0;
    *m.ChannelName = gridChannels->TextMatrix(*m.ChannelRow + 1, 0);
    captions();
    if (m_shown())
        channelRowChanged();
}

void TerrestrialLists::chooseRows(float frequency) {
    const TerrestrialMembers m = me();
    const int region = *m.RegionRow + 1;
    if (region >= 1 && region < gridRegions->Rows()) {
        const bool same = region == gridRegions->Row();
        gridRegions->selectRow(region);
        // The row may be current already while this element's channel lines
        // were never read (the other element chose it): read them now, so the
        // channel grid and the lines always belong to the region shown.
        if (same && m.ChannelLines->isEmpty() && ListLineCount(*m.RegionKeys) > 0)
            regionChanged();
    }
    int r = 1;
    if (!m.ChannelLines->isEmpty()) {
        const int i = FindChannelLine(*m.ChannelLines, frequency, App().DecimalSeparator);
        r = i >= 0 ? i + 1 : *m.ChannelRow + 1;
    }
    if (r >= 1 && r < gridChannels->Rows())
        gridChannels->selectRow(r);
}

void TerrestrialLists::keep(bool cancelled, float frequency) {
    const TerrestrialMembers m = me();
    if (!cancelled) {
        *m.RegionRow = qint16(gridRegions->Row() - 1);
        *m.ChannelRow = qint16(gridChannels->Row() - 1);
    }
    *m.ChannelName = ChannelNameAt(*m.ChannelLines, frequency, App().DecimalSeparator);
}

void TerrestrialLists::captions() {
    gridRegions->setRowTexts(0, {Txt(kTextStatus), Txt(kTextRegion)});
    gridChannels->setRowTexts(0, {Txt(kTextChannel), Txt(kTextFrequency), Txt(kTextBand)});
    const TerrestrialMembers m = me();
    const int row = gridRegions->Row();
    QString name = QLatin1String(kNoneName);
    if (ListLineCount(*m.RegionKeys) > 0 && row >= 1 && row <= ListLineCount(*m.RegionKeys))
        name = ReadListName(App().TerrestrialIniPath, m.RegionKeys->at(row - 1), QLatin1String(kNoneName));
    SetElidedText(lblChannel, Txt(kTextChannelOn) + QLatin1Char(' ') + name);
}

void TerrestrialLists::applyTexts() {
    lblRegions->setText(Txt(kTextRegion));
    captions();
}

void TerrestrialLists::place(QGridLayout *layout, int row, int regionSpan, int channelSpan) {
    layout->addWidget(lblRegions, row, 0, 1, regionSpan);
    layout->addWidget(lblChannel, row, regionSpan, 1, channelSpan);
    layout->addWidget(gridRegions, row + 1, 0, 1, regionSpan);
    layout->addWidget(gridChannels, row + 1, regionSpan, 1, channelSpan);
    gridRegions->setMinimumSize(240, 220);
    gridChannels->setMinimumSize(300, 220);
}

void TerrestrialLists::channelRowChanged() {
    const int row = gridChannels->Row();
    const QStringList cells{gridChannels->TextMatrix(row, 0), gridChannels->TextMatrix(row, 1),
                            gridChannels->TextMatrix(row, 2)};
    *me().ChannelName = cells[0];
    if (channelPicked)
        channelPicked(cells);
}

} // namespace qvx
