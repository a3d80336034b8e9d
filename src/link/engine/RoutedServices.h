// The routed services of an output list as the box last listed them: one
// record per service line of the GETLISTCHANNEL answer, kept beside the
// output tree. The configuration writer, the report, the apply sequence and
// the service dialogs read these records; the tree's node texts are for the
// eye only (they follow the language and may hold any name).
#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace qvx {

struct SelectedNode;

struct RoutedService {
    QString Key;       // the output tree node's key ("S0301", hotel "S0301P4")
    QString ServiceId; // field 0 without blanks, never "0"
    int Input = 0;     // 0 input A, 1 input B
    qint32 Lcn = 0;    // 0 = none
    bool Decrypt = false;
    qint32 Age = 0;       // parental age in years (code + 3), 0 = no limit
    qint32 Position = -1; // hotel position as the box numbers it (from 0), -1 outside hotel mode
    QString Name;         // field 2 exactly as received (its leading blank kept)
};

// The records of one output list with look-ups by node key and by service.
class RoutedServiceList {
public:
    void Clear();
    void Append(const RoutedService &service);
    const QList<RoutedService> &All() const { return m_list; }
    // Hotel mode: every position of the list in the box's order, free ones
    // included (service id "0", its LCN kept), beside the routed records.
    void AppendPosition(const RoutedService &position);
    const QList<RoutedService> &LineUp() const { return m_lineUp; }
    bool IsEmpty() const { return m_list.isEmpty(); }
    // The record of a node key (any case); nullptr when none.
    const RoutedService *ByKey(const QString &key) const;
    // The first record of service `serviceId` from input `input`; nullptr when none.
    const RoutedService *ByService(int input, const QString &serviceId) const;

    // True once the last list answer for this output was read completely
    // (a list, or "no service routed"); false before any answer and after an
    // answer that failed part-way.
    bool Complete = false;

private:
    QList<RoutedService> m_list;
    QList<RoutedService> m_lineUp;
    QHash<QString, qsizetype> m_byKey;     // lower-case key
    QHash<QString, qsizetype> m_byService; // input digit + "|" + id
};

// The records of output list `list` (element 0 A, 1 B) of the host.
RoutedServiceList &RoutedOutput(int list);

// The record behind a service dialog's working copy of list `list`: by the
// node key (hotel: service part and position key), else by the service
// part alone; nullptr for a service that is not routed yet.
const RoutedService *RoutedServiceOfSelection(int list, const SelectedNode &node);

// The name a file and the report give a routed service: the received name
// without the one blank that follows its comma; "N.D." when it is empty.
QString RoutedServiceName(const RoutedService &service);

// The hotel positions that input `input` takes in list `list`, as the box
// numbers them (from 0): outside the "REMULTIPLEXER" mode a two-input box
// shares one line-up and input B takes its upper part. `count` is 0 when the
// box has not told its number of positions yet. SERVICEADD in hotel mode
// sends the index within this part.
struct HotelPart {
    int first = 0;
    int count = 0;
};
HotelPart HotelPartOf(int input, int list);

} // namespace qvx
