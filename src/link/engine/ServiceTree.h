// A service tree as the engine fills it: the
// model behind one of the main window's four tree views, without widgets.
// Nodes are addressed by a 1-based index in the order they were added
// (removals close the gap) or by key; keys are compared without regard
// to letter case and are unique in a tree. An index by key beside the nodes,
// kept in step on every change, makes a look-up by key cost the same for a
// tree of five services and one of five hundred. Each node carries its kind
// (NodeKind); the tree views draw the picture of the kind.
#pragma once

#include "link/engine/NodeKind.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <stdexcept>

namespace qvx {

// A failed tree operation (duplicate key, missing relative, index out of
// range): a run-time failure for the engine's error path.
struct TreeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct TreeNode {
    QString Key;
    QString Text;
    NodeKind Image = NodeKind::None;
    QString ParentKey; // empty for a top-level node
    bool Selected = false;
    qint64 BackColor = -1; // 0xRRGGBB, -1 the view's default
    qint64 ForeColor = -1;
};

class ServiceTree : public QObject {
    Q_OBJECT
public:
    // Relationship of Add: the new node is a child of the relative.
    static constexpr int Child = 4;

    explicit ServiceTree(QObject *parent = nullptr) : QObject(parent) {}

    int Count() const { return int(m_nodes.size()); }
    // Node by 1-based index; throws TreeError when out of range.
    const TreeNode &Item(int index) const;
    // 1-based index of the node with this key (any case), 0 when none.
    int IndexOfKey(const QString &key) const;
    // 1-based index of the first node whose service part (GetServiceKeyPart)
    // is `servicePart` (any case), 0 when none: how a hotel output tree,
    // whose keys carry a position after the service, is asked whether it
    // routes a service.
    int IndexOfServicePart(const QString &servicePart) const;
    bool Contains(const QString &key) const { return IndexOfKey(key) != 0; }
    // Node by key; throws TreeError when there is none.
    const TreeNode &Item(const QString &key) const { return Item(indexOrThrow(key)); }
    const QList<TreeNode> &Nodes() const { return m_nodes; }

    // Adds a node: top level when relativeKey is empty, else (relationship
    // Child) as the last child of the relative. Returns the new node's index.
    // Throws TreeError for a duplicate key, a missing relative or another
    // relationship.
    int Add(const QString &relativeKey, int relationship, const QString &key, const QString &text,
            NodeKind image);
    // Removes the node and its descendants; throws when out of range.
    void Remove(int index);
    void Clear();

    void SetText(int index, const QString &text);
    void SetImage(int index, NodeKind image);
    // Selects this node (the others are deselected).
    void SetSelected(int index);
    void SetBackColor(int index, qint64 rgb);
    void SetForeColor(int index, qint64 rgb);
    void EnsureVisible(int index);

signals:
    void nodesReset();
    void nodeAdded(int index);
    void nodeRemoved(int index);
    void nodeChanged(int index);
    void ensureVisibleRequested(int index);

private:
    int indexOrThrow(const QString &key) const;
    TreeNode &at(int index);
    // Sets one field of a node; nodeChanged only when it really changes.
    template <typename T> void setNodeField(int index, T TreeNode::*field, const T &value);
    void indexNode(int position, const QString &upperKey);
    void reindex();
    QList<TreeNode> m_nodes;
    // Upper-case key -> 0-based position; nodes with an empty key are not held.
    QHash<QString, int> m_byKey;
    // Upper-case service part of a key -> 0-based position of its first node.
    QHash<QString, int> m_byServicePart;
};

// Look-ups by key.
// 1-based index of the first node whose key equals `key` without regard to
// case; 0 when none.
qint16 FindNodeByKey(const ServiceTree &nodes, const QString &key);
// 1-based index of the first node whose key contains `text` without regard
// to case; 0 when none.
qint16 FindNodeByKeyPart(const ServiceTree &nodes, const QString &text);
// The part of a key from its first "S" up to, not including, its first "P";
// to the end without "P"; empty without "S". (A "P" before the first "S" is
// ignored: the part runs to the end.)
QString GetServiceKeyPart(const QString &key);
// The part of a key from its first "P" on; empty without "P".
QString GetPositionKeyPart(const QString &key);

} // namespace qvx
