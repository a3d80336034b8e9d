// A tree view that shows one of the engine's service trees and follows its
// changes; clicks and double clicks are passed on to the window's handlers.
#pragma once

#include "link/ServiceTree.h"

#include <QPointer>
#include <QTreeWidget>

namespace qvx {

class ServiceTree;

class ServiceTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ServiceTreeView(QWidget *parent = nullptr);

    // Shows `tree` from now on (nullptr shows nothing).
    void setModelTree(ServiceTree *tree);
    ServiceTree *modelTree() const { return m_tree; }

    // The key of the model node shown by an item.
    static QString keyOf(const QTreeWidgetItem *item);
    QTreeWidgetItem *itemForKey(const QString &key) const;

signals:
    // Mouse released over a node (button, key of the node or empty).
    void nodeMouseUp(Qt::MouseButton button, const QString &key);
    void nodeDoubleClicked(const QString &key);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void rebuild();
    void updateItem(int index);
    QPointer<ServiceTree> m_tree;
};

} // namespace qvx
