#include "features/account/app_lock_settings/xdg_autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>

namespace zk {

namespace xdg_autostart_detail {

bool hasControl(const QString& s) {
    for (const QChar c : s) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
    }
    return false;
}

// The value of key in the [Desktop Entry] group, none when absent.
std::optional<QString> entryValue(const QString& text, const QString& key) {
    bool inEntry = false;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || line.left(eq).trimmed() != key) continue;
        return line.mid(eq + 1).trimmed();
    }
    return std::nullopt;
}

}  // namespace xdg_autostart_detail

XdgAutostart::XdgAutostart(QString name, QString program, QString displayName)
    : m_name(std::move(name)), m_program(std::move(program)), m_displayName(std::move(displayName)) {}

QString XdgAutostart::directory() {
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // XDG base directories ignore a relative value.
    const QString base = !config.isEmpty() && QDir::isAbsolutePath(config) ? config : QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/autostart");
}

QString XdgAutostart::path() const { return directory() + QLatin1Char('/') + m_name + QStringLiteral(".desktop"); }

bool XdgAutostart::enabled() const {
    namespace d = xdg_autostart_detail;
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly)) return false;
    // An entry is a few hundred bytes; a huge file is not one of ours.
    const QString text = QString::fromUtf8(file.read(64 * 1024));
    const auto isTrue = [](const std::optional<QString>& v) { return v && v->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; };
    const auto isFalse = [](const std::optional<QString>& v) { return v && v->compare(QLatin1String("false"), Qt::CaseInsensitive) == 0; };
    if (isTrue(d::entryValue(text, QStringLiteral("Hidden")))) return false;
    if (isFalse(d::entryValue(text, QStringLiteral("X-GNOME-Autostart-enabled")))) return false;
    return true;
}

bool XdgAutostart::setEnabled(bool on) const {
    const QString file = path();
    if (!on) return !QFileInfo::exists(file) || QFile::remove(file);
    const QString exec = execValue(m_program);
    if (exec.isEmpty() || !QDir().mkpath(directory())) return false;
    QString name = m_displayName;
    name.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    QTextStream s(&out);
    s << "[Desktop Entry]\n"
      << "Type=Application\n"
      << "Name=" << (xdg_autostart_detail::hasControl(name) ? m_name : name) << '\n'
      << "Exec=" << exec << '\n'
      << "Icon=" << m_name << '\n'
      << "Terminal=false\n"
      << "X-GNOME-Autostart-enabled=true\n";
    s.flush();
    return s.status() == QTextStream::Ok && out.commit();
}

QString XdgAutostart::execValue(const QString& program) {
    if (program.isEmpty() || xdg_autostart_detail::hasControl(program)) return {};
    QString quoted;
    quoted.reserve(program.size() + 8);
    quoted += QLatin1Char('"');
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // A literal '%' is "%%" in Exec; then the string escapes, read before the quoting.
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return quoted;
}

QCoro::Task<bool> XdgDesktopShell::autostartEnabled() { co_return m_autostart.enabled(); }

QCoro::Task<bool> XdgDesktopShell::setAutostart(bool on) {
    const bool done = m_autostart.setEnabled(on);
    if (!done) desktopDiag(m_diag, QStringLiteral("autostart_write"));
    co_return done;
}

std::unique_ptr<DesktopShellService> makeXdgDesktopShell(AppDiagSink diag) {
#if defined(Q_OS_LINUX)
    QString name = QGuiApplication::desktopFileName();
    if (name.isEmpty()) name = QStringLiteral("zemko");
    const QString program = QCoreApplication::applicationFilePath();
    XdgAutostart autostart(name, program, QCoreApplication::applicationName());
    return std::make_unique<DesktopShellService>(
        std::make_unique<XdgDesktopShell>(std::move(autostart), std::move(diag)));
#else
    return nullptr;
#endif
}

}  // namespace zk
