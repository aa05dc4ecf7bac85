// The store clone wizard: it loads the user's sources and what opening a
// store allows, then reacts to every change of source or target by dropping
// both pre-checks, reloading the source's locations when the source changed,
// the import target's locations, and asking a silent pre-check. The check
// button validates and asks the server; the start button needs a check that
// passed for the options as they are now, and sends them with an idempotency
// key kept while the options keep the signature it was first sent with. Late
// answers are dropped by the change generation with the source, mode and
// target, and by the locations generation with the source. A start that got
// no answer locks the options until one sent again answers.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "features/shop/clone/shop_clone_form.h"
#include "features/shop/clone/shop_clone_pick_controller.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/clone/shop_clone.h"
#include "models/shop/clone/shop_clone_opts.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopCloneDeps {
    // Throw on failure.
    std::function<QCoro::Task<ShopCloneSources>()> sources;
    std::function<QCoro::Task<ShopOpenCheck>()> openCheck;
    std::function<QCoro::Task<QList<ShopLocation>>(QString merchantid)> locations;
    // Throws ShopManageError for a server failure.
    std::function<QCoro::Task<ShopCloneCheck>(ShopCloneOpts opts)> check;
    std::function<QCoro::Task<Result>(ShopCloneOpts opts, QString idem)> start;
    std::function<QCoro::Task<std::optional<ShopIndustryBrief>>(QList<ShopIndustryBrief> templates, QString currency)>
        pickIndustry;
    std::function<QCoro::Task<std::optional<ShopClonePick>>(ShopClonePickArgs args)> pick;
    std::function<QCoro::Task<std::optional<QStringList>>(QList<ShopCloneOverwriteView> offered, QStringList chosen)>
        pickOverwrite;
    // The new store's category picker; none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>()> pickCategory;
    std::function<QCoro::Task<bool>()> confirmLeave;
    std::function<void(const QString& text)> warn;
    // The user's stores changed; with a store id that store's console record too.
    std::function<void(const QString& merchantid)> storesChanged;
    std::function<QString()> idemKey;  // none: shopIdemKey
    // A zone name from the server, else the device's, else "".
    std::function<QString(const QString& fromServer)> deviceTz;
    QString uiLang = QStringLiteral("zh");
    QString region;
};

class ShopCloneController : public BaseController {
    Q_OBJECT
public:
    ShopCloneController(ShopCloneDeps deps, ShopCloneSetup setup, QObject* parent = nullptr);
    void onClose() override;

    const ShopCloneForm& form() const { return m_form; }
    // The new-store sections write here and call touch.
    ShopNewStoreDraft& draft() { return m_form.draft; }
    ShopLangControllers* locNames(const QString& id);
    // Bumped by every change the page shows.
    const Rx<quint64>& revision() const { return m_rev; }
    bool loadFailed() const { return m_loadFailed; }
    bool checking() const { return m_checking; }
    bool starting() const { return m_starting; }
    // The last start went out and got no answer: the options are locked as
    // sent until a start sent again answers.
    bool startUnknown() const { return m_startUnknown; }
    bool loaded() const { return m_form.sources && m_form.openCheck; }
    // The field's message once errors show.
    QString err(const QString& key) const;

    void start();
    void reload() { launch(load()); }
    void setSourceKind(qint64 kind);
    void setSourceMine(const QString& merchantid);
    void pickTemplate() { launch(pickTemplateTask()); }
    void setMode(qint64 mode);
    void setTarget(const QString& merchantid);
    // A change of the new-store form or a location name.
    void touch();
    void setLocBuild(const QString& id, bool on);
    void setLocPlace(const QString& id, const ShopPlace& place);
    void setLocMap(const QString& id, const QString& to);
    void setPart(const QString& part, bool on);
    // "all" clears the narrowing; "sections" and "products" open the pick page.
    void choosePick(const QString& mode);
    void openPick(bool byProducts) { launch(openPickTask(byProducts)); }
    void openOverwrite() { launch(openOverwriteTask()); }
    void retryLocations() { launch(sourceChanged()); }
    void check() { launch(runCheck()); }
    void startJob() { launch(startTask()); }
    void addCategory() { launch(addCategoryTask()); }
    // Back: asks before leaving a changed page.
    void back() { launch(backTask()); }

    QCoro::Task<> load();
    QCoro::Task<> sourceChanged();
    QCoro::Task<> loadSrcLocs();
    QCoro::Task<> pickTemplateTask();
    QCoro::Task<> openPickTask(bool byProducts);
    QCoro::Task<> openOverwriteTask();
    QCoro::Task<> runCheck();
    QCoro::Task<> startTask();
    QCoro::Task<> backTask();
    QCoro::Task<> addCategoryTask();

Q_SIGNALS:
    // A job started: the page gives way to its job page.
    void openJob(QString jobid);
    void leave();

protected:
    // The title follows the mode in the present language.
    void retranslate() override { syncTitle(); }

private:
    void bump() { m_rev.set(m_rev.get() + 1); }
    void syncTitle();

    ShopCloneDeps m_deps;
    ShopCloneForm m_form;
    Rx<quint64> m_rev{0};
    quint64 m_changeGen = 0;
    quint64 m_locsGen = 0;
    bool m_loadFailed = false;
    bool m_checking = false;
    bool m_starting = false;
    bool m_started = false;
    bool m_startUnknown = false;
    std::optional<ShopCloneOpts> m_sentOpts;
};

}  // namespace zk
