// Publishing one build of the app (its package and its release notes) and
// withdrawing a published build: the platform, channel and architecture
// choices, the checks of the filed data and its read-only rows.
#pragma once

#include "core/json.h"
#include "features/flow/forms/form_value_rules.h"
#include "services/flow/engine/flow_registries.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace zk {

struct ReleasePlatform {
    QString value;
    QString label;  // shown as it is, in every language
};

// android, ios, macos, windows, linux, web, in this order.
const QList<ReleasePlatform>& releasePlatforms();
bool releasePlatformOk(const QString& platform);
// "stable", "beta".
QStringList releaseChannels();
// x64 and arm64 for windows and linux, else "universal".
QStringList releaseArchesOf(const QString& platform);
bool releaseArchChoosable(const QString& platform);
// The only architecture of a platform that has one; else wanted when the
// platform offers it, else "".
QString releaseArchFor(const QString& platform, const QString& wanted);

// Field name → error key of a "package" map from any source; empty when valid.
QMap<QString, QString> checkReleasePackage(const Json& data);

// The texts of the package editor's fields.
struct ReleasePackageInput {
    QString platform, channel, arch, version, build, file, sha256, size, minBuild;
};
// The "package" data in its key order, with checkReleasePackage's errors.
FormCheck collectReleasePackage(const ReleasePackageInput& in);

// "flow_rel_err_notes" (empty) or "flow_rel_err_notes_long" (over 2000 code points); "" when fine.
QString releaseNotesError(const QString& notes);
// "flow_notes_lang:" and the account's serial number; "" without an account.
QString releaseNotesLangKey(const QString& accountSn);

struct UnpublishTargetInput {
    QString platform, channel, arch, build, reason;
};
FormCheck collectUnpublishTarget(const UnpublishTargetInput& in);

QList<FlowField> releasePackageView(const Json& data);
QList<FlowField> releaseNotesView(const Json& data);
QList<FlowField> unpublishTargetView(const Json& data);

}  // namespace zk
