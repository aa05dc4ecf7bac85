// What the UGC moderators' pages decide without the server: how types, forms,
// modes, post states, flags and job states are named, which settings a post's
// form reads, the settings table of a type, which roles open what, and the
// evidence export's name and bytes.
#pragma once

#include "core/json.h"
#include "models/staff/admin/admin_ugc_records.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>

namespace zk {

// The tones of the console's badges (the kit's badge tones, by name).
enum class AdminUgcTone { neutral, primary, success, warn, critical };

struct AdminUgcBadge {
    QString label;  // translated
    AdminUgcTone tone = AdminUgcTone::neutral;
    bool operator==(const AdminUgcBadge&) const = default;
};

// A type's name: the registered type's label text when given, else the
// server's label, else its name, else "#" and the number.
QString adminUgcTypeLabel(int code, const QString& name, const QString& label, const QString& registered);
// "admin_ugc_form_1".."_7" translated; "#n" for any other form.
QString adminUgcFormLabel(int form);
// "off", "readonly", else on; translated.
QString adminUgcModeLabel(const QString& mode);
// A post state's label and tone; "#n" (untranslated) and neutral outside 1..8.
AdminUgcBadge adminUgcState(int state);
// One badge per shown bit: soft, media, risk, misleading.
QList<AdminUgcBadge> adminUgcFlagBadges(qint64 flags);
// The settings key of a post form: 3, 7 "review"; 4 "note"; 5, 6 "qa"; else "comment".
QString adminUgcFormKey(int form);
// The title of a settings form key; an unknown key is shown as it is.
QString adminUgcFormName(const QString& key);

// Whether a setting is on: the bool true or a number above 0.
bool adminUgcCapOn(const Json& value);
// The setting of the post's form along a dotted path, as adminUgcCapOn reads it.
bool adminUgcCap(const AdminUgcType& type, int form, const QString& path);
// What the post page offers for pin and feature under its type's settings; a reply never.
bool adminUgcCanPin(const AdminUgcType& type, const UgcPost& post);
bool adminUgcCanFeature(const AdminUgcType& type, const UgcPost& post);

// One decision button of the post page: "admin_ugc_act_" + id is its name.
struct AdminUgcAction {
    enum class Kind { primary, plain, danger };
    QString id;
    QString labelKey;
    Kind kind = Kind::plain;
    QString judge;  // the judgement it sends; "" for pin and feature
    bool misleading = false;
    bool on = false;  // pin and feature: the new value
    bool operator==(const AdminUgcAction&) const = default;
};
// The decisions a post's state offers, in order; pin and feature only with its type's settings.
QList<AdminUgcAction> adminUgcPostActions(const AdminUgcItem& item, const AdminUgcType* type);

// A settings map as dotted key to display text ("—" for null, empty and
// empty containers; lists joined by ", "), sorted by key.
QList<std::pair<QString, QString>> adminUgcFlatten(const Json& map, const QString& prefix = {});

inline const QString kAdminUgcAbsent = QStringLiteral("—");

struct AdminUgcCapRow {
    QString key;
    QString ceiling;  // display text ("—" when absent)
    QString current;
    bool differs = false;  // compared before the default-off wording
};
// The settings table of one form: the union of both sides' dotted keys in text order.
QList<AdminUgcCapRow> adminUgcCapRows(const AdminUgcType& type, const QString& form);

// Roles that open the console's parts.
namespace AdminUgcRoles {
inline const QSet<int> emergency{1, 2, 10, 13};
inline const QSet<int> evidence{1, 13};  // also the author mode of a takedown
inline const QSet<int> serverTypes{1, 2, 10};
bool any(const QList<int>& roles, const QSet<int>& set);
}  // namespace AdminUgcRoles

// A takedown job's state: its badge, how often it is read (0: never), its extra card line.
struct AdminUgcJobLook {
    AdminUgcBadge badge;
    int pollMs = 0;
    QString hintKey;  // "" without one
};
AdminUgcJobLook adminUgcJobState(qint64 state);
inline constexpr qint64 kAdminUgcJobBudgetMs = 30 * 60 * 1000;

// "ugc-evidence-<id>-yyyyMMdd-HHmmss.json" in local time.
QString adminUgcEvidenceFileName(const QString& postId, qint64 ms, const QTimeZone& zone = QTimeZone::systemTimeZone());
// The export: "format", "exported_ms", "tz", "data" (the raw value, "{}" when not a map),
// two-space pretty JSON, UTF-8 as is, no final line break.
QByteArray adminUgcEvidenceBytes(const Json& data, qint64 exportedMs, const QString& tz);

}  // namespace zk
