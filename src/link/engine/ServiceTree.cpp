#include "link/engine/ServiceTree.h"

#include <QSet>

namespace qvx {

const TreeNode &ServiceTree::Item(int index) const {
    if (index < 1 || index > Count())
        throw TreeError("tree node index out of range");
    return m_nodes[index - 1];
}

TreeNode &ServiceTree::at(int index) {
    if (index < 1 || index > Count())
        throw TreeError("tree node index out of range");
    return m_nodes[index - 1];
}

int ServiceTree::IndexOfKey(const QString &key) const {
    if (key.isEmpty()) {
        // Nodes without a key are not indexed (there may be several).
        for (int i = 0; i < m_nodes.size(); ++i)
            if (m_nodes[i].Key.isEmpty())
                return i + 1;
        return 0;
    }
    const auto it = m_byKey.constFind(key.toUpper());
    return it == m_byKey.cend() ? 0 : *it + 1;
}

int ServiceTree::IndexOfServicePart(const QString &servicePart) const {
    if (servicePart.isEmpty())
        return 0;
    const auto it = m_byServicePart.constFind(servicePart.toUpper());
    return it == m_byServicePart.cend() ? 0 : *it + 1;
}

void ServiceTree::indexNode(int position, const QString &upperKey) {
    if (upperKey.isEmpty())
        return;
    m_byKey.insert(upperKey, position);
    const QString part = GetServiceKeyPart(m_nodes[position].Key).toUpper();
    // The first node of a service part wins; nodes are indexed in order.
    if (!part.isEmpty() && !m_byServicePart.contains(part))
        m_byServicePart.insert(part, position);
}

void ServiceTree::reindex() {
    m_byKey.clear();
    m_byServicePart.clear();
    for (int i = 0; i < m_nodes.size(); ++i)
        indexNode(i, m_nodes[i].Key.toUpper());
}

int ServiceTree::indexOrThrow(const QString &key) const {
    const int i = IndexOfKey(key);
    if (i == 0)
        throw TreeError("no tree node with that key");
    return i;
}

int ServiceTree::Add(const QString &relativeKey, int relationship, const QString &key, const QString &text,
                     NodeKind image) {
    const QString upperKey = key.toUpper();
    if (!key.isEmpty() && m_byKey.contains(upperKey))
        throw TreeError("tree node key is not unique");
    TreeNode n;
    n.Key = key;
    n.Text = text;
    n.Image = image;
    int insertAt = Count(); // 0-based position
    if (!relativeKey.isEmpty()) {
        if (relationship != Child)
            throw TreeError("unsupported tree relationship");
        const int parent = indexOrThrow(relativeKey);
        n.ParentKey = m_nodes[parent - 1].Key;
        insertAt = Count();
    }
    m_nodes.insert(insertAt, n);
    indexNode(insertAt, upperKey);
    emit nodeAdded(insertAt + 1);
    return insertAt + 1;
}

void ServiceTree::Remove(int index) {
    // The node and its descendants (a child holds its parent's key). A child
    // is always added after its parent, so one pass from the node on finds
    // every descendant.
    at(index); // throws when out of range
    QList<bool> doomed(Count(), false);
    QSet<QString> doomedKeys{m_nodes[index - 1].Key.toUpper()};
    doomed[index - 1] = true;
    for (int i = index; i < Count(); ++i) {
        const TreeNode &n = m_nodes[i];
        if (!n.ParentKey.isEmpty() && doomedKeys.contains(n.ParentKey.toUpper())) {
            doomed[i] = true;
            doomedKeys.insert(n.Key.toUpper());
        }
    }
    // Positions after the removed nodes move up: the index is rebuilt once
    // before the signals, so a handler that looks a key up finds it where it is.
    QList<int> removed;
    for (int i = Count(); i >= 1; --i)
        if (doomed[i - 1]) {
            m_nodes.removeAt(i - 1);
            removed.append(i);
        }
    reindex();
    for (int i : removed)
        emit nodeRemoved(i);
}

void ServiceTree::Clear() {
    if (m_nodes.isEmpty())
        return;
    m_nodes.clear();
    m_byKey.clear();
    m_byServicePart.clear();
    emit nodesReset();
}

template <typename T> void ServiceTree::setNodeField(int index, T TreeNode::*field, const T &value) {
    TreeNode &n = at(index);
    if (n.*field == value)
        return;
    n.*field = value;
    emit nodeChanged(index);
}

void ServiceTree::SetText(int index, const QString &text) {
    setNodeField(index, &TreeNode::Text, text);
}

void ServiceTree::SetImage(int index, NodeKind image) {
    setNodeField(index, &TreeNode::Image, image);
}

void ServiceTree::SetSelected(int index) {
    at(index);
    for (int i = 1; i <= Count(); ++i) {
        TreeNode &n = m_nodes[i - 1];
        const bool want = (i == index);
        if (n.Selected != want) {
            n.Selected = want;
            emit nodeChanged(i);
        }
    }
}

void ServiceTree::SetBackColor(int index, qint64 rgb) {
    setNodeField(index, &TreeNode::BackColor, rgb);
}

void ServiceTree::SetForeColor(int index, qint64 rgb) {
    setNodeField(index, &TreeNode::ForeColor, rgb);
}

void ServiceTree::EnsureVisible(int index) {
    at(index);
    emit ensureVisibleRequested(index);
}

qint16 FindNodeByKey(const ServiceTree &nodes, const QString &key) {
    return qint16(nodes.IndexOfKey(key));
}

qint16 FindNodeByKeyPart(const ServiceTree &nodes, const QString &text) {
    // A containment test cannot use the index; it is asked once per user
    // action, never once per node.
    const QString want = text.toUpper();
    for (int i = 1; i <= nodes.Count(); ++i)
        if (nodes.Item(i).Key.toUpper().contains(want))
            return qint16(i);
    return 0;
}

QString GetServiceKeyPart(const QString &key) {
    const int s = key.indexOf(QLatin1Char('S'));
    if (s < 0)
        return QString();
    const int p = key.indexOf(QLatin1Char('P'));
    if (p < 0 || p < s)
        return key.mid(s);
    return key.mid(s, p - s);
}

QString GetPositionKeyPart(const QString &key) {
    const int p = key.indexOf(QLatin1Char('P'));
    return p < 0 ? QString() : key.mid(p);
}

} // namespace qvx
