// The service tree view follows its tree by rows: adding, removing and
// changing nodes reach the view as inserted, removed and changed rows, a
// whole reset comes only when the tree is emptied, the order is the tree's,
// the last node asked for is scrolled into view, and the view shows a
// selection only where the user clicked.
#include "EventWait.h"
#include "link/engine/ServiceTree.h"
#include "mainwin/ui/IconIndex.h"
#include "mainwin/ui/IconList.h"
#include "mainwin/ui/ServiceTreeView.h"

#include <QSignalSpy>
#include <QTest>

using namespace qvx;

namespace {

constexpr int kKeyRole = Qt::UserRole + 1;

QString keyAt(const QAbstractItemModel *m, const QModelIndex &i) {
    return m->data(i, kKeyRole).toString();
}

// The keys of the rows under `parent`, in row order.
QStringList rowKeys(const QAbstractItemModel *m, const QModelIndex &parent) {
    QStringList keys;
    for (int r = 0; r < m->rowCount(parent); ++r)
        keys << keyAt(m, m->index(r, 0, parent));
    return keys;
}

void fill(ServiceTree &t, int services) {
    t.Add(QString(), 0, QStringLiteral("Root"), QStringLiteral("DVB-T - [474.000 MHz]"),
          NodeKind::TerrestrialRoot);
    for (int k = 1; k <= services; ++k) {
        const int index =
            t.Add(QStringLiteral("Root"), ServiceTree::Child, QStringLiteral("S0%1").arg(1000 + k),
                  QStringLiteral("[%1] Service %2").arg(1000 + k).arg(k), NodeKind::Video);
        t.EnsureVisible(index);
    }
}

QStringList serviceKeys(int from, int to) {
    QStringList keys;
    for (int k = from; k <= to; ++k)
        keys << QStringLiteral("S0%1").arg(1000 + k);
    return keys;
}

} // namespace

class TestServiceTreeView : public QObject {
    Q_OBJECT
private slots:
    void followsTheTreeByRows();
    void scrollsToTheLastNodeAskedFor();
    void showsOnlyTheUsersSelection();
};

void TestServiceTreeView::followsTheTreeByRows() {
    ServiceTree t;
    ServiceTreeView view;
    view.setModelTree(&t);
    const QAbstractItemModel *m = view.model();
    QSignalSpy reset(m, &QAbstractItemModel::modelReset), inserted(m, &QAbstractItemModel::rowsInserted),
        removed(m, &QAbstractItemModel::rowsRemoved), changed(m, &QAbstractItemModel::dataChanged);

    fill(t, 300);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(inserted.count(), 301);
    QCOMPARE(rowKeys(m, QModelIndex()), QStringList{"Root"});
    const QModelIndex root = m->index(0, 0);
    QVERIFY(view.isExpanded(root));
    QCOMPARE(rowKeys(m, root), serviceKeys(1, 300));
    QCOMPARE(m->data(m->index(41, 0, root)).toString(), QStringLiteral("[1042] Service 42"));

    // A changed kind or colour is one changed row.
    t.SetImage(t.IndexOfKey(QStringLiteral("S01150")), NodeKind::RoutedService);
    t.SetBackColor(2, 0xFFFFFF);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(keyAt(m, changed[0][0].value<QModelIndex>()), QStringLiteral("S01150"));
    QCOMPARE(m->data(m->index(0, 0, root), Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::white));
    // The row shows the picture of its kind from the window's picture list.
    const QIcon routed = m->data(m->index(149, 0, root), Qt::DecorationRole).value<QIcon>();
    QVERIFY(!routed.isNull());
    QCOMPARE(routed.pixmap(QSize(IconList::kSize, IconList::kSize)).toImage(),
             IconList::pixmap(kIconTelevision).toImage());

    // A removed node is one removed row; the others keep their order.
    t.Remove(t.IndexOfKey(QStringLiteral("S01100")));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed[0][1].toInt(), 99);
    QStringList expected = serviceKeys(1, 99) + serviceKeys(101, 300);
    QCOMPARE(rowKeys(m, root), expected);
    // ... and a node added after it goes to the end.
    t.Add(QStringLiteral("Root"), ServiceTree::Child, QStringLiteral("S01100"), QStringLiteral("[1100] back"),
          NodeKind::Radio);
    QCOMPARE(rowKeys(m, root), expected << QStringLiteral("S01100"));
    QCOMPARE(m->data(m->index(299, 0, root)).toString(), QStringLiteral("[1100] back"));
    QCOMPARE(reset.count(), 0);

    // Removing the root takes its rows along.
    t.Add(QString(), 0, QStringLiteral("Other"), QStringLiteral("o"), NodeKind::SatelliteRoot);
    t.Remove(1);
    QCOMPARE(rowKeys(m, QModelIndex()), QStringList{"Other"});
    QCOMPARE(m->rowCount(m->index(0, 0)), 0);

    // Emptying the tree is the one whole reset.
    t.Clear();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(m->rowCount(), 0);
}

void TestServiceTreeView::scrollsToTheLastNodeAskedFor() {
    ServiceTree t;
    ServiceTreeView view;
    view.resize(300, 200);
    view.setModelTree(&t);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    fill(t, 300);
    const QModelIndex last = view.model()->index(299, 0, view.model()->index(0, 0));
    QVX_TRY_VERIFY(view.viewport()->rect().contains(view.visualRect(last)));
    QVERIFY(!view.viewport()->rect().intersects(view.visualRect(view.model()->index(0, 0))));
}

void TestServiceTreeView::showsOnlyTheUsersSelection() {
    ServiceTree t;
    ServiceTreeView view;
    view.resize(300, 200);
    view.setModelTree(&t);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    fill(t, 3);
    const QModelIndex root = view.model()->index(0, 0);
    const QModelIndex second = view.model()->index(1, 0, root);
    QItemSelectionModel *selection = view.selectionModel();

    // The list reader selects the root after every list: nothing shows.
    t.SetSelected(1);
    QVERIFY(!selection->hasSelection());

    // The user clicks a service; the window's handler selects it in the tree
    // as well, and the view keeps showing it.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(second).center());
    QVERIFY(selection->isSelected(second));
    t.SetSelected(3);
    QVERIFY(selection->isSelected(second));

    // The next list read selects the root again: the user's pick is gone.
    t.SetSelected(1);
    QVERIFY(!selection->hasSelection());

    // A click on the root itself shows it.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(root).center());
    QVERIFY(selection->isSelected(root));
}

QTEST_MAIN(TestServiceTreeView)
#include "tst_servicetreeview.moc"
