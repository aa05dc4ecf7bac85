// The shared rules of both verification flows: steps and their look, the
// primary action, notices, badges and the texts of codes, errors, stores and
// expiry, and the entity kinds of the "entity_doc" dictionary. No state, no
// server; texts are translated through tr().
#pragma once

#include "services/account/verification/entity_records.h"
#include "widgets/badge_tone.h"
#include "widgets/dict_service.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace zk {

class Result;

// The icons of the verification pages, mapped onto the kit's glyphs by the views.
enum class VerifyIcon {
    checkCircle,
    radioOff,
    replay,
    hourglass,
    verifiedUser,
    eventBusy,
    lock,
    warning,
    eventRepeat,
    block,
    info,
};

struct EntityStepLook {
    BadgeTone tone = BadgeTone::neutral;
    VerifyIcon icon = VerifyIcon::lock;
    bool operator==(const EntityStepLook&) const = default;
};

enum class EntityPrimary { none, goKyc, fillDoc, editDoc, commit };

struct EntityNoticeSpec {
    VerifyIcon icon = VerifyIcon::info;
    bool warn = false;
    QString text;  // translated
    bool operator==(const EntityNoticeSpec&) const = default;
};

// A line's badge: the server's own badge (shown through appEntityBadge) or a
// plain one by state.
struct EntityLineBadgeSpec {
    std::optional<EntityBadge> server;
    QString textKey;
    BadgeTone tone = BadgeTone::neutral;
    bool operator==(const EntityLineBadgeSpec&) const = default;
};

struct EntityAppBadgeSpec {
    QString textKey;
    BadgeTone tone = BadgeTone::neutral;
    bool operator==(const EntityAppBadgeSpec&) const = default;
};

// The three steps in number order; missing ones made up (1 "todo", 2 and 3 "locked").
QList<EntityStep> entityStepsOf(const std::optional<EntityApp>& app, bool kycOk);
QList<EntityStep> entityNewSteps(bool kycOk);
EntityStepLook entityStepLook(const QString& status);
QString entityStepSubtitleKey(const EntityStep& step);
// The first step before n that is not "done"; 1 when there is none.
int entityBlockingStep(const QList<EntityStep>& steps, int n);
EntityPrimary entityPrimaryOf(const QList<EntityStep>& steps, bool editable);
std::optional<EntityNoticeSpec> entityNoticeOf(const std::optional<EntityApp>& app,
                                               const std::optional<EntityLine>& line);
EntityLineBadgeSpec entityLineBadge(const EntityLine& line);
// The badge of an application tile: 2 in review, 4 rejected, else being prepared.
EntityAppBadgeSpec entityAppBadge(int state);
QString entityRejectKey(int code);
// Step 3's reject code when 1 or more, else the application's.
int entityRejectCodeOf(const EntityApp& app, const QList<EntityStep>& steps);
// What failed, for the fallback text of a failure without a message.
enum class EntityAction { commit, discard, cancel, save };
QString entityFailKey(EntityAction action);
// The busy keys' own texts, else the server's message, else the action's fallback.
QString entityErrorText(const Result& result, EntityAction action);
QString entityCancelBody(int stores);
QString entityStoresText(int stores);
QString entityExpireText(const QString& expire);
bool entityDocNoExp(const DictItem* item);
// The kind number of a dictionary item: its first "type:" flag, 0 when none or not a number.
int entityKindOf(const DictItem& item);
// Top-level items of kinds 2 to 99, the first of each kind, in dictionary order.
QList<std::pair<int, const DictItem*>> entityKindNodes(const DictTree* tree);
const DictItem* entityKindNode(const DictTree* tree, int kind);

}  // namespace zk
