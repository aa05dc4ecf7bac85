// One running copy per user: the first start listens on a local socket in the
// user's runtime folder; a later start with a location (a deep link such as
// "/main/system" or a "zemko://" link opened from the desktop) hands it to the
// running copy and exits, so two copies never share one database.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace zk {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxLocationLength = 4096;

    // name: the socket's file name inside folder (the user's runtime folder, 0700).
    SingleInstance(QString folder, QString name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket's file name of this user's app.
    static QString defaultName();
    // The user's runtime folder ($XDG_RUNTIME_DIR, else a private folder of ours).
    static QString defaultFolder();

    // Sends location (may be empty: just show the window) to a running copy;
    // true when one took it.
    bool handOff(const QString& location, int timeoutMs = 1000);
    // Starts listening; false when another copy already listens or the socket
    // cannot be made (the app then runs alone without taking links).
    bool listen();

    QString socketPath() const;

    // A text a running copy accepts: not too long, no control characters, and a
    // route location ("/...") or a "zemko:" link.
    static bool acceptable(const QString& location);

Q_SIGNALS:
    // A later start handed over a location ("" to show the window).
    void received(const QString& location);

private:
    void onConnection();

    QString m_folder;
    QString m_name;
    QLocalServer* m_server = nullptr;
};

}  // namespace zk
