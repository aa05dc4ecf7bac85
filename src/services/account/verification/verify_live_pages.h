// The verification pages open now, each with its reload: a push reloads an
// open page in place and opens a closed one. One per process, owned by
// start-up; a page adds itself when its controller starts and goes when the
// controller closes or is destroyed.
#pragma once

#include "routing/app_pages.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace zk {

// The identity page, and the entity pages (the list and an application) as one kind.
enum class VerifyPage { identity, entity };

class VerifyLivePages : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // owner: the page's controller; its entry goes with it.
    void add(VerifyPage page, QObject* owner, std::function<void()> reload);
    void remove(QObject* owner);
    bool isOpen(VerifyPage page) const;
    // Reloads every open page of that kind, oldest first; false when none is open.
    bool reload(VerifyPage page);

private:
    struct Live {
        VerifyPage page;
        QPointer<QObject> owner;
        std::function<void()> reload;
    };
    void prune();
    QList<Live> m_live;
};

// The kind a "flow_user" push names by its "page" ("identity_verify", "entity_verify").
std::optional<VerifyPage> verifyPageOf(const QString& page);
RouteId verifyRouteOf(VerifyPage page);
// An opened push: the open pages of that kind reload, else its page opens.
void openVerifyPage(VerifyLivePages* pages, VerifyPage page);
// A push in the foreground: the open pages of that kind reload; nothing opens.
void refreshVerifyPage(VerifyLivePages* pages, const QString& page);

}  // namespace zk
