// The system page ("/main/system"): which groups and rows a guest and a
// signed-in user see, and what each row does. The page owns no data; every
// row opens another page or drives a setting of another service.
#pragma once

#include "core/controller/base_controller.h"
#include "routing/app_pages.h"
#include "services/system/pages/system_page_parts.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace zk {

class ErrorReportService;
class Themes;
class UpdateService;

// Whether the row of key shows to a user: always when signed in; for a guest
// the guest table decides (an unknown key is hidden).
bool systemRowShows(const QString& key, bool guest);

struct SystemFacts {
    bool guest = true;
    bool canUpdate = true;      // the desktop client can always check
    bool reporting = false;     // error reporting is on
    bool keyringNotice = false;
    bool autoLock = false;
    bool biometric = false;
    bool ugcMutes = false;
    bool autostart = false;
    bool shopNoImage = false;
    bool errorUpload = false;
};

struct SystemGroup {
    QString key;    // "security", "display", "desktop", "storage", "feedback", "about"
    QString title;  // translation key of the heading
    bool first = false;
    QStringList rows;
};

struct SystemLayout {
    bool keyringNotice = false;
    QList<SystemGroup> groups;
    // Every row key in page order, the notice first when shown.
    QStringList rowKeys() const;
};

SystemLayout systemLayout(const SystemFacts& facts);

// The address of a public document: the server, "api/v1", path's segments and
// the present language, with the time-zone query.
QString publicDocUrl(const QString& path);

struct SystemDeps {
    const Rx<bool>* loggedIn = nullptr;  // default: the error reports' sign-in flag
    ErrorReportService* reports = nullptr;
    UpdateService* updates = nullptr;
    Themes* themes = nullptr;                          // a new skin redraws the rows' icons
    std::function<void(RouteId)> open;                 // none: the rows that open a page do nothing
    std::function<bool(const QVariantMap&)> openWeb;   // default: nothing shows (openWebPageIn)
};

class SystemController : public BaseController {
    Q_OBJECT
public:
    // parts: what other areas put into the page (the app's bag outlives every page).
    SystemController(const SystemPageParts& parts, SystemDeps deps, QObject* parent = nullptr);

    // Raised whenever the layout, a row's text or the skin may have changed.
    const Rx<int>& revision() const { return m_revision; }
    bool guest() const;
    SystemFacts facts() const;
    SystemLayout layout() const { return systemLayout(facts()); }
    const SystemPageParts& parts() const { return m_parts; }

    // Texts of rows: the installed version, the error-report subtitle.
    QString updateText() const;
    QString reportSubtitle() const;
    bool reporting() const;

    // Runs the row's action (rows with their own control do nothing here).
    void tap(const QString& key);
    void setReporting(bool on);
    // Opens a public document in the in-app web page.
    bool onOpenUrl(const QString& path, const QString& title);

private:
    const SystemPageParts& m_parts;
    SystemDeps m_deps;
    Rx<int> m_revision{0};
};

}  // namespace zk
