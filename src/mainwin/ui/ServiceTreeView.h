// A tree view that shows one of the engine's service trees and follows its
// changes; clicks and double clicks are passed on to the window's handlers.
//
// The view costs time in proportion to what changes: the model below turns
// each added, removed or changed node into Qt's row signals, a whole reset
// comes only with a whole rebuild (the tree emptied), and scrolling a node
// into view waits until the engine is done, so a list of hundreds of
// services is laid out once, not once per node.
#pragma once

#include "link/engine/ServiceTree.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QPointer>
#include <QTreeView>
#include <memory>
#include <vector>

namespace qvx {

// The item model over one ServiceTree: one row per node, children under the
// node whose key they name as parent, in the order they were added.
class ServiceTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole + 1;

    explicit ServiceTreeModel(QObject *parent = nullptr);
    ~ServiceTreeModel() override;

    // Follows `tree` from now on (nullptr: an empty model).
    void setTree(ServiceTree *tree);
    ServiceTree *tree() const { return m_tree; }

    // The model index of the node at 1-based `node` of the tree.
    QModelIndex indexOfNode(int node) const;
    // The tree's 1-based node index behind a model index; 0 for none.
    int nodeOf(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Item {
        Item *parent = nullptr;
        std::vector<Item *> children;
        int row = 0;  // place among its parent's children
        int node = 0; // 0-based place in the tree's node list
    };

    void rebuild();
    void onNodeAdded(int index);
    void onNodeRemoved(int index);
    void onNodeChanged(int index);
    void onReset();
    QModelIndex indexOfItem(const Item *item) const;
    Item *itemOf(const QModelIndex &index) const;
    const QIcon &iconFor(int picture) const;

    QPointer<ServiceTree> m_tree;
    Item m_top;                                 // holds the top-level nodes
    std::vector<std::unique_ptr<Item>> m_items; // in the tree's node order
    mutable std::vector<QIcon> m_icons;         // by picture index, made on first use
};

class ServiceTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit ServiceTreeView(QWidget *parent = nullptr);

    // Shows `tree` from now on (nullptr shows nothing).
    void setModelTree(ServiceTree *tree);
    ServiceTree *modelTree() const { return m_model.tree(); }
    ServiceTreeModel *serviceModel() { return &m_model; }

    // The key of the node behind a model index (empty for none).
    static QString keyOf(const QModelIndex &index);
    QModelIndex indexForKey(const QString &key) const;

signals:
    // A node was clicked (pressed and released over it), by its key.
    void nodeClicked(const QString &key);
    // Mouse released over a node (button, key of the node or empty).
    void nodeMouseUp(Qt::MouseButton button, const QString &key);
    void nodeDoubleClicked(const QString &key);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void onNodeChanged(int index);
    void scrollToRequested();

    ServiceTreeModel m_model;
    QPointer<ServiceTree> m_tree;
    // The node to scroll into view once the engine's work is done.
    QString m_visibleKey;
    bool m_visiblePending = false;
};

} // namespace qvx
