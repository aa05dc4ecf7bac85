// The rules of the console's approval forms (balance adjustment, forced
// refund, merchant penalty, settlement hold): what a form reads from its
// launch data, why it cannot be used, the data it sends (keys in the order
// the server reads them) and the read-only rows of a filed request. Editors
// only draw these and hand their inputs back; nothing here shows a widget.
// Caps and remainders checked here are advice: the server checks every
// amount again.
#pragma once

#include "core/json.h"
#include "models/staff/shop_ops/shop_ops_read.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

inline const QString kShopAdjustType = QStringLiteral("shop_adjust");
inline const QString kShopForceRefundType = QStringLiteral("shop_force_refund");
inline const QString kShopPenaltyType = QStringLiteral("shop_penalty");
inline const QString kShopSettleHoldType = QStringLiteral("shop_settle_hold");

// Field errors: data key -> text key.
using ShopOpsErrors = QMap<QString, QString>;

struct ShopOpsCollect {
    ShopOpsErrors errors;
    std::optional<Json> data;  // only when there are no errors
};

// "shopops_err_note_required" for a required note that is blank,
// "shopops_err_note_long" past 200 code points once trimmed, else none.
std::optional<QString> shopOpsNoteError(const QString& note, bool required);
// The values the server added to a saved form that pass their checks, in a
// fixed key order; a failing value is left out as if absent.
Json shopOpsServerFilled(const Json& data);
// pattern with "@n" the minor-unit text read as an integer of any size ("0"
// when it is none) and "@asset" the asset; an empty asset drops " @asset".
QString shopOpsMinorTextIn(const QString& pattern, const QString& minor, const QString& asset);
// The same over the translation of "shopops_minor_unit".
QString shopOpsMinorText(const QString& minor, const QString& asset);
// The translated text of an error or blocking key the rules give; "" for "".
QString shopOpsFormErrorText(const QString& key);
// shopOpsId of the value under key ("" for none).
QString shopOpsIdOf(const Json& data, const char* key);
// The launch context under "_ctx" when it is a map, else an empty map.
Json shopOpsCtxOf(const Json& initial);

// One read-only row of a filed request, before translation.
enum class ShopOpsTint { neutral, warn, danger };
struct ShopOpsNotice {
    QString textKey;
    QString valueKey;
    ShopOpsTint tint = ShopOpsTint::warn;
    bool operator==(const ShopOpsNotice&) const = default;
};
struct ShopOpsAmount {
    QString minor;
    ShopOpsUnit unit;
    QString valueKey;
};
struct ShopOpsRow {
    QString labelKey;
    QString value;  // translated where it is a text
    bool mono = false;
    bool selectable = false;
    std::optional<ShopOpsNotice> notice;
    std::optional<ShopOpsAmount> amount;
};

// The adjustment form ("shop_adjust", form "adjust"): "owner" adjusts a fund
// within its remainder, "debt" decides a debt bill.
struct ShopAdjustSetup {
    QString op;
    std::optional<ShopOpsFundCtx> ctx;
    QString debtMerchant;
    QString billid;
    QString reason;                   // a preset reason, "" for none
    std::optional<bool> compensate;   // a preset decision
    QString compInst;
    QString note;
    std::optional<QString> blocked;   // why the form cannot be used
};
struct ShopAdjustValues {
    QString amount;
    QString reason;
    std::optional<bool> compensate;
    QString compInst;
    QString note;
};
inline const QStringList kShopAdjustReasons = {QStringLiteral("subsidy_residual"), QStringLiteral("recon_fix"),
                                               QStringLiteral("other")};
ShopAdjustSetup shopAdjustSetup(const Json& initial);
ShopOpsCollect shopAdjustCollect(const ShopAdjustSetup& setup, const ShopAdjustValues& values);
// The amount hint's asset: a crypto unit's symbol, else the fund's asset.
QString shopAdjustHintAsset(const ShopOpsFundCtx& ctx);
QList<ShopOpsRow> shopAdjustRows(const Json& data);

// The forced refund form ("shop_force_refund", form "refund").
struct ShopForceRefundSetup {
    std::optional<ShopOpsOrderCtx> ctx;
    QString note;
    std::optional<QString> blocked;
};
ShopForceRefundSetup shopForceRefundSetup(const Json& initial);
ShopOpsCollect shopForceRefundCollect(const ShopForceRefundSetup& setup, const QString& amount, const QString& note);
QList<ShopOpsRow> shopForceRefundRows(const Json& data);

// The merchant penalty form ("shop_penalty", form "penalty").
struct ShopPenaltySetup {
    QString fixedMerchant;
    QString penaltyid;
    QStringList ops;  // offered, "lift" only with a penalty id
    QString op;
    std::optional<int> kind;
    qint64 endMs = 0;
    QString delta;
    std::optional<int> code;
    QString reason;
    QString note;
};
struct ShopPenaltyValues {
    QString merchant;
    QString op;
    std::optional<int> kind;
    qint64 endMs = 0;
    QString delta;
    std::optional<int> code;
    QString reason;
    QString note;
};
inline const QStringList kShopPenaltyOps = {QStringLiteral("add"),     QStringLiteral("lift"), QStringLiteral("adjust"),
                                            QStringLiteral("verdict"), QStringLiteral("ban"),  QStringLiteral("unban")};
inline const QStringList kShopBanReasons = {QStringLiteral("fraud"), QStringLiteral("prohibited"),
                                            QStringLiteral("counterfeit"), QStringLiteral("complaint"),
                                            QStringLiteral("other")};
ShopPenaltySetup shopPenaltySetup(const Json& initial);
ShopOpsCollect shopPenaltyCollect(const ShopPenaltySetup& setup, const ShopPenaltyValues& values, qint64 nowMs);
// "shopops_pen_effect_<op>", "shopops_other" for anything else.
QString shopPenaltyEffectKey(const QString& op);
ShopOpsTint shopPenaltyEffectTint(const QString& op);
QList<ShopOpsRow> shopPenaltyRows(const Json& data);

// The settlement hold form ("shop_settle_hold", form "hold"): a new hold, or
// the release of one named by the funds section.
struct ShopSettleHoldSetup {
    bool release = false;
    QString holdid;
    QString fixedMerchant;
    qint64 cause = 0;
    QString asset;
    bool oneAsset = false;
    QString note;
    bool blocked = false;  // a release without its hold or merchant
};
struct ShopSettleHoldValues {
    QString merchant;
    bool oneAsset = false;
    QString asset;
    QString note;
};
ShopSettleHoldSetup shopSettleHoldSetup(const Json& initial);
// "shopops_err_hold_crypto" for a chain token, "shopops_err_hold_asset" for
// anything else that is no asset code, else none.
std::optional<QString> shopOpsHoldAssetError(const QString& asset);
ShopOpsCollect shopSettleHoldCollect(const ShopSettleHoldSetup& setup, const ShopSettleHoldValues& values);
QList<ShopOpsRow> shopSettleHoldRows(const Json& data);

}  // namespace zk
