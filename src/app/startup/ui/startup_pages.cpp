/*
 * Builds two pages that can show without the rest of the app. The page for missing pins reads its
 * text straight from a language pack, chosen by the system locale unless another is given, and
 * picks its own colours from the desktop's palette. The start-up failure page uses the normal
 * translator and reports its quit button through a callback.
 */
#include "app/startup/ui/startup_pages.h"

#include "core/json.h"
#include "core/translator.h"
#include "locales/locales.h"
#include "themes/theme_color.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_status_panel.h"

#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

// Only the language part before the underscore counts: zh_TW gives zh and so the zh_CN pack, ms_BN
// gives the ms_MY pack, and fr_FR ends at en_US.
QString tlsPinMissingLangFile(const QLocale& locale) {
    QString lang = locale.name().section(QLatin1Char('_'), 0, 0);
    if (lang == QLatin1String("in")) lang = QStringLiteral("id");
    if (lang == QLatin1String("iw")) lang = QStringLiteral("he");
    if (lang == QLatin1String("zh")) return QStringLiteral("assets/langs/zh_CN.json");
    if (lang == QLatin1String("ms")) return QStringLiteral("assets/langs/ms_MY.json");
    return QStringLiteral("assets/langs/en_US.json");
}

// Parses the pack directly instead of going through the translator, and turns each failure into
// the built-in pair: a file that does not open, bad JSON, a root that is not an object, or a
// missing text.
std::pair<QString, QString> loadTlsPinMissingText(const QLocale& locale) {
    const std::pair<QString, QString> fallback{
        QStringLiteral("Security configuration missing"),
        QStringLiteral("This version is missing its security configuration. Please install the official release.")};
    QFile f(Locales::resourcePath(tlsPinMissingLangFile(locale)));
    if (!f.open(QIODevice::ReadOnly)) return fallback;
    const auto json = parseJson(f.readAll());
    if (!json || !json->is_object()) return fallback;
    auto text = [&](const char* key) -> QString {
        auto it = json->find(key);
        // A missing key and a value that is not a string both become an empty text, which the
        // check below catches. Without the type test, get would throw on a number.
        if (it == json->end() || !it->is_string()) return {};
        return toQString(it->get<std::string>());
    };
    const QString title = text("network_pin_missing_title");
    const QString desc = text("network_pin_missing");
    // Title and description are taken together or not at all, so the page never mixes a translated
    // title with an English description.
    if (title.isEmpty() || desc.isEmpty()) return fallback;
    return {title, desc};
}

TlsPinMissingView::TlsPinMissingView(const QLocale& locale, QWidget* parent) : QWidget(parent) {
    // Lightness runs from 0 to 255, so a white window (255) gives the light skin and a #202020 one
    // (32) the dark skin.
    setObjectName(QStringLiteral("tls_pin_missing"));
    // No theme service runs here: the light or dark skin after the desktop's palette.
    const bool dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    const ThemeColor& tc = ThemeColor::of(dark ? Skins::dark : Skins::light);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, tc.surface());
    pal.setColor(QPalette::WindowText, dark ? QColor(Qt::white) : QColor(0xFF1F1F1F));
    setPalette(pal);
    // A child widget does not paint its palette's Window colour by itself; without this the
    // colours set above would leave the background unchanged.
    setAutoFillBackground(true);

    const auto [title, desc] = loadTlsPinMissingText(locale);
    AppStatusPanelArgs args;
    args.icon = AppIcons::icon(AppIcon::shieldBad, tc.dangerAction(), 64);
    args.iconColor = tc.dangerAction();
    args.title = title;
    args.description = desc;
    args.valueKey = QStringLiteral("tls_pin_missing_panel");
    auto* panel = new AppStatusPanel(std::move(args));
    panel->titleLabel()->setObjectName(QStringLiteral("tls_pin_missing_title"));
    // The panel may have no description label, hence the test before naming it.
    if (panel->descriptionLabel()) panel->descriptionLabel()->setObjectName(QStringLiteral("tls_pin_missing_desc"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppFormBody({panel}, QMargins(24, 48, 24, 24), this));
}

StartupFailedView::StartupFailedView(const QString& error, std::function<void()> onQuit, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("startup_failed_view"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(zk::tr(QStringLiteral("startup_failed")), this);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setProperty("textRole", QStringLiteral("title"));
    auto* detail = new QLabel(error, this);
    detail->setObjectName(QStringLiteral("startup_failed_detail"));
    // Plain text keeps an error that contains angle brackets from being rendered as rich text.
    detail->setTextFormat(Qt::PlainText);
    detail->setAlignment(Qt::AlignCenter);
    detail->setWordWrap(true);
    detail->setProperty("textRole", QStringLiteral("secondary"));
    auto* quit = new QPushButton(zk::tr(QStringLiteral("quit")), this);
    quit->setObjectName(QStringLiteral("startup_quit"));
    // Holds its own copy of the callback, and an empty one makes the click do nothing instead of
    // throwing bad_function_call.
    QObject::connect(quit, &QPushButton::clicked, this, [onQuit] {
        if (onQuit) onQuit();
    });
    // Equal stretches above and below keep the group in the vertical middle.
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(detail);
    layout->addWidget(quit, 0, Qt::AlignCenter);
    layout->addStretch();
}

}  // namespace zk
