#include "link/ServiceTree.h"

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
    for (int i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i].Key.compare(key, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

int ServiceTree::indexOrThrow(const QString &key) const {
    const int i = IndexOfKey(key);
    if (i == 0)
        throw TreeError("no tree node with that key");
    return i;
}

int ServiceTree::Add(const QString &relativeKey, int relationship, const QString &key, const QString &text,
                     int image) {
    if (!key.isEmpty() && IndexOfKey(key) != 0)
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
    emit nodeAdded(insertAt + 1);
    return insertAt + 1;
}

void ServiceTree::Remove(int index) {
    // The node and its descendants (a child holds its parent's key).
    at(index); // throws when out of range
    QList<bool> doomed(Count(), false);
    doomed[index - 1] = true;
    for (bool grew = true; grew;) {
        grew = false;
        for (int i = 0; i < Count(); ++i) {
            if (doomed[i] || m_nodes[i].ParentKey.isEmpty())
                continue;
            for (int k = 0; k < Count(); ++k)
                if (doomed[k] && m_nodes[k].Key.compare(m_nodes[i].ParentKey, Qt::CaseInsensitive) == 0) {
                    doomed[i] = grew = true;
                    break;
                }
        }
    }
    for (int i = Count(); i >= 1; --i)
        if (doomed[i - 1]) {
            m_nodes.removeAt(i - 1);
            emit nodeRemoved(i);
        }
}

void ServiceTree::Clear() {
    if (m_nodes.isEmpty())
        return;
    m_nodes.clear();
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

void ServiceTree::SetImage(int index, int image) {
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
    const QString want = key.toUpper();
    for (int i = 1; i <= nodes.Count(); ++i)
        if (nodes.Item(i).Key.toUpper() == want)
            return qint16(i);
    return 0;
}

qint16 FindNodeByKeyPart(const ServiceTree &nodes, const QString &text) {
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
