// The one owner of the host's screen facilities over the channel
// "com.quelt.zemko/screen": the secure window mode and the privacy mask, both
// counted over ScreenHolds that pages take while they show sensitive data; the
// app-icon badge as a sum of named counts; screenshot notices.
//
// Holds leak easily, so each carries an alive check and dead holds are swept
// when holds are taken or released, when the app resumes and when routes leave
// (ScreenHoldObserver). A reclaimed hold is recorded and reported.
#pragma once

#include "core/registry.h"
#include "platform/host_facts.h"
#include "platform/channels/native_channel.h"
#include "services/display/app_diag_port.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zk {

class DesktopShellService;
class ScreenService;

class ScreenHold {
public:
    const QString& tag() const { return m_tag; }
    bool mask() const { return m_mask; }
    bool isReleased() const { return m_released; }
    // Gives the hold back (once), then sweeps.
    void release();

private:
    friend class ScreenService;
    ScreenHold(ScreenService* service, QString tag, bool mask, std::function<bool()> alive)
        : m_service(service), m_tag(std::move(tag)), m_mask(mask), m_alive(std::move(alive)) {}

    QPointer<ScreenService> m_service;
    QString m_tag;
    bool m_mask;
    std::function<bool()> m_alive;
    bool m_released = false;
};

class ScreenService : public QObject, public Lifecycle {
    Q_OBJECT
public:
    static QString channelName() { return QStringLiteral("com.quelt.zemko/screen"); }
    static constexpr int kLeakRecordSize = 32;

    using HostFacts = ScreenFacts;

    // The desktop shell whose tray shows the badge, asked when the badge
    // changes (the shell comes with the window); null answers: none.
    using ShellSource = std::function<DesktopShellService*()>;

    // facts: what the host's screen channel can do (this host's by default);
    // diag: where leaked holds are reported (the app's diagnostics log).
    explicit ScreenService(HostFacts facts = hostScreenFacts, ShellSource shell = {}, AppDiagSink diag = {});
    ~ScreenService() override;

    // Takes a hold while alive answers true.
    std::shared_ptr<ScreenHold> holdSecure(const QString& tag, std::function<bool()> alive, bool mask = true);
    // Takes a hold for as long as owner lives.
    std::shared_ptr<ScreenHold> holdSecure(const QString& tag, const QObject* owner, bool mask = true);
    // Releases every live hold whose owner is gone; answers how many.
    int sweep();

    int secureCount() const { return m_secureCount; }
    int maskCount() const { return m_maskCount; }
    int liveHolds() const { return static_cast<int>(m_holds.size()); }
    // Tags of reclaimed holds, oldest first, at most 32.
    const QStringList& leakRecord() const { return m_leaks; }

    void setBadgePart(const QString& name, int count);
    // The chat's unread total ("im").
    void setBadge(int count) { setBadgePart(QStringLiteral("im"), count); }
    // Keeps only "im" (a session was torn down) and advances the badge epoch.
    void dropBadgeParts();
    // Counts the drops, so that an answer asked for before one can be told apart.
    int badgeEpoch() const { return m_badgeEpoch; }
    int badgeTotal() const;
    bool canBadge() const { return m_facts.badgeSink != BadgeSink::none; }
    const QMap<QString, int>& badgeParts() const { return m_badgeParts; }

    QCoro::Task<> nativeSetSecure(bool on);
    QCoro::Task<> nativeSetPrivacyMask(bool on);
    void reportDiag(const ScreenHold& hold, bool leaked);

    void onInit() override;
    void onClose() override;

Q_SIGNALS:
    // Screenshot notices (nothing feeds them on this host).
    void screenshot();

private:
    friend class ScreenHold;
    void releaseHold(ScreenHold* hold, bool leaked);
    QCoro::Task<> applyBadge();

    HostFacts m_facts;
    ShellSource m_shell;
    AppDiagSink m_diag;
    NativeChannel m_channel{channelName()};
    std::vector<std::shared_ptr<ScreenHold>> m_holds;
    int m_secureCount = 0;
    int m_maskCount = 0;
    QStringList m_leaks;
    QMap<QString, int> m_badgeParts;
    int m_badgeEpoch = 0;
    QMetaObject::Connection m_resumeConnection;
};

// Sweeps holds when routes or overlays leave: at once, and again on the next
// turns, once the leaving page's widgets are gone.
class ScreenHoldObserver : public QObject {
    Q_OBJECT
public:
    // service: whose holds are swept (none: nothing is).
    explicit ScreenHoldObserver(ScreenService* service, QObject* parent = nullptr);
    // How the observer finds the service, when it is not the one given.
    void setRegistered(std::function<ScreenService*()> registered) { m_registered = std::move(registered); }

    // Follows a "page left" signal of a navigator.
    template <typename Sender, typename Signal>
    void follow(Sender* sender, Signal signal) {
        connect(sender, signal, this, [this] { didRemove(); });
    }

public Q_SLOTS:
    void didPop();
    void didRemove();

private:
    void sweepNow();
    void sweepLater();
    std::function<ScreenService*()> m_registered;
};

}  // namespace zk
