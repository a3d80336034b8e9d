/*
 * Keeps the routed services of each output list as records and finds them again by tree node key
 * or by input and service id. Both look-ups go through hashes that hold positions in the record
 * list, so records are only appended or cleared together. A dialog's selection is resolved by its
 * full key first, then by the service part. The hotel line-up is a separate list that no look-up
 * searches.
 */
#include "link/engine/RoutedServices.h"

#include "app/Utility.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ServiceTree.h"

namespace qvx {

namespace {

QString serviceKey(int input, const QString &id) {
    return QString::number(input) + QLatin1Char('|') + id;
}

// Positions of a list below the firmware that reports its free channels.
constexpr int kFixedPositions = 16;
constexpr float kFreeChannelFirmware = 7.2f;

} // namespace

void RoutedServiceList::Clear() {
    m_list.clear();
    m_lineUp.clear();
    m_byKey.clear();
    m_byService.clear();
}

void RoutedServiceList::AppendPosition(const RoutedService &position) {
    m_lineUp.append(position);
}

void RoutedServiceList::Append(const RoutedService &service) {
    const qsizetype at = m_list.size();
    m_list.append(service);
    m_byKey.insert(service.Key.toLower(), at);
    // For a service routed twice the first record stays in this index, while a repeated node key
    // above points to the latest one.
    const QString s = serviceKey(service.Input, service.ServiceId);
    if (!m_byService.contains(s))
        m_byService.insert(s, at);
}

// The pointer refers into the list's storage, so don't keep it across Append or Clear.
const RoutedService *RoutedServiceList::ByKey(const QString &key) const {
    const auto it = m_byKey.constFind(key.toLower());
    return it == m_byKey.cend() ? nullptr : &m_list[it.value()];
}

const RoutedService *RoutedServiceList::ByService(int input, const QString &serviceId) const {
    const auto it = m_byService.constFind(serviceKey(input, serviceId));
    return it == m_byService.cend() ? nullptr : &m_list[it.value()];
}

RoutedServiceList &RoutedOutput(int list) {
    return Host().RoutedOutput[size_t(list & 1)];
}

const RoutedService *RoutedServiceOfSelection(int list, const SelectedNode &node) {
    if (node.Key.isEmpty())
        return nullptr;
    const RoutedServiceList &routed = RoutedOutput(list);
    if (const RoutedService *r = routed.ByKey(node.Key + node.PositionKey))
        return r;
    // A service picked in an input tree: "S", the input digit, the id.
    const QString part = GetServiceKeyPart(node.Key);
    // "S0301" gives input 0 and id "301"; anything under three characters has no id.
    if (part.size() < 3)
        return nullptr;
    bool ok = false;
    const int input = part.mid(1, 1).toInt(&ok);
    return ok ? routed.ByService(input, part.mid(2)) : nullptr;
}

QString RoutedServiceName(const RoutedService &service) {
    const QString name = service.Name.startsWith(QLatin1Char(' ')) ? service.Name.mid(1) : service.Name;
    return name.isEmpty() ? QStringLiteral("N.D.") : name;
}

HotelPart HotelPartOf(int input, int list) {
    const bool remux = Records().Device.DeviceMode == QLatin1String("REMULTIPLEXER");
    const bool split = !remux && Records().Device.TwinInput;
    const bool reported = VersionAtLeast(Records().Device.FirmwareVersion, kFreeChannelFirmware);
    HotelPart p;
    if (!reported)
        p.count = split ? kFixedPositions / 2 : kFixedPositions;
    else
        p.count = split ? Records().Device.FreeChannels[0] : Records().Device.FreeChannels[size_t(list & 1)];
    // Input B starts where A's part ends: below firmware 7.2 each has 8 positions, A from 0 and B
    // from 8.
    if (split && input == 1)
        p.first = reported ? Records().Device.FreeChannels[0] : kFixedPositions / 2;
    return p;
}

} // namespace qvx
