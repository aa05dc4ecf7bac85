// The clone wizard's state and its rules, apart from anything that waits: the
// source (an own store, an industry template or another store given by the
// opening page), the target (a new store described by the new-store draft, or
// an existing store), the source's locations and what becomes of each, the
// content switches, the narrowing to sections and products, the settings an
// import overwrites, and the last pre-checks. opts assembles the options the
// check and the start send; sig is their text, so a check applies exactly
// while the options keep the signature it answered.
#pragma once

#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "models/shop/common/shop_store_info.h"
#include "models/shop/clone/shop_clone.h"
#include "models/shop/clone/shop_clone_opts.h"
#include "page_parts/shop/clone/shop_clone_pages.h"
#include "page_parts/shop/manage/shop_new_store_draft.h"
#include "services/shop/kit/shop_lang_controllers.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace zk {

// The sections and products picked on the pick page; both empty: no narrowing.
struct ShopClonePick {
    QStringList products;
    QStringList sections;
    qint64 total = 0;
    bool operator==(const ShopClonePick&) const = default;
};

// One source location as the wizard lists it; "0" a template's single venue.
struct ShopCloneSrcLocation {
    QString id;
    QString name;  // in the present language; may be empty
    qint64 kind = 1;
    bool operator==(const ShopCloneSrcLocation&) const = default;
};

// What a new store builds for one source location.
struct ShopCloneLocDraft {
    bool build = true;
    bool touched = false;  // the user flipped build: it no longer follows the offline switch
    std::optional<ShopPlace> place;
    std::unique_ptr<ShopLangControllers> names = std::make_unique<ShopLangControllers>();
};

// One row of the check's counts card: item key, this clone's count, the limit.
struct ShopCloneCountRow {
    QString key;
    QString count;
    QString limit;
    bool operator==(const ShopCloneCountRow&) const = default;
};

class ShopCloneForm {
public:
    ShopCloneForm(ShopCloneSetup setup, const QString& uiLang, const QString& region);
    ShopCloneForm(const ShopCloneForm&) = delete;
    ShopCloneForm& operator=(const ShopCloneForm&) = delete;

    const ShopCloneSetup& setup() const { return m_setup; }
    const QString& uiLang() const { return m_uiLang; }

    // Loaded once.
    std::optional<ShopCloneSources> sources;
    std::optional<ShopOpenCheck> openCheck;

    qint64 srcKind = 1;
    QString srcMine;
    std::optional<ShopIndustryBrief> industry;
    qint64 mode = 1;
    QString target;
    ShopNewStoreDraft draft;
    QString suggestedTz;

    std::optional<QList<ShopCloneSrcLocation>> srcLocs;  // none after a failed load
    bool locsLoading = false;
    QString loadedSrcId;
    QList<ShopLocation> targetLocs;                  // the import target's locations in use
    std::map<QString, ShopCloneLocDraft> locDrafts;  // by source location id
    QHash<QString, QString> locMap;                  // source location -> target location, "0" the store level

    QHash<QString, bool> parts;  // every part on at first
    ShopClonePick pick;
    QStringList overwrite;  // chosen overwrite items, as a set

    std::optional<ShopCloneCheck> preview;  // the silent check after a source or target change
    std::optional<ShopCloneCheck> checked;  // the last check the user asked for
    std::string checkedSig;
    bool showErrors = false;
    bool dirty = false;

    // Derived values.
    QString srcId() const;
    QString key() const;
    bool srcReady() const;
    bool targetReady() const;
    const ShopCloneMine* mineSrc() const;
    // The user runs the source store without owning it; the clone is then a personal store.
    bool manager() const;
    const ShopCloneCheck* checkSource() const { return checked ? &*checked : preview ? &*preview : nullptr; }
    bool checkValid() const { return checked && checked->ok && checkedSig == sig(); }
    // The other store's merchantid for kind 3, else the own source.
    QString sourceMerchantid() const;
    // The check source's currency, else the other store's; "" without either.
    QString sourceCurrency() const;

    // The overwrite rows the check source offers, in its order: only the seven
    // items, and "images" only from an own store.
    QList<ShopCloneOverwriteView> overwriteItems() const;
    ShopCloneOpts opts() const;
    std::string sig() const { return opts().sig(); }
    // Field key -> message key; the fields show them once showErrors is set.
    QMap<QString, QString> errors() const;

    // The pick select's mode ("all", "sections" or "products") and its summary line.
    QString pickMode() const;
    QString pickSummary() const;
    // The rows of the check result's counts card.
    QList<ShopCloneCountRow> countRows(const ShopCloneCheck& check) const;
    // The targets an import may choose: the own stores but the source.
    QList<ShopCloneMine> targetChoices() const;

    // Rules the wizard applies on changes.
    // After a change of source kind, own source or template.
    void sourceTouched();
    // A template's venue follows the offline switch until the user flips it.
    void followOffline();
    // A new import target: overwrite choices go, and so does every mapping to the old target's locations.
    void retarget(const QString& merchantid);
    // The import target's locations answered (failed: empty); mappings to others fall back to the store level.
    void setTargetLocations(const QList<ShopLocation>& all);
    // The source's locations answered (none: failed): one draft per location.
    void setSourceLocations(std::optional<QList<ShopCloneSrcLocation>> locs);
    void clearSourceLocations();
    // A manager's clone is a personal store.
    void forcePersonal();

    // The idempotency key of a start with these options: the key stays while
    // the options keep the signature it was first sent with; other options take
    // a new one, so a repeated start never answers a job made of other options.
    QString idemFor(const std::string& signature, const std::function<QString()>& makeKey);

    // Sources of a location draft's names in all three languages.
    static ShopLabels sameInAll(const QString& name);

private:
    ShopCloneSetup m_setup;
    QString m_uiLang;
    QString m_idem;
    std::string m_idemSig;
};

}  // namespace zk
