/*
 * Turns clicks in the input and output service trees, their buttons and two menus into selection
 * records, command arguments and request flags for the protocol engine. A click on a node first
 * fills a Selection record; add, edit and remove then work from that record and not from the tree,
 * so a selection has to come first. Adding and editing share one path: the service dialog runs
 * modally, its answers become the SERVICEADD arguments, and the request flag goes up. In the
 * REMULTIPLEXER mode each channel keeps its own output selection. Otherwise a clicked output
 * service is kept in Selection[0], and its key prefix picks the channel index for edits and
 * removals.
 */
#include "mainwin/ui/ServiceRouting.h"

#include "app/TextTable.h"
#include "app/ui/Forms.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ServiceTree.h"
#include "mainwin/ui/DialogPictures.h"
#include "mainwin/ui/MainPanels.h"
#include "mainwin/ui/MainWindow.h"
#include "mainwin/ui/ServiceTreeView.h"
#include "platform/Desktop.h"
#include "settings/ServiceNodeText.h"
#include "settings/ui/FreeChannelDialog.h"
#include "settings/ui/LcnTableDialog.h"
#include "settings/ui/ServiceDialog.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>

namespace qvx {

namespace {

const QString kRoot = QStringLiteral("Root");
const QString kNoTransponder = QStringLiteral("NOTRANSPONDER");
const QString kWaitingService = QStringLiteral("WAITINGSERVICE");
const QString kNoService = QStringLiteral("NOSERVICE");
constexpr qint64 kWhite = 0xFFFFFF;
constexpr qint64 kBlack = 0;

// A dialog placed in the window's routing state wins over the program's own. The QPointer turns
// null when its dialog is destroyed, so the lookup then falls back to Forms.
template <typename T> T *dialog(const QPointer<T> &own, const char *name) {
    return own ? own.data() : Forms::get<T>(name);
}

// Keeps only the lowest bit, so an index cannot leave the two-channel arrays: 2 becomes 0 and -1
// becomes 1.
size_t at(int i) {
    return size_t(i & 1);
}

bool remultiplexer() {
    return Records().Device.DeviceMode == QLatin1String("REMULTIPLEXER");
}

bool sameKey(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isPlaceholder(const QString &key) {
    return sameKey(key, kNoTransponder) || sameKey(key, kWaitingService) || sameKey(key, kNoService);
}

// PositionKey keeps its value. The emptied fields are enough to make holdsService false, which
// stops a later add, edit or double-click removal from using the old node.
void clearNode(SelectedNode &n) {
    n.Key.clear();
    n.Text.clear();
    n.Image = NodeKind::None;
}

// (S4) a selection that names a service.
bool holdsService(const SelectedNode &n) {
    return !n.Key.isEmpty() && !n.Text.isEmpty() && n.Image != NodeKind::None;
}

void msg(const QString &text) {
    ShowMsg(text);
}
void msgPending(int n) {
    msg(Txt(n) + QStringLiteral(" ..."));
}

// Packs the colour with red in the lowest byte, the form the tree nodes store: red 0, green 120,
// blue 215 gives 0 + 256 x 120 + 65536 x 215 = 14120960.
qint64 highlightColour() {
    const QColor c = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    return c.red() + 256 * c.green() + 65536 * qint64(c.blue());
}

// (S2) the selected service node stands out; every other node, the root
// included, is black on white.
void highlightPass(ServiceTree &tree) {
    const qint64 highlight = highlightColour();
    // Tree nodes count from 1 to Count(). Each node is repainted, so the one marked before loses
    // its colours without anyone having to remember which it was.
    for (int k = 1; k <= tree.Count(); ++k) {
        const TreeNode &n = tree.Item(k);
        const bool marked = n.Selected && !sameKey(n.Key, kRoot);
        tree.SetBackColor(k, marked ? highlight : kWhite);
        tree.SetForeColor(k, marked ? kWhite : kBlack);
    }
}

// The output node that already routes an input key: in hotel mode the node
// whose service part is that key (whatever its position), else the node with
// that key. 0 when none.
int routedNodeOf(const ServiceTree &tree, const QString &inputKey) {
    if (!Records().Device.HotelMode)
        return FindNodeByKey(tree, inputKey);
    return tree.IndexOfServicePart(inputKey);
}

// Shows the service dialog of the current table mode for the given
// selectors; false when cancelled (or when there is no dialog).
struct DialogResult {
    // Stays false on a cancel, and the other fields then mean nothing. Of channel and position
    // only the one that belongs to the current mode is filled; the other stays 0.
    bool accepted = false;
    qint16 channel = 0;
    qint16 position = 0;
    quint8 decrypt = 0;
    quint8 parental = 0;
    QString service;
    qint16 mask = 0;
};

DialogResult runServiceDialog(MainWindow &w, int list, int service) {
    DialogResult r;
    // d points to the same object as either hotel or lcn. The shared fields go through d; the
    // non-null one of the other two tells which mode's own field to read afterwards, even if
    // HotelMode changes while the dialog is open.
    ServiceDialogBase *d = nullptr;
    ServiceDialog *lcn = nullptr;
    HotelServiceDialog *hotel = nullptr;
    if (Records().Device.HotelMode)
        d = hotel = dialog(w.Routing.channelHotel, "HotelServiceDialog");
    else
        d = lcn = dialog(w.Routing.channel, "ServiceDialog");
    if (!d)
        return r;
    // The selectors must be set before showModal, which returns only once the dialog has closed.
    // They can differ: outside the REMULTIPLEXER mode an edit passes the output's index as list
    // and the service's input as service.
    d->ChannelSelectList = qint16(list);
    d->ChannelSelectService = qint16(service);
    d->NodePicture = NodeKindPixmap;
    w.showModal(d);
    if (d->PressCancel)
        return r;
    r.accepted = true;
    // toInt gives 0 for a text that is not a number, so such a position is handed on as 0.
    if (hotel)
        r.position = qint16(hotel->Position.toInt());
    else
        r.channel = lcn->Channel;
    r.decrypt = d->Decrypt;
    r.parental = d->Parental;
    r.service = d->Service;
    r.mask = d->Mask;
    return r;
}

// Fills the SERVICEADD arguments of channel k from the dialog and raises it.
void raiseServiceAdd(int k, const QString &key, int prefixChannel, const DialogResult &r) {
    // The arguments are written before the request flag, all under the same index, so a raised
    // request finds its values complete.
    const size_t c = at(k);
    Records().AddPending[c] = true;
    // A negative prefixChannel drops the first two characters whatever the digit is, for keys
    // whose input may differ from the output shown: "S1205" gives "205". Otherwise only the prefix
    // of the given channel is taken off.
    Records().ServiceIdToAdd[c] = prefixChannel < 0 ? key.mid(2) : KeyWithoutPrefix(key, prefixChannel);
    if (Records().Device.HotelMode)
        Records().ServicePosition[c] = r.position;
    else
        Records().ServiceChannel[c] = r.channel;
    Records().ServiceDecrypt[c] = r.decrypt;
    Records().ServiceParental[c] = r.parental;
    Engine().RequestServiceAdd[c] = true;
}

// CheckServiceAudio reads both records, so they have to be filled before the call.
void raiseAudio(int c, const DialogResult &r) {
    Records().CamAudioService = r.service;
    Records().CamAudioMask = r.mask;
    CheckServiceAudio(c);
}

// The channel index that removes or edits a routed service outside the
// REMULTIPLEXER mode: the input it comes from.
int inputOfKey(const QString &key) {
    // "S0205" gives 0. Any other start gives 1, an empty key included, so callers that need a real
    // service check the selection first.
    return key.startsWith(QStringLiteral("S0"), Qt::CaseInsensitive) ? 0 : 1;
}

// Edit of a routed service (right button), on output selection i.
void editRoutedService(MainWindow &w, int i) {
    const SelectedNode &node = Records().Device.Selection[at(i)].OutputNode;
    if (!holdsService(node))
        return;
    const bool remux = remultiplexer();
    // A copy, because node refers to the live record, which may be rewritten while the dialog is
    // open.
    const QString key = node.Key;
    const DialogResult r = runServiceDialog(w, i, remux ? i : inputOfKey(key));
    if (!r.accepted)
        return;
    if (remux) {
        raiseServiceAdd(i, key, i, r);
        Engine().RequestCursor = 0;
        raiseAudio(i, r);
        return;
    }
    // The request goes under the input the service comes from: "S1205" shown in output A is sent
    // with index 1, while its key is still taken from Selection[0], where output clicks are
    // recorded in this mode.
    const int k = inputOfKey(key);
    raiseServiceAdd(k, Records().Device.Selection[0].OutputNode.Key, -1, r);
}

int tabIndex(const QTabWidget *tabs) {
    // currentIndex is -1 for a tab widget without pages; the bounds turn that into channel 0, and
    // any page after the second into channel 1.
    return qBound(0, tabs->currentIndex(), 1);
}

} // namespace

// The match is exact, so a key of the other channel comes back unchanged: "S0205" with channel 0
// gives "205", but with channel 1 it stays "S0205".
QString KeyWithoutPrefix(const QString &key, int channel) {
    QString id = key;
    id.remove(QStringLiteral("S") + QString::number(channel), Qt::CaseSensitive);
    return id;
}

void UpdateRemoveAllState(MainWindow &w, int i) {
    const ServiceTree &tree = w.Link.TreeViewOutput[at(i)];
    if (tree.Count() >= 1)
        w.Link.cmdRemoveAllService[at(i)].SetEnabled(FindNodeByKey(tree, kNoService) == 0);
}

void CheckServiceAudio(int c) {
    // -1 stands for "not listed"; the first entry with the service's id decides.
    int listed = -1;
    for (const CamAudioEntry &e : Records().Device.Cams[at(c)].AudioDecrypt)
        if (e.ServiceId == Records().CamAudioService) {
            listed = e.Mask;
            break;
        }
    // With mask 3 chosen, a service listed with 3 raises nothing, one listed with 5 raises the
    // request, and so does an unlisted one as long as 3 is not kAllAudio. A request already raised
    // is never withdrawn here.
    if ((listed == -1 && Records().CamAudioMask != kAllAudio) ||
        (listed != -1 && listed != Records().CamAudioMask))
        Engine().RequestServiceAddAudio[at(c)] = true;
}

void SelectInputService(MainWindow &w, int i, const QString &key) {
    ServiceTree &tree = w.Link.TreeViewInput[at(i)];
    const int index = FindNodeByKey(tree, key);
    if (index == 0)
        return;
    // The selection is set first because highlightPass below colours the nodes by their Selected
    // flag.
    tree.SetSelected(index);
    const TreeNode node = tree.Item(index);
    SelectedNode &input = Records().Device.Selection[at(i)].InputNode;
    // The root is no service: the record is emptied and the button disabled, so neither the button
    // nor a double click can add the service chosen before.
    if (sameKey(node.Key, kRoot)) {
        w.Link.cmdAddService[at(i)].SetEnabled(false);
        clearNode(input);
        msg(Txt(routingtext::SelectedSatellite) + QLatin1Char(' ') + node.Text);
    } else if (FindNodeByKey(tree, kNoTransponder) == 0 && !isPlaceholder(node.Key)) {
        // A placeholder ("no services", "waiting") is no service to add.
        w.Link.cmdAddService[at(i)].SetEnabled(true);
        input.Key = node.Key;
        input.Text = node.Text;
        input.Image = node.Image;
        // Prepares the add arguments for a plain selection; an accepted service dialog overwrites
        // the id, the parental value and, outside hotel mode, the channel.
        Records().ServiceIdToAdd[at(i)] = KeyWithoutPrefix(node.Key, i);
        Records().ServiceChannel[at(i)] = 0;
        Records().ServiceParental[at(i)] = 0;
        msg(Txt(routingtext::SelectedServiceInput) + QLatin1Char(' ') + node.Text);
    }
    highlightPass(tree);
    UpdateRemoveAllState(w, i);
}

void ArmInputDoubleClick(MainWindow &w, int i, Qt::MouseButton button) {
    // Releasing any other button disarms the tree again, so a right click followed by a double
    // click does not add a service.
    w.Routing.InputDblClickArmed[at(i)] = button == Qt::LeftButton;
}

void AddServiceFromInputTree(MainWindow &w, int i) {
    if (!w.Routing.InputDblClickArmed[at(i)])
        return;
    // Cleared before the add, because the modal dialog keeps AddService running and a further
    // double click must not start a second one on the old flag.
    w.Routing.InputDblClickArmed[at(i)] = false;
    AddService(w, i);
}

void AddService(MainWindow &w, int i) {
    ServiceSelection &sel = Records().Device.Selection[at(i)];
    if (holdsService(sel.InputNode)) {
        // The output record serves as the working copy for the dialog, so whatever was selected in
        // the output tree is lost, even on a cancel.
        SelectedNode &out = sel.OutputNode;
        out.Key = sel.InputNode.Key;
        out.Image = sel.InputNode.Image;
        const ServiceTree &outputTree = w.Link.TreeViewOutput[at(i)];
        // A service already routed shows the text it has in the output tree; a new one takes the
        // input tree's text.
        const int routed = routedNodeOf(outputTree, sel.InputNode.Key);
        out.Text = routed ? outputTree.Item(routed).Text : sel.InputNode.Text;
        if (Records().Device.HotelMode)
            out.PositionKey.clear();
        // Copied before the dialog opens, so the add below uses the service that was chosen even
        // if the record changes meanwhile.
        const QString key = out.Key;
        const DialogResult r = runServiceDialog(w, i, i);
        if (r.accepted) {
            raiseServiceAdd(i, key, i, r);
            UpdateRemoveAllState(w, i);
            Engine().RequestCursor = 0;
            raiseAudio(i, r);
        }
        msgPending(routingtext::AddService);
    }
    // The working copy never outlives the add.
    SelectedNode &out = Records().Device.Selection[at(i)].OutputNode;
    out.Key.clear();
    out.Text.clear();
    out.Image = NodeKind::None;
}

void SelectOrEditOutputService(MainWindow &w, int i, Qt::MouseButton button, const QString &key) {
    ServiceTree &tree = w.Link.TreeViewOutput[at(i)];
    // A release on the empty part of the tree arrives with an empty key and leaves selection and
    // buttons as they are.
    const int index = key.isEmpty() ? 0 : FindNodeByKey(tree, key);
    if (index == 0)
        return;
    tree.SetSelected(index);
    const TreeNode node = tree.Item(index);
    if (sameKey(node.Key, kRoot)) {
        w.Link.cmdRemoveService[at(i)].SetEnabled(false);
        clearNode(Records().Device.Selection[at(i)].OutputNode);
        msg(Txt(routingtext::SelectedTerrestrial) + QLatin1Char(' ') + node.Text);
    } else if (FindNodeByKey(tree, kNoService) == 0) {
        w.Link.cmdRemoveService[at(i)].SetEnabled(true);
        // Outside the REMULTIPLEXER mode both output trees write to Selection[0], which is where
        // RemoveService and the edit take the key from.
        SelectedNode &out = Records().Device.Selection[remultiplexer() ? at(i) : 0].OutputNode;
        if (Records().Device.HotelMode) {
            // In hotel mode a node key holds a service part and a position part. They are stored
            // apart, so that Key can be handled like a plain service key.
            out.Key = GetServiceKeyPart(node.Key);
            out.PositionKey = GetPositionKeyPart(node.Key);
        } else {
            out.Key = node.Key;
        }
        out.Text = node.Text;
        out.Image = node.Image;
        msg(Txt(routingtext::SelectedServiceOutput) + QLatin1Char(' ') + node.Text);
    }
    highlightPass(tree);
    UpdateRemoveAllState(w, i);
    // Comes last because the edit reads the selection record; a right click on the root has just
    // emptied it, so no dialog opens there.
    if (button == Qt::RightButton)
        editRoutedService(w, i);
}

void RemoveServiceFromOutputTree(MainWindow &w, int i) {
    SelectedNode &node = Records().Device.Selection[at(i)].OutputNode;
    if (!holdsService(node))
        return;
    if (remultiplexer()) {
        Engine().RequestServiceRemove[at(i)] = true;
    } else {
        // The request index is the service's input, and the key is copied into the selection of
        // that same index, so that request and record belong together.
        const int k = inputOfKey(node.Key);
        Records().Device.Selection[at(k)].OutputNode.Key = node.Key;
        Engine().RequestServiceRemove[at(k)] = true;
    }
    const ServiceTree &tree = w.Link.TreeViewOutput[at(i)];
    if (tree.Count() >= 1) {
        // The request has only been raised, so the tree still lists the service here; both buttons
        // follow its present content.
        const bool services = FindNodeByKey(tree, kNoService) == 0;
        w.Link.cmdRemoveAllService[at(i)].SetEnabled(services);
        w.Link.cmdRemoveService[at(i)].SetEnabled(services);
    }
    clearNode(Records().Device.Selection[at(i)].InputNode);
    msgPending(routingtext::RemoveService);
}

void RemoveService(MainWindow &w, int i) {
    if (remultiplexer()) {
        Engine().RequestServiceRemove[at(i)] = true;
    } else {
        // Read from Selection[0] whatever i is, because output clicks are recorded there in this
        // mode.
        const QString key = Records().Device.Selection[0].OutputNode.Key;
        if (inputOfKey(key) == 0) {
            Engine().RequestServiceRemove[0] = true;
        } else {
            // A service of input B in output A goes with channel index 1.
            Records().Device.Selection[1].OutputNode.Key = key;
            Engine().RequestServiceRemove[1] = true;
        }
    }
    UpdateRemoveAllState(w, i);
    msgPending(routingtext::RemoveService);
}

void RemoveAllServices(MainWindow &w, int i) {
    const platform::MsgAnswer answer = platform::messageBox(
        platform::MsgIcon::Question, Txt(routingtext::RemoveAllQuestion), Txt(routingtext::RemoveAllServices),
        platform::MsgButtons::YesNo, platform::MsgAnswer::No);
    if (answer != platform::MsgAnswer::Yes)
        return;
    if (remultiplexer()) {
        Engine().RequestServiceReset[at(i)] = true;
    } else {
        // Output A can hold services of both inputs in this mode, so clearing it takes a reset for
        // each channel index.
        Engine().RequestServiceReset[0] = true;
        Engine().RequestServiceReset[1] = true;
    }
    w.Link.cmdRemoveAllService[at(i)].SetEnabled(false);
    msgPending(routingtext::ClearAll);
}

void EditLcnTable(MainWindow &w) {
    LcnTableDialog *d = dialog(w.Routing.listLcn, "LcnTableDialog");
    if (!d)
        return;
    d->ChannelSelectList = qint16(remultiplexer() ? tabIndex(w.TableInput) : 0);
    w.showModal(d);
    if (!d->PressCancel)
        Engine().RequestServiceAddLcnTable[at(d->ChannelSelectList)] = true;
}

void EditFreeChannels(MainWindow &w) {
    FreeChannelDialog *d = dialog(w.Routing.freeChannel, "FreeChannelDialog");
    if (!d)
        return;
    d->FreeChannel = Records().Device.FreeChannels[at(tabIndex(w.TableOutput))];
    w.showModal(d);
    // A cancel leaves before the records are written, so neither the stored free channel nor the
    // request changes.
    if (d->PressCancel)
        return;
    // The tab is read again: the window went on while the dialog was open.
    Records().Device.FreeChannels[at(tabIndex(w.TableOutput))] = d->FreeChannel;
    Engine().RequestSetFreeChannel = true;
}

// Call it once for each window: a second call would connect everything again and run each handler
// twice per click. The window is the context object of the handler connections, so they end with
// it.
void ConnectServiceRouting(MainWindow &w) {
    MainWindow *win = &w;
    for (int i = 0; i < 2; ++i) {
        ServiceTreeView *in = w.Inputs[size_t(i)]->TreeViewInput;
        ServiceTreeView *out = w.Outputs[size_t(i)]->TreeViewOutput;
        // The view emits nodeClicked from inside its release handling and nodeMouseUp after it, so
        // a left click first selects the service and then arms the double click.
        QObject::connect(in, &ServiceTreeView::nodeClicked, win,
                         [win, i](const QString &key) { SelectInputService(*win, i, key); });
        QObject::connect(
            in, &ServiceTreeView::nodeMouseUp, win,
            [win, i](Qt::MouseButton button, const QString &) { ArmInputDoubleClick(*win, i, button); });
        QObject::connect(in, &ServiceTreeView::nodeDoubleClicked, win,
                         [win, i](const QString &) { AddServiceFromInputTree(*win, i); });
        QObject::connect(w.Inputs[size_t(i)]->cmdAddService, &QToolButton::clicked, win,
                         [win, i] { AddService(*win, i); });
        // Output trees select on the mouse release and not on the click, since the button is
        // needed to tell a selection from an edit. The first release of a double click has thus
        // filled the record that the removal reads.
        QObject::connect(out, &ServiceTreeView::nodeMouseUp, win,
                         [win, i](Qt::MouseButton button, const QString &key) {
                             SelectOrEditOutputService(*win, i, button, key);
                         });
        QObject::connect(out, &ServiceTreeView::nodeDoubleClicked, win,
                         [win, i](const QString &) { RemoveServiceFromOutputTree(*win, i); });
        QObject::connect(w.Outputs[size_t(i)]->cmdRemoveService, &QToolButton::clicked, win,
                         [win, i] { RemoveService(*win, i); });
        QObject::connect(w.Outputs[size_t(i)]->cmdRemoveAllService, &QToolButton::clicked, win,
                         [win, i] { RemoveAllServices(*win, i); });
        // "Root" stays open; other nodes collapse.
        for (ServiceTreeView *view : {in, out})
            QObject::connect(view, &QTreeView::collapsed, view, [view](const QModelIndex &index) {
                if (ServiceTreeView::keyOf(index) == kRoot)
                    view->expand(index);
            });
    }
    QObject::connect(w.menuLcnTable, &QAction::triggered, win, [win] { EditLcnTable(*win); });
    QObject::connect(w.menuFreeChannel, &QAction::triggered, win, [win] { EditFreeChannels(*win); });
}

} // namespace qvx
