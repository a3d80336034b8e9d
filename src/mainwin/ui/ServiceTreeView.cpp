#include "mainwin/ui/ServiceTreeView.h"

#include "link/ServiceTree.h"
#include "mainwin/ui/IconList.h"

#include <QHash>
#include <QHeaderView>
#include <QMouseEvent>

namespace qvx {

namespace {
constexpr int kKeyRole = Qt::UserRole + 1;

QColor rgbColor(qint64 value) {
    // Colours arrive as red + 256 x green + 65536 x blue.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}
} // namespace

ServiceTreeView::ServiceTreeView(QWidget *parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setIconSize(QSize(IconList::kSize, IconList::kSize));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
}

void ServiceTreeView::setModelTree(ServiceTree *tree) {
    if (m_tree)
        disconnect(m_tree, nullptr, this, nullptr);
    m_tree = tree;
    if (m_tree) {
        connect(m_tree, &ServiceTree::nodesReset, this, &ServiceTreeView::rebuild);
        connect(m_tree, &ServiceTree::nodeAdded, this, &ServiceTreeView::rebuild);
        connect(m_tree, &ServiceTree::nodeRemoved, this, &ServiceTreeView::rebuild);
        connect(m_tree, &ServiceTree::nodeChanged, this, &ServiceTreeView::updateItem);
        connect(m_tree, &ServiceTree::ensureVisibleRequested, this, [this](int index) {
            if (m_tree && index >= 1 && index <= m_tree->Count())
                if (QTreeWidgetItem *item = itemForKey(m_tree->Item(index).Key))
                    scrollToItem(item);
        });
    }
    rebuild();
}

QString ServiceTreeView::keyOf(const QTreeWidgetItem *item) { return item ? item->data(0, kKeyRole).toString() : QString(); }

QTreeWidgetItem *ServiceTreeView::itemForKey(const QString &key) const {
    QTreeWidgetItemIterator it(const_cast<ServiceTreeView *>(this));
    while (*it) {
        if (keyOf(*it).compare(key, Qt::CaseInsensitive) == 0)
            return *it;
        ++it;
    }
    return nullptr;
}

void ServiceTreeView::rebuild() {
    clear();
    if (!m_tree)
        return;
    QHash<QString, QTreeWidgetItem *> byKey;
    for (int i = 1; i <= m_tree->Count(); ++i) {
        const TreeNode &n = m_tree->Item(i);
        QTreeWidgetItem *parentItem = n.ParentKey.isEmpty() ? nullptr : byKey.value(n.ParentKey.toLower());
        auto *item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(this);
        item->setData(0, kKeyRole, n.Key);
        byKey.insert(n.Key.toLower(), item);
        updateItem(i);
    }
    expandAll();
}

void ServiceTreeView::updateItem(int index) {
    if (!m_tree || index < 1 || index > m_tree->Count())
        return;
    const TreeNode &n = m_tree->Item(index);
    QTreeWidgetItem *item = itemForKey(n.Key);
    if (!item)
        return;
    item->setText(0, n.Text);
    item->setIcon(0, IconList::icon(n.Image));
    item->setBackground(0, n.BackColor >= 0 ? QBrush(rgbColor(n.BackColor)) : QBrush());
    item->setForeground(0, n.ForeColor >= 0 ? QBrush(rgbColor(n.ForeColor)) : QBrush());
    if (n.Selected) {
        setCurrentItem(item);
        item->setSelected(true);
    }
}

void ServiceTreeView::mouseReleaseEvent(QMouseEvent *event) {
    QTreeWidget::mouseReleaseEvent(event);
    emit nodeMouseUp(event->button(), keyOf(itemAt(event->position().toPoint())));
}

void ServiceTreeView::mouseDoubleClickEvent(QMouseEvent *event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    const QString key = keyOf(itemAt(event->position().toPoint()));
    if (!key.isEmpty())
        emit nodeDoubleClicked(key);
}

} // namespace qvx
