// The library pages (the store's option groups and custom fields) and their
// sheets: the page loads the list, keeps the re-review count of the last save
// and deletes a row after asking; the sheet checks its form, saves, marks the
// input the server's text filter refused and merges a copy someone else saved
// meanwhile. What they wait for (the list, a save, a question, a sheet) are
// ports, so the views only paint and send intents.
#pragma once

#include "core/async_util.h"
#include "core/result.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/shop/editing/shop_library_forms.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_product.h"
#include "services/shop/product/shop_product_api.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

// The user may change the store's libraries: "product" held and the store not locked.
bool shopLibCanWrite(const ShopManage& store);

class ShopLibPageBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool failed() const { return m_failed; }
    qint64 rereview() const { return m_rereview; }
    bool canWrite() const { return m_canWrite; }

Q_SIGNALS:
    void changed();

protected:
    bool m_failed = false;
    qint64 m_rereview = 0;
    bool m_canWrite = false;
};

template <typename T>
struct ShopLibPagePorts {
    std::function<QCoro::Task<QList<T>>(QString merchantid)> load;  // throws on failure
    std::function<QCoro::Task<Result>(QString merchantid, T record)> remove;
    // The sheet over a record (none: a new one); the re-review count of its save, none when dismissed.
    std::function<QCoro::Task<std::optional<qint64>>(std::optional<T> record)> sheet;
    std::function<QCoro::Task<bool>(QString name)> confirmDelete;
    std::function<void(QString text, MessageType kind)> toast;  // translated
};

// One library page over records of T (ShopOptGroup or ShopCField).
template <typename T>
class ShopLibPage : public ShopLibPageBase {
public:
    ShopLibPage(ShopLibPagePorts<T> ports, ShopManage store, QObject* parent = nullptr)
        : ShopLibPageBase(parent), m_ports(std::move(ports)), m_store(std::move(store)) {
        m_canWrite = shopLibCanWrite(m_store);
    }

    const std::optional<QList<T>>& list() const { return m_list; }
    const ShopManage& store() const { return m_store; }

    void start() { runDetached(load(), QStringLiteral("shop library")); }
    void launchEdit(std::optional<T> record) { runDetached(edit(std::move(record)), QStringLiteral("shop library")); }
    void launchRemove(T record, QString name) {
        runDetached(remove(std::move(record), std::move(name)), QStringLiteral("shop library"));
    }

    QCoro::Task<> load() {
        QPointer<ShopLibPageBase> self = this;
        m_failed = false;
        Q_EMIT changed();
        std::optional<QList<T>> got;
        try {
            got = co_await m_ports.load(m_store.merchantid);
        } catch (...) {
        }
        if (!self) co_return;
        if (got) m_list = std::move(got);
        else m_failed = true;
        Q_EMIT changed();
    }

    QCoro::Task<> edit(std::optional<T> record) {
        QPointer<ShopLibPageBase> self = this;
        if (!m_ports.sheet) co_return;
        const std::optional<qint64> count = co_await m_ports.sheet(std::move(record));
        if (!self || !count) co_return;
        m_rereview = *count;
        co_await load();
    }

    QCoro::Task<> remove(T record, QString name) {
        QPointer<ShopLibPageBase> self = this;
        if (!m_canWrite || !m_ports.confirmDelete) co_return;
        const bool yes = co_await m_ports.confirmDelete(std::move(name));
        if (!self || !yes) co_return;
        const Result r = co_await m_ports.remove(m_store.merchantid, std::move(record));
        if (!self) co_return;
        if (r.key() == QLatin1String("shop.conflict")) {
            if (m_ports.toast) m_ports.toast(zk::tr(QStringLiteral("shopm_conflict_reloaded")), MessageType::warn);
        } else if (!r.isSuccess()) {
            co_return;  // the list stays as it is
        }
        co_await load();
    }

private:
    ShopLibPagePorts<T> m_ports;
    ShopManage m_store;
    std::optional<QList<T>> m_list;
};

using ShopOptGroupPage = ShopLibPage<ShopOptGroup>;
using ShopCustomFieldPage = ShopLibPage<ShopCField>;

class ShopLibSheetBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool busy() const { return m_busy; }

Q_SIGNALS:
    // Redraw the form (a structural change, an error, a mark, a clash).
    void changed();
    // Saved: the number of products the change sent back to review.
    void done(qint64 rereview);

protected:
    bool m_busy = false;
};

template <typename T>
struct ShopLibSheetPorts {
    std::function<QCoro::Task<Result>(QString merchantid, T record)> save;
    std::function<QCoro::Task<QList<T>>(QString merchantid)> reload;  // throws on failure
    std::function<void(QString text, MessageType kind)> toast;  // translated
};

// The save of both sheets over its form (ShopOgForm or ShopCfForm).
template <typename T, typename Form>
class ShopLibSheet : public ShopLibSheetBase {
public:
    ShopLibSheet(ShopLibSheetPorts<T> ports, QString merchantid, std::unique_ptr<Form> form, QObject* parent = nullptr)
        : ShopLibSheetBase(parent), m_ports(std::move(ports)), m_merchantid(std::move(merchantid)), m_form(std::move(form)) {}

    Form& form() { return *m_form; }
    const Form& form() const { return *m_form; }
    void launchSave() { runDetached(save(), QStringLiteral("shop library sheet")); }
    void pickClash(const QString& field, bool theirs) {
        m_form->pickClash(field, theirs);
        Q_EMIT changed();
    }

    QCoro::Task<> save() {
        QPointer<ShopLibSheetBase> self = this;
        if (m_busy || !m_ports.save) co_return;
        if (!m_form->clashes.isEmpty()) {
            // A field both sides changed is picked first, so nothing is overwritten unseen.
            if (m_ports.toast) m_ports.toast(zk::tr(QStringLiteral("shopp_conflict_pick")), MessageType::warn);
            co_return;
        }
        if (const std::optional<QString> error = m_form->read()) {
            m_form->error = *error;
            Q_EMIT changed();
            co_return;
        }
        m_busy = true;
        m_form->error.clear();
        m_form->blocked.clear();
        Q_EMIT changed();
        const Result r = co_await m_ports.save(m_merchantid, recordOf(*m_form));
        if (!self) co_return;
        m_busy = false;
        if (r.isSuccess()) {
            Q_EMIT done(ShopProductApi::rereviewOf(r));
            co_return;
        }
        if (r.key() == QLatin1String("shop.text_blocked")) m_form->blocked = shopTextBlockedField(r);
        if (r.key() == QLatin1String("shop.conflict")) {
            co_await merge();
            if (!self) co_return;
        }
        Q_EMIT changed();
    }

private:
    static const T& recordOf(const ShopOgForm& f) { return f.g; }
    static const T& recordOf(const ShopCfForm& f) { return f.f; }
    static QString idOf(const ShopOptGroup& g) { return g.ogid; }
    static QString idOf(const ShopCField& f) { return f.cfid; }

    QCoro::Task<> merge() {
        QPointer<ShopLibSheetBase> self = this;
        std::optional<QList<T>> fresh;
        try {
            fresh = co_await m_ports.reload(m_merchantid);
        } catch (...) {
        }
        if (!self) co_return;
        if (!fresh) {
            if (m_ports.toast) m_ports.toast(zk::tr(QStringLiteral("shopm_conflict_refresh_failed")), MessageType::warn);
            co_return;
        }
        const QString id = idOf(recordOf(*m_form));
        bool merged = false;
        for (const T& theirs : std::as_const(*fresh))
            if (id != QLatin1String("0") && idOf(theirs) == id) {
                m_form->merge(theirs);
                merged = true;
            }
        // "Merged" only when their copy was there: a record deleted meanwhile says so.
        QString key = QStringLiteral("shopm_conflict_merged");
        if (!merged)
            key = id == QLatin1String("0") ? QStringLiteral("shopm_conflict_unmerged") : QStringLiteral("shopm_conflict_gone");
        else if (!m_form->clashes.isEmpty())
            key = QStringLiteral("shopr_conflict_clash");
        if (m_ports.toast) m_ports.toast(zk::tr(key), MessageType::warn);
    }

    ShopLibSheetPorts<T> m_ports;
    QString m_merchantid;
    std::unique_ptr<Form> m_form;
};

// What the custom-field sheet asks besides its save.
struct ShopCfSheetPorts {
    std::function<QCoro::Task<QList<ShopSection>>(QString merchantid)> sections;  // throws on failure
    // One of the (id, name) choices; none when closed.
    std::function<QCoro::Task<std::optional<QString>>(QList<std::pair<QString, QString>> choices)> pickSection;
    // A category of "shop_category"; none when closed.
    std::function<QCoro::Task<std::optional<QString>>()> pickCategory;
    std::function<QString(QString id)> categoryName;
};

// The custom-field sheet also lists the store's sections for the "some" mode.
class ShopCfSheet : public ShopLibSheet<ShopCField, ShopCfForm> {
public:
    ShopCfSheet(ShopLibSheetPorts<ShopCField> ports, QString merchantid, std::unique_ptr<ShopCfForm> form,
                ShopCfSheetPorts more, QObject* parent = nullptr);

    const QList<ShopSection>& sections() const { return m_sections; }
    // The section's name in lang, "#" and the id while the store has no such section.
    QString sectionName(const QString& id, const QString& lang) const;
    // The store's sections not listed yet, in the store's order.
    QList<ShopSection> unlisted() const;
    QString categoryName(const QString& id) const;
    void start();
    void launchAddSection() { runDetached(addSection(), QStringLiteral("shop cfield section")); }
    void launchAddCategory() { runDetached(addCategory(), QStringLiteral("shop cfield category")); }
    QCoro::Task<> addSection();
    QCoro::Task<> addCategory();

private:
    QCoro::Task<> loadSections();

    ShopCfSheetPorts m_more;
    QString m_mid;
    QList<ShopSection> m_sections;
};

using ShopOgSheet = ShopLibSheet<ShopOptGroup, ShopOgForm>;

}  // namespace zk
