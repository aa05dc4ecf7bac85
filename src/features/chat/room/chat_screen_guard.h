// The screen guard of a burn-after-reading chat: while the chat burns and the
// room is open, a screen hold keeps the window out of captures where the host
// can; where it cannot (X11, Wayland) the room says so once. Screenshots the
// host reports in such a chat are reported to the server, which tells the peer.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace zk {

struct ScreenGuardPorts {
    // Takes the screen hold; the answer releases it. None: no screen service, neither guard nor reports.
    std::function<std::function<void()>()> hold;
    // Whether the host keeps a held window out of screen captures.
    bool blocksCaptures = false;
    // Calls back on each screenshot the host reports, while ctx lives; none: the host reports none.
    std::function<void(QObject* ctx, std::function<void()> shot)> onScreenshot;
    // "/im/conv/shot" for the conversation; its result is not used.
    std::function<void(const QString& convId)> report;
};

class ChatScreenGuard {
public:
    // unguarded: tells the user, once, that this host cannot keep the chat out of captures.
    ChatScreenGuard(ScreenGuardPorts ports, QString convId, std::function<void()> unguarded)
        : m_ports(std::move(ports)), m_convId(std::move(convId)), m_unguarded(std::move(unguarded)) {}
    ~ChatScreenGuard() { close(); }

    // Follows the chat's burn flag (at start and on every conversation-list change).
    void sync(bool burnOn);
    // The room closed: the hold goes, reports stop.
    void close();
    bool holding() const { return bool(m_release); }

private:
    ScreenGuardPorts m_ports;
    QString m_convId;
    std::function<void()> m_unguarded;
    std::function<void()> m_release;
    std::unique_ptr<QObject> m_shots;  // the screenshot subscription's context
    bool m_on = false;
    bool m_told = false;
    bool m_watching = false;
};

}  // namespace zk
