// The region and channel grids of terrestrial.ini shared by the terrestrial
// input dialog and the DVB-T and DVB-C output dialogs: loading the region
// list, a region change, choosing the rows when the dialog is shown, keeping
// them and naming the channel when it is left. Each dialog owns one and
// points it at the list members of the record block it edits.
#pragma once

#include "link/engine/DeviceRecords.h"
#include "tuning/ui/ListGrid.h"

#include <QGridLayout>
#include <QLabel>
#include <QObject>
#include <functional>

namespace qvx {

// The five list members at the head of a terrestrial record block.
struct TerrestrialMembers {
    ChannelList *RegionKeys = nullptr;
    qint16 *RegionRow = nullptr;
    ChannelList *ChannelLines = nullptr;
    qint16 *ChannelRow = nullptr;
    QString *ChannelName = nullptr;
};
template <typename Block> TerrestrialMembers membersOf(Block &b) {
    return {&b.RegionKeys, &b.RegionRow, &b.ChannelLines, &b.ChannelRow, &b.ChannelName};
}

class TerrestrialLists : public QObject {
    Q_OBJECT
public:
    // `block(i)` gives the members of element i; `current()` the element the
    // dialog edits; `shown()` its DialogShown. With `sharedLines` a region
    // change writes the channel lines into both elements.
    TerrestrialLists(QWidget *parent, std::function<TerrestrialMembers(int)> block,
                     std::function<int()> current, std::function<bool()> shown, bool sharedLines);

    QLabel *lblRegions = nullptr;
    QLabel *lblChannel = nullptr;
    ListGrid *gridRegions = nullptr;
    ListGrid *gridChannels = nullptr;
    // The dialog's part of a channel pick: the row's cells (name, frequency
    // text, band text).
    std::function<void(const QStringList &)> channelPicked;

    void load();                      // grid set-up and region list (Load)
    void regionChanged();             // a region row became current
    void chooseRows(float frequency); // Activate
    // Deactivate: the rows unless cancelled, then the channel name of `frequency`.
    void keep(bool cancelled, float frequency);
    void captions(); // headings and lblChannel
    // The region label in the current language, then captions().
    void applyTexts();
    // The labels on `row` and the grids below them: regions from column 0
    // over `regionSpan` columns, channels after them over `channelSpan`.
    void place(QGridLayout *layout, int row, int regionSpan, int channelSpan);

private:
    void channelRowChanged();
    TerrestrialMembers me() const { return m_block(m_current()); }
    std::function<TerrestrialMembers(int)> m_block;
    std::function<int()> m_current;
    std::function<bool()> m_shown;
    bool m_shared;
};

} // namespace qvx
