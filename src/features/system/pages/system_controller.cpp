/*
 * Decides which settings rows a user sees and what a tap on one does. facts() reads the present
 * state from the parts and the services, and systemLayout() turns it into ordered groups, asking
 * the guest table about rows. The constructor ties the services' reactive values to m_revision,
 * whose rise tells that a layout or text read earlier may be out of date. tap() takes the same row
 * keys and leads to a route, a part's callback or a public document. The keys are the only link
 * between these steps, so a new row needs its key in the guest table, in systemLayout() and, if it
 * reacts to taps, in tap().
 */
#include "features/system/pages/system_controller.h"

#include "core/net/constants.h"
#include "core/net/helper_util.h"
#include "core/translator.h"
#include "routing/open_web_page.h"
#include "services/diagnostics/error_report_service.h"
#include "services/update/update_service.h"
#include "themes/themes.h"

#include <QHash>

namespace zk {

namespace system_controller_detail {

// Row key → shown to guests. The reasons: the app lock, muted users, the home
// bar, storage, feedback and the upload need an account or the server with a
// session; the rest is local or public.
const QHash<QString, bool>& guestTable() {
    static const QHash<QString, bool> table = {
        {QStringLiteral("sys_keyring_notice"), false}, {QStringLiteral("sys_auto_lock"), false},
        {QStringLiteral("sys_biometric"), false},      {QStringLiteral("sys_ugc_mutes"), false},
        {QStringLiteral("sys_languages"), true},       {QStringLiteral("sys_theme"), true},
        {QStringLiteral("sys_home_bar"), false},       {QStringLiteral("sys_text_scale"), true},
        {QStringLiteral("sys_content_width"), true},   {QStringLiteral("sys_autostart"), true},
        {QStringLiteral("sys_storage"), false},        {QStringLiteral("sys_shop_no_image"), true},
        {QStringLiteral("sys_check_update"), true},    {QStringLiteral("sys_feedback"), false},
        {QStringLiteral("sys_error_report"), true},    {QStringLiteral("sys_error_log"), true},
        {QStringLiteral("sys_error_upload"), false},   {QStringLiteral("sys_website"), true},
        {QStringLiteral("sys_agreement"), true},       {QStringLiteral("sys_privacy"), true},
        {QStringLiteral("sys_terms"), true},
    };
    return table;
}

// One public document: the row key, the translation key of its title, and the path given to
// publicDocUrl().
struct Doc {
    const char* key;
    const char* label;
    const char* path;
};
// Read by both systemLayout() and tap(), so an entry added here gets its row and its action
// together. The order here is the order of the rows; guests also need the key in the guest table.
constexpr Doc kDocs[] = {
    {"sys_website", "official_website", "/portal/download/"},
    {"sys_agreement", "user_agreement", "/protocol/agreement/"},
    {"sys_privacy", "privacy_policy", "/protocol/privacy/"},
    {"sys_terms", "service_terms", "/protocol/terms/"},
};

}  // namespace system_controller_detail

bool systemRowShows(const QString& key, bool guest) {
    if (!guest) return true;
    return system_controller_detail::guestTable().value(key, false);
}

QStringList SystemLayout::rowKeys() const {
    QStringList out;
    if (keyringNotice) out << QStringLiteral("sys_keyring_notice");
    for (const SystemGroup& g : groups) out << g.rows;
    return out;
}

// Depends on nothing but the facts and the guest table, so equal facts give an equal layout.
SystemLayout systemLayout(const SystemFacts& f) {
    auto shows = [&f](const char* key) { return systemRowShows(QString::fromLatin1(key), f.guest); };
    SystemLayout out;
    out.keyringNotice = f.keyringNotice && shows("sys_keyring_notice");
    auto add = [&out](const char* key, const char* title, QStringList rows) {
        // Empty groups are dropped, so no heading stands without rows. "first" goes to the first
        // group really added: a guest has no security rows, which makes "display" the first.
        if (rows.isEmpty()) return;
        out.groups.append(SystemGroup{QString::fromLatin1(key), QString::fromLatin1(title), out.groups.isEmpty(),
                                      std::move(rows)});
    };
    QStringList rows;
    // The guest entry of "sys_auto_lock" decides for all three rows. Changing the entry of
    // "sys_biometric" or "sys_ugc_mutes" alone would not show that row to guests.
    if (shows("sys_auto_lock")) {
        if (f.autoLock) rows << QStringLiteral("sys_auto_lock");
        if (f.biometric) rows << QStringLiteral("sys_biometric");
        if (f.ugcMutes) rows << QStringLiteral("sys_ugc_mutes");
    }
    add("security", "sys_group_security", rows);
    rows = {};
    for (const char* k : {"sys_languages", "sys_theme", "sys_home_bar", "sys_text_scale", "sys_content_width"})
        if (shows(k)) rows << QString::fromLatin1(k);
    add("display", "sys_group_display", rows);
    rows = {};
    if (f.autostart && shows("sys_autostart")) rows << QStringLiteral("sys_autostart");
    add("desktop", "sys_group_desktop", rows);
    rows = {};
    const bool storage = shows("sys_storage");
    const bool noImage = f.shopNoImage && shows("sys_shop_no_image");
    const bool update = f.canUpdate && shows("sys_check_update");
    if (storage) rows << QStringLiteral("sys_storage");
    if (noImage) rows << QStringLiteral("sys_shop_no_image");
    if (update) rows << QStringLiteral("sys_check_update");
    // The heading follows the rows that are left. For a guest without the shop row, storage and
    // noImage are false and update is true, which gives "sys_group_update"; a signed-in user has
    // the storage row and gets "sys_group_storage". Without the update row it is
    // "sys_group_storage_web" in either case.
    const char* storageTitle = !update ? "sys_group_storage_web" : (storage || noImage) ? "sys_group_storage" : "sys_group_update";
    add("storage", storageTitle, rows);
    rows = {};
    if (shows("sys_feedback")) rows << QStringLiteral("sys_feedback");
    if (shows("sys_error_report")) rows << QStringLiteral("sys_error_report");
    if (f.reporting && shows("sys_error_log")) rows << QStringLiteral("sys_error_log");
    // Needs three things at once: reporting switched on, a part that can upload, and a signed-in
    // user, as the guest table hides the row.
    if (f.reporting && f.errorUpload && shows("sys_error_upload")) rows << QStringLiteral("sys_error_upload");
    add("feedback", "sys_group_feedback", rows);
    rows = {};
    for (const auto& d : system_controller_detail::kDocs)
        if (shows(d.key)) rows << QString::fromLatin1(d.key);
    add("about", "sys_group_about", rows);
    return out;
}

QString publicDocUrl(const QString& path) {
    const QString scheme = Constants::secure() ? QStringLiteral("https") : QStringLiteral("http");
    return HelperUtil::buildApiUrl(scheme, path);
}

SystemController::SystemController(const SystemPageParts& parts, SystemDeps deps, QObject* parent)
    : BaseController(parent), m_parts(parts), m_deps(std::move(deps)) {
    // The fallback has to be settled before the subscriptions below, or a sign-in would not raise
    // the revision.
    if (!m_deps.loggedIn && m_deps.reports) m_deps.loggedIn = m_deps.reports->signedIn();
    // Filled in here so that onOpenUrl() can call openWeb without testing it.
    if (!m_deps.openWeb) m_deps.openWeb = [](const QVariantMap& args) { return openWebPageIn(nullptr, args); };
    // Takes its argument as auto because the watched values differ in type; the value itself is
    // ignored, since facts() and the text methods read the state anew.
    auto bump = [this](const auto&) { m_revision.set(m_revision.get() + 1); };
    if (m_deps.loggedIn) m_deps.loggedIn->changes(this, bump);
    if (m_deps.reports) {
        m_deps.reports->enabled().changes(this, bump);
        m_deps.reports->logs().changes(this, bump);
    }
    // The rows' icons are drawn in the skin's colour: a new skin redraws them.
    if (m_deps.themes) m_deps.themes->current().changes(this, bump);
    if (m_deps.updates) {
        m_deps.updates->version().changes(this, bump);
        m_deps.updates->build().changes(this, bump);
    }
}

// Without a sign-in flag the user counts as a guest, which gives the narrower set of rows.
bool SystemController::guest() const { return !(m_deps.loggedIn && m_deps.loggedIn->get()); }

bool SystemController::reporting() const { return m_deps.reports && m_deps.reports->enabled().get(); }

// Collects the state anew on each call and stores nothing. canUpdate is not set here and keeps its
// default of true.
SystemFacts SystemController::facts() const {
    const SystemPageParts& p = m_parts;
    SystemFacts f;
    f.guest = guest();
    f.reporting = reporting();
    // The cast asks only whether the part was supplied; nothing is run.
    f.keyringNotice = static_cast<bool>(p.keyringNotice);
    f.autoLock = static_cast<bool>(p.openAutoLock);
    // The row needs both its tile and a visibility check that answers true. The check is tested
    // for presence before it is called, and the mutes and autostart rows below follow the same
    // pattern.
    f.biometric = p.biometricTile && p.biometricVisible && p.biometricVisible();
    f.ugcMutes = p.openUgcMutes && p.ugcMutesOn && p.ugcMutesOn();
    f.autostart = p.autostartTile && p.autostartVisible && p.autostartVisible();
    f.shopNoImage = static_cast<bool>(p.shopNoImageTile);
    f.errorUpload = static_cast<bool>(p.uploadErrorLogs);
    return f;
}

QString SystemController::updateText() const { return m_deps.updates ? m_deps.updates->display() : QString(); }

QString SystemController::reportSubtitle() const {
    const QString hint = zk::tr(QStringLiteral("error_report_hint"));
    if (!reporting()) return hint;
    // reporting() has returned true by here, which also proves that reports is not null.
    const qsizetype n = m_deps.reports->logs().get().size();
    // Zero has its own sentence. With three logs the subtitle is the hint, a line break, and
    // "error_report_count" with n as "3".
    const QString count = n == 0 ? zk::tr(QStringLiteral("error_report_none"))
                                 : zk::tr(QStringLiteral("error_report_count"), {{QStringLiteral("n"), QString::number(n)}});
    return hint + QLatin1Char('\n') + count;
}

void SystemController::tap(const QString& key) {
    static const QHash<QString, RouteId> routes = {
        {QStringLiteral("sys_languages"), RouteId::languages},
        {QStringLiteral("sys_theme"), RouteId::themes},
        {QStringLiteral("sys_home_bar"), RouteId::mainHomeBar},
        {QStringLiteral("sys_text_scale"), RouteId::textScale},
        {QStringLiteral("sys_content_width"), RouteId::contentWidth},
        {QStringLiteral("sys_storage"), RouteId::mainStorage},
        {QStringLiteral("sys_feedback"), RouteId::feedback},
        {QStringLiteral("sys_error_log"), RouteId::errorLog},
    };
    // A key found here is finished even when no open callback is set; it does not fall through to
    // the tests below.
    if (const auto it = routes.constFind(key); it != routes.constEnd()) {
        if (m_deps.open) m_deps.open(*it);
        return;
    }
    const SystemPageParts& p = m_parts;
    if (key == QLatin1String("sys_check_update")) {
        if (p.checkUpdate) p.checkUpdate();
    } else if (key == QLatin1String("sys_auto_lock") && p.openAutoLock) {
        p.openAutoLock();
    } else if (key == QLatin1String("sys_ugc_mutes") && p.openUgcMutes) {
        p.openUgcMutes();
    } else if (key == QLatin1String("sys_error_upload") && p.uploadErrorLogs) {
        // The upload is asynchronous: launch() starts the task and tap() does not wait for its
        // result.
        launch(p.uploadErrorLogs());
    } else {
        // Keys not handled above end up here. Rows with their own control, such as
        // "sys_autostart", match no document and are ignored.
        for (const auto& d : system_controller_detail::kDocs) {
            if (key == QLatin1String(d.key)) {
                // The label is translated at the tap, so the title is in the language in use at
                // that moment.
                onOpenUrl(QString::fromLatin1(d.path), zk::tr(QString::fromLatin1(d.label)));
                return;
            }
        }
    }
}

void SystemController::setReporting(bool on) {
    // Returns before the setting is stored. The page learns of the change through enabled(), which
    // raises the revision; without the service nothing happens.
    if (m_deps.reports) launch(m_deps.reports->setEnabled(on));
}

// Takes a server path, not a full address: publicDocUrl() completes it on each call. The result is
// whatever openWeb answers.
bool SystemController::onOpenUrl(const QString& path, const QString& title) {
    QVariantMap args;
    args.insert(QStringLiteral("value"), publicDocUrl(path));
    args.insert(QStringLiteral("back"), true);
    args.insert(QStringLiteral("title"), title);
    return m_deps.openWeb(args);
}

}  // namespace zk
