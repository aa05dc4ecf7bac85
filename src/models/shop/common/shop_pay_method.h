// A store's pay methods as the server lists them ("/shop/paymethod/list"):
// the store-wide rows in the owner's order and the rows of one location, which
// repeat a store-wide row by reference or stand alone. Beside them the small
// records payment setup reads: the merchant's identity check, the store, its
// locations and the payment QR codes that could be bound. Every reader is
// lenient (shop_read) and never throws; the texts a method shows are here too,
// so checkout, product editing and store moderation say a method alike.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_values.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace zk {

// The kinds' texts: 1 balance, 2 points, 3 crypto, 4 offline, 5 bound payment QR code.
struct ShopPayKind {
    // Translated "shoppay_kind_N" for 1..5; the number itself for any other kind.
    static QString label(qint64 kind);
    // What checkout, payment and order pages call a method: translated labelKey, so a code
    // this app does not know reads "Unknown method", never a known method's name.
    static QString name(qint64 kind);
    // Translated "shoppay_detail_N" for 1, 2, 3 and 5; that of 4 for any other kind.
    static QString detail(qint64 kind);
    // "shoppay_desc_N" for 1..5 (the add sheet's option descriptions), untranslated.
    static QString descKey(qint64 kind);
    // Whether an order's payment page can pay this kind: points (the checkout's
    // points step), crypto, offline and a bound QR code; balance has no step
    // there yet, so checkout does not offer it.
    static bool payable(qint64 kind);
};

struct ShopPayMethod {
    QString pmid;
    QString locationid = QStringLiteral("0");  // "0": the whole store
    QString refPmid = QStringLiteral("0");     // a location row: the store-wide row it repeats
    qint64 method = 0;
    QString asset;  // balance: the currency; points: "PTS"
    QString networkid;
    QString networkName;
    QString tokenid = QStringLiteral("0");  // "0": the network's own coin
    QString symbol;
    QString address;
    qint64 addrSrc = 0;  // 1 the app's own wallet, 2 an external wallet
    ShopLabels note;     // offline: "zh", "en", "ms"
    QString noteText;    // the server's ready text, shown instead of note
    qint64 state = 1;    // 1 on, 2 off; rows of 0 count as absent
    QString version;
    bool available = true;
    QString unavailableReason;
    qint64 qrKind = 0;
    QString qrLabel;
    QString qrPayee;
    bool qrNameMismatch = false;
    qint64 liveAt = 0;  // epoch ms the method goes live; 0: live now
    QString qrState;    // a QR code's problem key, "" when none

    // Belongs to one location rather than the whole store.
    bool isStoreRow() const { return !locationid.isEmpty() && locationid != QLatin1String("0"); }
    // A QR problem other than the cool-down after binding.
    bool qrProblem() const { return !qrState.isEmpty() && qrState != QLatin1String("qr_cooldown"); }
    // Balance: the kind's label and the asset; crypto: the symbol and the network's name;
    // a QR code: the kind's label and the code's label; any other kind: its label.
    QString title() const;
    // The note shown to buyers: noteText, else the note in lang.
    QString noteIn(const QString& lang) const;
    // A save of this row: "merchantid", "pmid", "version", "locationid", "ref_pmid", "method",
    // "asset", "networkid", "tokenid", "address", "addr_src", "note", "state" (state, else the row's).
    Json saveBody(const QString& merchantid, std::optional<qint64> state = std::nullopt) const;

    bool operator==(const ShopPayMethod&) const = default;

    // "shoppay_kind_N" for 1..5, "shoppay_kind_unknown" for any other kind.
    static QString labelKey(qint64 kind);
    // nowMs: the time the row is read, which "live_ms" counts from.
    static ShopPayMethod fromJson(const Json& value, qint64 nowMs);
    // The "methods" of a list reply in the server's order, rows of state 0 left out.
    static QList<ShopPayMethod> listOf(const Json& reply, qint64 nowMs);
};

// The translated text of a reason key ("shoppay_na_other" for any unknown or empty key).
QString shopPayUnavailableText(const QString& key);
// Exactly "zh", "en", "ms" in that order, each trimmed: every note that leaves the client.
Json shopPayNoteBody(const ShopLabels& texts);

// The merchant's identity check (ShopKyc) is sufficient: passed and at least the level needed.
bool shopKycSufficient(const ShopKyc& kyc);
// A "kyc" map as payment setup reads it: "passed" true, 1 or "1"; "need" 3 when absent.
ShopKyc shopPayKycOf(const Json& value);

struct ShopPayList {
    QList<ShopPayMethod> methods;
    ShopKyc kyc;
    bool pointsAllowed = false;
    QString version;

    static ShopPayList fromJson(const Json& value, qint64 nowMs);
};

// The store as payment setup sees it, read from its "/shop/manage/get" record.
struct ShopPayStore {
    QString merchantid;
    QString currency;
    QString lang = QStringLiteral("zh");
    bool official = false;
    bool owner = false;

    bool operator==(const ShopPayStore&) const = default;
    static ShopPayStore fromJson(const QString& merchantid, const Json& value);
};

struct ShopPayLocation {
    QString locationid;
    QString name;

    bool operator==(const ShopPayLocation&) const = default;
};

// The name of a multilingual map in uiLang, else storeLang, else the first
// non-empty entry in the map's order; texts trimmed.
QString shopPayPickName(const Json& names, const QString& storeLang, const QString& uiLang);
// The offered locations of a "/shop/location/list" reply: not kind 2 and not in state 0
// (a "state" that reads as no number counts as 0), in the server's order.
QList<ShopPayLocation> shopPayLocationsOf(const Json& reply, const QString& storeLang, const QString& uiLang);

// A payment QR code of the user's balance pay methods that could be bound.
struct ShopQrCandidate {
    QString balPmid;
    qint64 kind = 0;
    QString label;
    QString payee;
    bool nameMismatch = false;
    qint64 coolUntilMs = 0;
    bool bound = false;

    bool coolingAt(qint64 nowMs) const { return nowMs < coolUntilMs; }
    bool operator==(const ShopQrCandidate&) const = default;
};

// The list itself or a map's "items"; entries without a usable bal_pmid are left out.
QList<ShopQrCandidate> shopQrCandidatesOf(const Json& reply);

// Offline notes.
// By language, only those with an error: a control character (U+0000..U+001F,
// U+007F..U+009F) after trimming gives "shoppay_note_bad_char"; else, with
// requireMain, an empty text in storeLang gives "shoppay_note_required".
QMap<QString, QString> shopPayNoteErrors(const ShopLabels& texts, const QString& storeLang, bool requireMain);
bool shopPayNoteValid(const ShopLabels& texts, const QString& storeLang);
// Only the owner edits a note, and only of a store-wide offline row.
bool shopPayNoteEditable(const ShopPayMethod& method, bool owner);

}  // namespace zk
