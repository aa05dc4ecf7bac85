/*
 * Sets up what the kit's components need outside the app and shows their sections in a window. The
 * install functions fill the process registry and the kit's ports with a skin, a translator and a
 * printing clipboard, so they belong before the window, whose constructor already builds the first
 * page. Choosing a row in the list builds that section's page anew from the shared environment.
 * The window also provides the overlay host and withdraws it from the ports when the host is
 * destroyed.
 */
#include "gallery/gallery_window.h"
#include "widgets/kit_ports.h"

#include "core/kv_box.h"
#include "core/registry.h"
#include "core/translator.h"
#include "locales/locales.h"
#include "themes/themes.h"
#include "widgets/secure_clipboard.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTextStream>

namespace zk::gallery {

namespace gallery_window_detail {
// A key missing from the pack is shown as the key itself. Parameters replace their name after an
// at sign: with n = 3, "@n coins" becomes "3 coins".
class PackTranslator : public Translator {
public:
    explicit PackTranslator(LangPack pack) : m_pack(std::move(pack)) {}
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        QString text = m_pack.value(key, key);
        for (auto it = params.begin(); it != params.end(); ++it) text.replace(QLatin1Char('@') + it.key(), it.value());
        return text;
    }

private:
    LangPack m_pack;
};

class PrintingClipboard : public SecureClipboard {
public:
    void copy(const QString& text, std::optional<qint64> expireAtMs, std::optional<qint64> nowMs) override {
        // With both times given, the lifetime printed is their difference: expiry 5000 and now
        // 2000 give 3000 ms. If either is absent, a fixed text is printed.
        QTextStream(stdout) << "secure copy: " << text << " for "
                            << (expireAtMs && nowMs ? QString::number(*expireAtMs - *nowMs) + QStringLiteral(" ms")
                                                    : QStringLiteral("60 s"))
                            << Qt::endl;
    }
    void clearIfHolds(const QString&) override {}
};
}  // namespace gallery_window_detail

void installFakes() {
    kitPorts().clipboard =
        Registry::instance().put<SecureClipboard>(std::make_unique<gallery_window_detail::PrintingClipboard>(), {}, true);
    // The pick pages' controllers live in the process registry, as the app's router's do.
    kitPorts().routeScopes = &Registry::instance();
}

bool installSkin(const QString& name) {
    // An unknown name returns false before anything is changed.
    const std::optional<Skins> skin = skinByName(name);
    if (!skin) return false;
    // Static, so the directory outlives this call and is removed at exit; settings stored by the
    // gallery stay out of a lasting place.
    static QTemporaryDir boxes;
    KvBox::setDirectory(boxes.path());
    Themes* themes = Registry::instance().put(std::make_unique<Themes>(), {}, true);
    themes->updateTheme(*skin);
    // Read after the update, so palette, font and style sheet come from the chosen skin.
    const ThemeData& data = themes->presentTheme();
    QApplication::setPalette(data.palette);
    QApplication::setFont(data.font());
    qApp->setStyleSheet(data.styleSheet);
    return true;
}

void installLanguage() {
    QFile f(Locales::resourcePath(Locales::builtinAssetPath(QStringLiteral("en_US"))));
    // Without a readable pack the function returns quietly and leaves the translator port as it
    // was.
    if (!f.open(QIODevice::ReadOnly)) return;
    auto pack = Locales::decodePack(f.readAll(), false);
    if (!pack) return;
    // The registry and the port get a plain pointer to this object, so it has to outlive the call.
    // It is built once; a later call binds the same translator with the first pack.
    static gallery_window_detail::PackTranslator translator(std::move(*pack));
    Registry::instance().bind<Translator>(&translator, {}, true);
    kitPorts().translator = &translator;
}

GalleryWindow::GalleryWindow(GalleryEnv env, QWidget* parent)
    : QWidget(parent), m_env(std::move(env)), m_sections(sections()) {
    setObjectName(QStringLiteral("kit_gallery"));
    setWindowTitle(QStringLiteral("Kit gallery"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("gallery_list"));
    // Rows follow the order of the sections, so a row number serves directly as an index into
    // them.
    for (const Section& s : m_sections) m_list->addItem(s.title);
    // As wide as the longest title in the skin's font.
    m_list->setFixedWidth(std::max(200, m_list->sizeHintForColumn(0) + 2 * m_list->frameWidth() + 8));
    row->addWidget(m_list);
    m_page = new QScrollArea(this);
    m_page->setObjectName(QStringLiteral("gallery_page"));
    m_page->setWidgetResizable(true);
    row->addWidget(m_page, 1);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int i) {
        // The list reports row -1 when nothing is selected.
        if (i < 0 || i >= int(m_sections.size())) return;
        // The scroll area deletes its former widget when given a new one, so a demo's state is
        // lost on leaving its section.
        m_page->setWidget(m_sections[size_t(i)].build(m_env));
    });
    // This comes after the connection, so selecting the first row also builds its page.
    if (!m_sections.empty()) m_list->setCurrentRow(0);
    // The kit's sheets and dialogs open over the window, as over the app's.
    auto* overlay = new OverlayHost(this);
    kitPorts().overlay = overlay;
    // The port is cleared only while it still names this host, so closing an older window leaves a
    // newer window's overlay in place.
    connect(overlay, &QObject::destroyed, [overlay] {
        if (kitPorts().overlay.get() == overlay) kitPorts().overlay = nullptr;
    });
}

// Selecting the row builds the page through the list's signal; if the row is already current, the
// page stays as it is. An unknown name leaves the selection alone and returns false.
bool GalleryWindow::showSection(const QString& name) {
    for (size_t i = 0; i < m_sections.size(); ++i) {
        if (m_sections[i].name == name) {
            m_list->setCurrentRow(int(i));
            return true;
        }
    }
    return false;
}

}  // namespace zk::gallery
