// Where the sign-request pages are: the open send page of each request (so a
// push brings it to the front instead of stacking a second one), the open
// request list, and which send page owns a request (only the owner may claim
// and sign it). One for the process, built by the composition root and handed
// to the pages; routes are named by their page id.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace zk {

struct WalletRelayRoutes {
    std::function<bool(int pageId)> alive;         // on the root stack
    std::function<void(int pageId)> bringToFront;  // closes the pages above it
    std::function<bool(int pageId)> close;         // closes it and those above it; false when not on the stack
    std::function<void(std::optional<QString> id)> openList;
};

class WalletRelayNav : public QObject {
    Q_OBJECT
public:
    explicit WalletRelayNav(WalletRelayRoutes routes, QObject* parent = nullptr);

    // --- open send pages, by request id
    void registerSend(const QString& reqid, QObject* controller, std::function<void()> front,
                      std::function<std::optional<int>()> route);
    // Only when controller is the registered one.
    void unregisterSend(const QString& reqid, const QObject* controller);
    // An alive send page for reqid; a dead registration goes.
    bool sendOpen(const QString& reqid);

    // --- the open request list
    void registerList(QObject* controller, std::function<void(std::optional<QString>)> open,
                      std::function<std::optional<int>()> route);
    void unregisterList(const QObject* controller);

    // A push of a request: its send page to the front, else the open list
    // refreshed (with the request's detail), else a new list.
    void openFromPush(const std::optional<QString>& reqid);

    // --- ownership
    QObject* ownerOf(const QString& reqid) const;
    // True when reqid has no other live owner; then controller owns it.
    bool lock(const QString& reqid, QObject* controller);
    void unlock(const QString& reqid, const QObject* controller);

    // Closes the page with that id; false when it is not on the stack.
    bool closeRoute(std::optional<int> pageId) const;
    void bringToFront(std::optional<int> pageId) const;

private:
    struct Registration {
        QPointer<QObject> controller;
        std::function<void()> front;
        std::function<std::optional<int>()> route;
    };
    struct ListRegistration {
        QPointer<QObject> controller;
        std::function<void(std::optional<QString>)> open;
        std::function<std::optional<int>()> route;
    };
    bool alive(const Registration& r) const;
    bool aliveRoute(const std::function<std::optional<int>()>& route) const;

    WalletRelayRoutes m_routes;
    QHash<QString, Registration> m_sends;
    std::optional<ListRegistration> m_list;
    QHash<QString, QPointer<QObject>> m_owners;
};

}  // namespace zk
