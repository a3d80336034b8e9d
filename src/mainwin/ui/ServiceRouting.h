// Service routing on the main window: selecting services in the four service
// trees, adding an input service to the output through the service dialog,
// editing a routed service by a right click, removing one or all routed
// services, and the LCN Table and Free Channel menus. The handlers only fill
// the selection records and command arguments and raise requests; the
// protocol engine sends the commands and its list parsers refill the trees.
#pragma once

#include "link/engine/ProtocolEngine.h"

#include <QPointer>
#include <QString>
#include <Qt>

namespace qvx {

class MainWindow;
class ServiceDialog;
class HotelServiceDialog;
class LcnTableDialog;
class FreeChannelDialog;

// Text numbers written by the routing handlers.
namespace routingtext {
inline constexpr int RemoveAllServices = 99;      // "Remove All Services"
inline constexpr int AddService = 101;            // "Add Service on output channel"
inline constexpr int RemoveAllQuestion = 106;     // "Are you sure you want to remove all Services ?"
inline constexpr int ClearAll = 107;              // "Clear all output Services"
inline constexpr int RemoveService = 108;         // "Remove Service on output channel"
inline constexpr int SelectedSatellite = 150;     // "Selected Satellite"
inline constexpr int SelectedServiceInput = 151;  // "Selected Service Input"
inline constexpr int SelectedTerrestrial = 152;   // "Selected Terrestrial"
inline constexpr int SelectedServiceOutput = 153; // "Selected Service Output"
} // namespace routingtext

// The routing state each main window keeps. The dialogs the handlers show:
// members left null are the program's own (created at start-up); tests put
// theirs in.
struct ServiceRoutingState {
    // True after a left-button release on input tree i; consumed by its next
    // double click.
    ChannelFlags InputDblClickArmed{};
    QPointer<ServiceDialog> channel;
    QPointer<HotelServiceDialog> channelHotel;
    QPointer<LcnTableDialog> listLcn;
    QPointer<FreeChannelDialog> freeChannel;
};

// ---- shared steps
// A node key without its "S" & channel digit prefix (exact case): the service id.
QString KeyWithoutPrefix(const QString &key, int channel);
// The remove-all button of channel i follows its output tree: enabled
// exactly when the tree has nodes and none is "NOSERVICE" (unchanged when
// the tree is empty).
void UpdateRemoveAllState(MainWindow &w, int i);
// Raises SERVICEADDAUDIO for channel c when CamAudioService/CamAudioMask
// differ from what CAM slot c lists for the service (an unlisted service only
// with a restricted mask).
void CheckServiceAudio(int c);

// ---- the handlers (i: 0 channel A, 1 channel B)
void SelectInputService(MainWindow &w, int i, const QString &key);      // input NodeClick
void ArmInputDoubleClick(MainWindow &w, int i, Qt::MouseButton button); // input MouseUp
void AddServiceFromInputTree(MainWindow &w, int i);                     // input DblClick
void AddService(MainWindow &w, int i);                                  // Add Service button
void SelectOrEditOutputService(MainWindow &w, int i, Qt::MouseButton button,
                               const QString &key);     // output MouseUp
void RemoveServiceFromOutputTree(MainWindow &w, int i); // output DblClick
void RemoveService(MainWindow &w, int i);               // Remove Service button
void RemoveAllServices(MainWindow &w, int i);           // Remove All button
// The launchers of the LCN Table and Free Channel menus.
void EditLcnTable(MainWindow &w);
void EditFreeChannels(MainWindow &w);

// Connects the handlers to the window's trees, buttons and menus.
void ConnectServiceRouting(MainWindow &w);

} // namespace qvx
