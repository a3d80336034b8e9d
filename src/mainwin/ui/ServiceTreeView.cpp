#include "mainwin/ui/ServiceTreeView.h"

#include "link/engine/ServiceTree.h"
#include "mainwin/ui/IconIndex.h"
#include "mainwin/ui/IconList.h"

#include <QBrush>
#include <QColor>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <memory>

namespace qvx {

namespace {

QColor rgbColor(qint64 value) {
    // Colours arrive as red + 256 x green + 65536 x blue.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace

// ---------------------------------------------------------------- model

ServiceTreeModel::ServiceTreeModel(QObject *parent) : QAbstractItemModel(parent) {}

ServiceTreeModel::~ServiceTreeModel() = default;

void ServiceTreeModel::setTree(ServiceTree *tree) {
    if (m_tree)
        disconnect(m_tree, nullptr, this, nullptr);
    beginResetModel();
    m_tree = tree;
    rebuild();
    endResetModel();
    if (!m_tree)
        return;
    connect(m_tree, &ServiceTree::nodeAdded, this, &ServiceTreeModel::onNodeAdded);
    connect(m_tree, &ServiceTree::nodeRemoved, this, &ServiceTreeModel::onNodeRemoved);
    connect(m_tree, &ServiceTree::nodeChanged, this, &ServiceTreeModel::onNodeChanged);
    connect(m_tree, &ServiceTree::nodesReset, this, &ServiceTreeModel::onReset);
    connect(m_tree, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_tree = nullptr;
        rebuild();
        endResetModel();
    });
}

void ServiceTreeModel::rebuild() {
    m_top.children.clear();
    m_items.clear();
    if (!m_tree)
        return;
    const int count = m_tree->Count();
    m_items.reserve(size_t(count));
    for (int i = 1; i <= count; ++i) {
        const TreeNode &n = m_tree->Item(i);
        const int parentNode = n.ParentKey.isEmpty() ? 0 : m_tree->IndexOfKey(n.ParentKey);
        Item *parent = parentNode > 0 && parentNode < i ? m_items[size_t(parentNode - 1)].get() : &m_top;
        auto item = std::make_unique<Item>();
        item->parent = parent;
        item->row = int(parent->children.size());
        item->node = i - 1;
        parent->children.push_back(item.get());
        m_items.push_back(std::move(item));
    }
}

void ServiceTreeModel::onNodeAdded(int index) {
    // The tree adds at its end; anything else is shown by a whole rebuild.
    if (!m_tree || index != int(m_items.size()) + 1) {
        onReset();
        return;
    }
    const TreeNode &n = m_tree->Item(index);
    const int parentNode = n.ParentKey.isEmpty() ? 0 : m_tree->IndexOfKey(n.ParentKey);
    Item *parent = parentNode > 0 && parentNode < index ? m_items[size_t(parentNode - 1)].get() : &m_top;
    const int row = int(parent->children.size());
    beginInsertRows(indexOfItem(parent), row, row);
    auto item = std::make_unique<Item>();
    item->parent = parent;
    item->row = row;
    item->node = index - 1;
    parent->children.push_back(item.get());
    m_items.push_back(std::move(item));
    endInsertRows();
}

void ServiceTreeModel::onNodeRemoved(int index) {
    // The tree tells a node's descendants before the node itself, so the
    // item has no children left here; anything else is a whole rebuild.
    if (index < 1 || index > int(m_items.size()) || !m_items[size_t(index - 1)]->children.empty()) {
        onReset();
        return;
    }
    Item *item = m_items[size_t(index - 1)].get();
    Item *parent = item->parent;
    const int row = item->row;
    beginRemoveRows(indexOfItem(parent), row, row);
    parent->children.erase(parent->children.begin() + row);
    for (size_t k = size_t(row); k < parent->children.size(); ++k)
        parent->children[k]->row = int(k);
    m_items.erase(m_items.begin() + (index - 1));
    for (size_t k = size_t(index - 1); k < m_items.size(); ++k)
        m_items[k]->node = int(k);
    endRemoveRows();
}

void ServiceTreeModel::onNodeChanged(int index) {
    const QModelIndex at = indexOfNode(index);
    if (at.isValid())
        emit dataChanged(at, at);
}

void ServiceTreeModel::onReset() {
    beginResetModel();
    rebuild();
    endResetModel();
}

QModelIndex ServiceTreeModel::indexOfItem(const Item *item) const {
    if (!item || item == &m_top)
        return QModelIndex();
    return createIndex(item->row, 0, const_cast<Item *>(item));
}

ServiceTreeModel::Item *ServiceTreeModel::itemOf(const QModelIndex &index) const {
    return index.isValid() ? static_cast<Item *>(index.internalPointer()) : nullptr;
}

QModelIndex ServiceTreeModel::indexOfNode(int node) const {
    if (node < 1 || node > int(m_items.size()))
        return QModelIndex();
    return indexOfItem(m_items[size_t(node - 1)].get());
}

int ServiceTreeModel::nodeOf(const QModelIndex &index) const {
    const Item *item = itemOf(index);
    return item ? item->node + 1 : 0;
}

QModelIndex ServiceTreeModel::index(int row, int column, const QModelIndex &parent) const {
    if (column != 0 || row < 0)
        return QModelIndex();
    const Item *p = parent.isValid() ? itemOf(parent) : &m_top;
    if (!p || row >= int(p->children.size()))
        return QModelIndex();
    return createIndex(row, 0, p->children[size_t(row)]);
}

QModelIndex ServiceTreeModel::parent(const QModelIndex &child) const {
    const Item *item = itemOf(child);
    return item ? indexOfItem(item->parent) : QModelIndex();
}

int ServiceTreeModel::rowCount(const QModelIndex &parent) const {
    if (parent.column() > 0)
        return 0;
    const Item *p = parent.isValid() ? itemOf(parent) : &m_top;
    return p ? int(p->children.size()) : 0;
}

int ServiceTreeModel::columnCount(const QModelIndex &) const {
    return 1;
}

const QIcon &ServiceTreeModel::iconFor(int picture) const {
    static const QIcon none;
    if (picture < 1 || picture > IconList::count())
        return none;
    if (m_icons.empty())
        m_icons.resize(size_t(IconList::count()) + 1);
    QIcon &icon = m_icons[size_t(picture)];
    if (icon.isNull())
        icon = IconList::icon(picture);
    return icon;
}

QVariant ServiceTreeModel::data(const QModelIndex &index, int role) const {
    const Item *item = itemOf(index);
    if (!item || !m_tree || item->node >= m_tree->Count())
        return QVariant();
    const TreeNode &n = m_tree->Item(item->node + 1);
    switch (role) {
    case Qt::DisplayRole:
        return n.Text;
    case Qt::DecorationRole:
        return iconFor(NodeKindPicture(n.Image));
    case Qt::BackgroundRole:
        return n.BackColor >= 0 ? QVariant(QBrush(rgbColor(n.BackColor))) : QVariant();
    case Qt::ForegroundRole:
        return n.ForeColor >= 0 ? QVariant(QBrush(rgbColor(n.ForeColor))) : QVariant();
    case KeyRole:
        return n.Key;
    default:
        return QVariant();
    }
}

Qt::ItemFlags ServiceTreeModel::flags(const QModelIndex &index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// ---------------------------------------------------------------- view

ServiceTreeView::ServiceTreeView(QWidget *parent) : QTreeView(parent) {
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setIconSize(QSize(IconList::kSize, IconList::kSize));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setModel(&m_model);
    // A node that gets children shows them: the tree is always open.
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &parent) {
        if (parent.isValid() && !isExpanded(parent))
            expand(parent);
    });
    // After a reset with rows (a tree shown for the first time) every node is
    // opened; an emptied tree has nothing to open, and laying it out now
    // would only hide the scroll bar until the nodes that follow bring it back.
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_model.rowCount() > 0)
            expandAll();
    });
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { emit nodeClicked(keyOf(index)); });
}

void ServiceTreeView::setModelTree(ServiceTree *tree) {
    if (m_tree)
        disconnect(m_tree, nullptr, this, nullptr);
    m_tree = tree;
    m_visibleKey.clear();
    m_model.setTree(tree);
    if (!m_tree)
        return;
    connect(m_tree, &ServiceTree::nodeChanged, this, &ServiceTreeView::onNodeChanged);
    connect(m_tree, &ServiceTree::ensureVisibleRequested, this, [this](int index) {
        // The engine asks after every node it adds; the view scrolls once,
        // to the last node asked for, when the engine's work is done.
        if (m_tree && index >= 1 && index <= m_tree->Count()) {
            m_visibleKey = m_tree->Item(index).Key;
            if (!m_visiblePending) {
                // A posted call runs before the window's (low priority)
                // paint request, so the view paints once, already scrolled.
                m_visiblePending = true;
                QMetaObject::invokeMethod(this, &ServiceTreeView::scrollToRequested, Qt::QueuedConnection);
            }
        }
    });
}

void ServiceTreeView::scrollToRequested() {
    m_visiblePending = false;
    if (!m_tree || m_visibleKey.isEmpty())
        return;
    const QModelIndex at = indexForKey(m_visibleKey);
    m_visibleKey.clear();
    if (!at.isValid())
        return;
    for (QModelIndex p = at.parent(); p.isValid(); p = p.parent())
        expand(p);
    scrollTo(at);
}

void ServiceTreeView::onNodeChanged(int index) {
    // The view shows a selection only where the user made it: when the tree
    // selects a node other than the one the user picked here (the engine
    // selects the root after every list it reads), the view's own selection
    // is dropped instead of following.
    if (!m_tree || index < 1 || index > m_tree->Count() || !m_tree->Item(index).Selected)
        return;
    QItemSelectionModel *selection = selectionModel();
    if (selection && selection->hasSelection() && !selection->isSelected(m_model.indexOfNode(index)))
        selection->clear();
}

QString ServiceTreeView::keyOf(const QModelIndex &index) {
    return index.isValid() ? index.data(ServiceTreeModel::KeyRole).toString() : QString();
}

QModelIndex ServiceTreeView::indexForKey(const QString &key) const {
    return m_tree ? m_model.indexOfNode(m_tree->IndexOfKey(key)) : QModelIndex();
}

void ServiceTreeView::mouseReleaseEvent(QMouseEvent *event) {
    QTreeView::mouseReleaseEvent(event);
    emit nodeMouseUp(event->button(), keyOf(indexAt(event->position().toPoint())));
}

void ServiceTreeView::mouseDoubleClickEvent(QMouseEvent *event) {
    QTreeView::mouseDoubleClickEvent(event);
    const QString key = keyOf(indexAt(event->position().toPoint()));
    if (!key.isEmpty())
        emit nodeDoubleClicked(key);
}

} // namespace qvx
