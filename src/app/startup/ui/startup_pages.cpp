#include "app/startup/ui/startup_pages.h"

#include "core/json.h"
#include "core/translator.h"
#include "locales/locales.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_status_panel.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

QString tlsPinMissingLangFile(const QLocale& locale) {
    QString lang = locale.name().section(QLatin1Char('_'), 0, 0);
    if (lang == QLatin1String("in")) lang = QStringLiteral("id");
    if (lang == QLatin1String("iw")) lang = QStringLiteral("he");
    if (lang == QLatin1String("zh")) return QStringLiteral("assets/langs/zh_CN.json");
    if (lang == QLatin1String("ms")) return QStringLiteral("assets/langs/ms_MY.json");
    return QStringLiteral("assets/langs/en_US.json");
}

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
        if (it == json->end() || !it->is_string()) return {};
        return QString::fromStdString(it->get<std::string>());
    };
    const QString title = text("network_pin_missing_title");
    const QString desc = text("network_pin_missing");
    if (title.isEmpty() || desc.isEmpty()) return fallback;
    return {title, desc};
}

TlsPinMissingView::TlsPinMissingView(const QLocale& locale, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tls_pin_missing"));
    const auto [title, desc] = loadTlsPinMissingText(locale);
    auto* layout = new QVBoxLayout(this);
    auto* t = new QLabel(title, this);
    t->setObjectName(QStringLiteral("tls_pin_missing_title"));
    t->setTextFormat(Qt::PlainText);
    t->setAlignment(Qt::AlignCenter);
    t->setProperty("textRole", QStringLiteral("title"));
    auto* d = new QLabel(desc, this);
    d->setObjectName(QStringLiteral("tls_pin_missing_desc"));
    d->setTextFormat(Qt::PlainText);
    d->setAlignment(Qt::AlignCenter);
    d->setWordWrap(true);
    layout->addStretch();
    layout->addWidget(t);
    layout->addWidget(d);
    layout->addStretch();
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
    detail->setTextFormat(Qt::PlainText);
    detail->setAlignment(Qt::AlignCenter);
    detail->setWordWrap(true);
    detail->setProperty("textRole", QStringLiteral("secondary"));
    auto* quit = new QPushButton(zk::tr(QStringLiteral("quit")), this);
    quit->setObjectName(QStringLiteral("startup_quit"));
    QObject::connect(quit, &QPushButton::clicked, this, [onQuit] {
        if (onQuit) onQuit();
    });
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(detail);
    layout->addWidget(quit, 0, Qt::AlignCenter);
    layout->addStretch();
}

}  // namespace zk
