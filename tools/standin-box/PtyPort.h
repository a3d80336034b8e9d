// The box's serial line: the master side of a pseudo-terminal whose slave device the program opens.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace standin {

class PtyPort : public QObject {
    Q_OBJECT
public:
    explicit PtyPort(QObject *parent = nullptr);
    ~PtyPort() override;

    // Creates a new pseudo-terminal; false with a reason when the system refuses.
    bool open(QString *error);
    // Closes the master: the slave device disappears and its users see a hang-up.
    void close();
    // Leaves the line unserved but open, so that its users see no hang-up and
    // simply get no answers, until close(); open() then gives a new line.
    void abandon();
    bool isOpen() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }

    // Queues bytes for the line; they go out in order as the line takes them.
    void write(const QByteArray &bytes);

signals:
    void received(const QByteArray &bytes);

private:
    void readMaster();
    void flush();
    void closeCurrent();
    // Stops serving the current line and hands over its handles, still open.
    QList<int> release();

    int m_master = -1;
    int m_slaveKeeper = -1; // held open so the master never reads a hang-up between clients
    QString m_slavePath;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QByteArray m_pending;
    QList<int> m_abandoned; // handles of lines left unserved, closed by close()
};

} // namespace standin
