// One level of a store's menu sections: the top level, or the sub-sections
// of one top-level section (there is no third level). Sections are added and
// renamed in the name sheet, reordered by their handles (the move shows at
// once; the level's full order goes out through a ShopSortQueue and only a
// refused last order reads the sections again) and deleted after a
// confirmation. Every change is posted at once; a save or delete that worked
// reads the whole tree again, as does closing a sub-level page.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "models/shop/common/shop_manage.h"
#include "page_parts/shop/manage/shop_sort_queue.h"
#include "services/shop/kit/shop_lang_controllers.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// The level's rows: children of parentid not removed, by "seq".
QList<ShopSection> shopSecRows(const QList<ShopSection>& all, const QString& parentid);
// Sections under id that are not removed.
int shopSecKids(const QList<ShopSection>& all, const QString& id);

// The name sheet's three inputs and its check: the store's main language
// required, at most 32 code points each, no control characters.
class ShopSecNameForm {
public:
    static constexpr int kNameMax = 32;

    ShopSecNameForm(QString mainLang, const ShopLabels& name) : m_lang(std::move(mainLang)), m_names(name) {}

    const QString& mainLang() const { return m_lang; }
    ShopLangControllers& names() { return m_names; }
    // Set by the first confirm: the error shows from then on.
    bool pressed() const { return m_pressed; }
    // A message key, none when the name is fine.
    std::optional<QString> error() const { return shopLabelsError(m_names.read(), m_lang, kNameMax); }
    // The error's text once confirm was pressed; "" otherwise.
    QString shownError() const;
    // The trimmed texts when the name is fine, else none (and the error shows).
    std::optional<ShopLabels> confirm();

private:
    QString m_lang;
    ShopLangControllers m_names;
    bool m_pressed = false;
};

struct ShopSecDeps {
    // Every level in one list; throws on failure.
    std::function<QCoro::Task<QList<ShopSection>>(QString merchantid)> sections;
    // The transport shows refusals.
    std::function<QCoro::Task<Result>(QString merchantid, QString sectionid, QString parentid, ShopLabels name)> save;
    std::function<QCoro::Task<Result>(QString merchantid, QString parentid, QStringList ids)> sort;
    std::function<QCoro::Task<Result>(QString merchantid, QString sectionid)> remove;
    std::function<QCoro::Task<bool>(QString title, QString content)> confirmDelete;
    // The name sheet: title and the name so far; none when dismissed.
    std::function<QCoro::Task<std::optional<ShopLabels>>(QString title, ShopLabels name)> editName;
    // The level below a top-level section; completes when it closes.
    std::function<QCoro::Task<>(ShopManage store, ShopSection parent)> openLevel;
    QString uiLang = QStringLiteral("zh");
};

struct ShopSecState {
    std::optional<QList<ShopSection>> all;
    bool failed = false;
};

class ShopSecController : public BaseController {
    Q_OBJECT
public:
    // parent: none for the top level.
    ShopSecController(ShopSecDeps deps, ShopManage store, std::optional<ShopSection> parent = std::nullopt,
                      QObject* parent_ = nullptr);

    const Rx<ShopSecState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    bool top() const { return !m_parent; }
    // "0" at the top level.
    QString parentid() const { return m_parent ? m_parent->sectionid : QStringLiteral("0"); }
    QString title() const;
    QString name(const ShopSection& section) const;
    QList<ShopSection> rows() const;
    int kids(const ShopSection& section) const;
    bool canAdd() const { return !m_store.locked(); }

    void start();
    void retry() { launch(load()); }
    void add() { launch(editTask(std::nullopt)); }
    void rename(const ShopSection& section) { launch(editTask(section)); }
    // The top level opens the level below; a sub-level row is renamed.
    void open(const ShopSection& section);
    void reorder(int from, int to) { launch(reorderTask(from, to)); }
    void remove(const ShopSection& section) { launch(removeTask(section)); }

    QCoro::Task<> load();
    QCoro::Task<> editTask(std::optional<ShopSection> section);
    QCoro::Task<> reorderTask(int from, int to);
    QCoro::Task<> removeTask(ShopSection section);
    QCoro::Task<> openTask(ShopSection section);

private:
    ShopSecDeps m_deps;
    ShopManage m_store;
    std::optional<ShopSection> m_parent;
    Rx<ShopSecState> m_state;
    ShopSortQueue m_sorts;
    bool m_started = false;
};

}  // namespace zk
