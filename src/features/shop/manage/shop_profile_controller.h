// The store profile editor: logo and cover, name and introduction in three
// languages with a machine translation when the store writes in another
// language than the app, up to three categories, main language, currency
// (read-only once locked, and then not sent), product layout, time zone, the
// orders' stock lock time and the ways it sells. One versioned save; when
// another manager saved first, the newer record's version is taken with every
// field the user left, the user's edits stay, and the user saves again.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "features/shop/manage/shop_profile_form.h"
#include "page_parts/shop/manage/shop_lock_minutes.h"
#include "models/shop/common/shop_manage.h"
#include "services/shop/kit/shop_lang_controllers.h"
#include "widgets/translate_handle.h"

#include <QMap>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class TranslateService;

struct ShopProfileDeps {
    // "/shop/manage/save", versioned: "shop.conflict" is left to the page, other failures shown.
    std::function<QCoro::Task<Result>(Json body)> saveManage;
    // The store afresh; throws on failure.
    std::function<QCoro::Task<ShopManage>(QString merchantid)> manage;
    // An image the user picked, already at most 1024 by 1024 pixels and 1 MiB; none when cancelled.
    std::function<QCoro::Task<std::optional<ShopImageFile>>()> pickImage;
    // The stored file's key; none on any failure.
    std::function<QCoro::Task<std::optional<QString>>(ShopImageFile image)> uploadImage;
    std::function<QCoro::Task<std::optional<QString>>()> pickCategory;
    std::function<QCoro::Task<bool>()> confirmLeave;
    std::function<void(const QString& text, MessageType type)> toast;
    // The translation service; null: nothing is offered translated.
    TranslateService* translate = nullptr;
    // Whether text written in a language is offered translated to this reader.
    std::function<bool(const QString& lang)> needsTranslation;
    // The interface language code ("zh", "en", "ms" or another).
    QString uiLang = QStringLiteral("zh");
    // The device's own zone name, "" when it has no valid one.
    QString deviceTz;
};

class ShopProfileController : public BaseController {
    Q_OBJECT
public:
    ShopProfileController(ShopProfileDeps deps, ShopManage store, QObject* parent = nullptr);
    ~ShopProfileController() override;
    void onClose() override;

    // Bumped by every change the page shows.
    const Rx<quint64>& revision() const { return m_rev; }
    const ShopManage& store() const { return m_store; }
    ShopLangControllers* names() { return &m_name; }
    ShopLangControllers* intros() { return &m_intro; }
    // The values as the page holds them now.
    ShopProfileValues values() const;
    ShopProfileErrors errors() const { return shopProfileErrors(values()); }
    const QString& version() const { return m_version; }
    bool currencyLocked() const { return m_currencyLocked; }
    bool dirty() const { return m_dirty; }
    bool saving() const { return m_saving; }
    bool showErrors() const { return m_showErrors; }
    // "logo", "cover" or "" when no upload runs.
    const QString& uploading() const { return m_uploading; }
    const QString& slotKey(const QString& slot) const { return slot == QLatin1String("cover") ? m_cover : m_logo; }
    const QStringList& categories() const { return m_categories; }
    const QString& lang() const { return m_lang; }
    const QString& currency() const { return m_currency; }
    qint64 viewMode() const { return m_viewMode; }
    const QString& tz() const { return m_tz; }
    const QString& deviceTz() const { return m_deps.deviceTz; }
    bool online() const { return m_online; }
    bool offline() const { return m_offline; }
    qint64 lockMinutes() const { return m_lockMinutes; }
    QList<qint64> lockOptions() const {
        QList<qint64> out;
        for (const ShopLockMinuteOption& o : shopLockMinuteOptions(m_lockMinutes, m_store.lockMinutesMax)) out << o.minutes;
        return out;
    }
    bool saveEnabled() const { return !m_saving && m_uploading.isEmpty(); }

    // The translation of the store's texts; null when none is offered.
    TranslateHandle* translation() const { return m_translation; }
    // A field's translated text while the translation shows ("name" or "intro"); "" otherwise.
    QString translated(const QString& field) const;
    // The interface language when it is one of the shop's three; "" otherwise.
    QString fillLang() const;
    // Copies the translated text into the interface language's input of the field.
    void fill(const QString& field);

    void save() { launch(saveTask()); }
    void upload(const QString& slot) { launch(uploadTask(slot)); }
    void clearImage(const QString& slot);
    void addCategory() { launch(addCategoryTask()); }
    void makePrimary(const QString& id);
    void removeCategory(const QString& id);
    void setLang(const QString& lang);
    void setCurrency(const QString& code);
    void setViewMode(qint64 mode);
    void setTz(const QString& zone);
    void setLockMinutes(qint64 minutes);
    void setOnline(bool on);
    void setOffline(bool on);
    // Back: asks before leaving unsaved edits.
    void back() { launch(backTask()); }

    QCoro::Task<> saveTask();
    QCoro::Task<> uploadTask(QString slot);
    QCoro::Task<> addCategoryTask();
    QCoro::Task<> backTask();

Q_SIGNALS:
    // Saved: the page closes with true.
    void saved();
    // Left without saving.
    void leave();

protected:
    // The title in the present language.
    void retranslate() override { updateTitle(zk::tr(QStringLiteral("shopm_profile_title"))); }

private:
    QCoro::Task<> refreshVersion();
    void apply(const ShopProfileValues& v);
    void touch();
    void bump() { m_rev.set(m_rev.get() + 1); }
    void watchTexts();

    ShopProfileDeps m_deps;
    ShopManage m_store;
    ShopProfileValues m_base;  // the record the edits started from
    ShopLangControllers m_name;
    ShopLangControllers m_intro;
    QStringList m_categories;
    QString m_lang, m_currency, m_tz, m_logo, m_cover, m_version, m_uploading;
    qint64 m_viewMode = 0;
    qint64 m_lockMinutes = 15;
    bool m_online = true, m_offline = false;
    bool m_currencyLocked = false;
    bool m_dirty = false, m_saving = false, m_showErrors = false;
    bool m_applying = false;
    QPointer<TranslateHandle> m_translation;
    Rx<quint64> m_rev{0};
};

}  // namespace zk
