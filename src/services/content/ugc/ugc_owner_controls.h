// The state behind the small UGC controls beside the lists: the owner's
// switch of one kind of content and the rant (dislike with a reason) button
// of a target. Both change the screen at once and return it when the server
// refuses; any ending of their call clears the busy state, so a control is
// never left disabled. Views draw them (services/content/ugc/ui).
#pragma once

#include "core/rx.h"
#include "models/content/ugc/ugc_area.h"
#include "services/content/ugc/ugc_post_actions.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class UgcFailure;
class UgcRepository;

struct UgcControlPorts {
    UgcRepository* repo = nullptr;
    std::function<void(const UgcFailure&)> toastFailure;
    std::function<void(UgcHaptic)> haptic;
};

// The owner's switch of one kind ("review", "rant", "qa", "comment", ...).
class UgcSwitchControl : public QObject {
    Q_OBJECT
public:
    struct Args {
        int type = 0;
        QString target;
        QString kind;
        bool value = false;  // the switch as the host knows it
        // The area the server returned (none when it sent none); also after the control is gone.
        std::function<void(std::optional<UgcAreaData>)> onSwitched;
    };
    UgcSwitchControl(Args args, UgcControlPorts ports, QObject* parent = nullptr);

    const Rx<bool>& on() const { return m_on; }
    const Rx<bool>& busy() const { return m_busy; }
    const QString& kind() const { return m_args.kind; }
    // The user flipped it; ignored while a call runs.
    void set(bool value);
    // The host drew it again with its value: taken unless a call runs.
    void hostValue(bool value);

    QCoro::Task<> run(bool value);

private:
    Args m_args;
    UgcControlPorts m_ports;
    Rx<bool> m_on;
    Rx<bool> m_busy{false};
};

// The rant button of a target: shown only while the rant kind is open.
class UgcRantControl : public QObject {
    Q_OBJECT
public:
    // The reason picked (0 withdraws), none when dismissed; given the current reason and the dictionary name.
    using PickReason = std::function<QCoro::Task<std::optional<int>>(int mine, QString reasonDict)>;
    // The new rant form area and the reason before.
    using OnRanted = std::function<void(const UgcFormArea& rant, int previous)>;

    UgcRantControl(UgcAreaData area, PickReason pick, OnRanted onRanted, UgcControlPorts ports,
                   QObject* parent = nullptr);

    const Rx<bool>& busy() const { return m_busy; }
    // The host's area after it kept the new form area.
    void setArea(UgcAreaData area) { m_area = std::move(area); }
    bool visible() const;
    bool ranted() const { return rant().mine != 0; }
    // "ugc_rant", with the compact count when the area counts rants and has some.
    QString label() const;

    QCoro::Task<> tap();

private:
    UgcFormArea rant() const { return m_area.form(QStringLiteral("rant")); }

    UgcAreaData m_area;
    PickReason m_pick;
    OnRanted m_onRanted;
    UgcControlPorts m_ports;
    Rx<bool> m_busy{false};
};

// Withdraws the account's rant on a news article; false after a refusal (shown).
QCoro::Task<bool> ugcSetRant(UgcControlPorts ports, QString target);

}  // namespace zk
