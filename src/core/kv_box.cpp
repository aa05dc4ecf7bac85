/*
 * Holds each box as one JSON object in memory and mirrors it to a file of its own: opening a box
 * reads that file once, reads are then answered from memory, and a write changes memory first,
 * saves the whole object and then emits changed. The open boxes are owned by one map in the
 * registry, so a reference from open stays good until closeAll or a cleared registry destroys the
 * box. The folder is looked up again at each file access, so changing it while boxes are open
 * redirects their next save.
 */
#include "core/kv_box.h"
#include "core/json.h"
#include "core/registry.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>
#include <limits>
#include <map>
#include <memory>

namespace zk {

namespace kv_box_detail {
// The boxes' process state: where they live and the ones open. Every floor
// opens boxes by name, so it is a registry entry, and a cleared registry
// starts with none open.
struct State {
    QString dir;
    std::map<QString, std::unique_ptr<KvBox>> boxes;
};
State& state() { return findOrPut<State>(); }
QString& dir() { return state().dir; }
std::map<QString, std::unique_ptr<KvBox>>& boxes() { return state().boxes; }
QString fileName(const QString& name) {
    // Box names are fixed identifiers of the app; anything else is refused.
    return (name.isEmpty() ? QStringLiteral("default") : name) + QStringLiteral(".box.json");
}
bool validName(const QString& name) {
    for (QChar c : name) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-'))) return false;
    }
    return true;
}
}  // namespace kv_box_detail

void KvBox::setDirectory(const QString& d) { kv_box_detail::dir() = d; }

QString KvBox::directory() {
    QString d = kv_box_detail::dir();
    if (d.isEmpty()) d = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/boxes");
    return d;
}

KvBox& KvBox::open(const QString& name) {
    // Checking the name before it becomes part of a path keeps separators and dots out: "a/b" and
    // ".." throw, while the empty name passes because the loop has nothing to refuse.
    if (!kv_box_detail::validName(name)) throw std::invalid_argument("invalid box name");
    auto& all = kv_box_detail::boxes();
    auto it = all.find(name);
    if (it != all.end()) return *it->second;
    auto box = std::unique_ptr<KvBox>(new KvBox(name));
    box->load();
    KvBox& ref = *box;
    // The box enters the map only after loading, so a throw in load leaves no half-read box
    // behind. Moving the unique_ptr does not move the box, which keeps ref valid.
    all.emplace(name, std::move(box));
    return ref;
}

bool KvBox::isOpen(const QString& name) { return kv_box_detail::boxes().count(name) > 0; }

void KvBox::closeAll() { kv_box_detail::boxes().clear(); }

KvBox::KvBox(QString name) : m_name(std::move(name)) {}

QString KvBox::filePath() const { return directory() + QLatin1Char('/') + kv_box_detail::fileName(m_name); }

void KvBox::load() {
    QFile f(filePath());
    if (!f.exists()) return;
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning() << "kv box: cannot read" << m_name;
        return;
    }
    auto parsed = parseJson(f.readAll());
    if (parsed && parsed->is_object()) {
        m_data = std::move(*parsed);
    } else {
        // Keep the damaged file aside rather than overwrite it on the next write.
        qWarning() << "kv box: damaged file set aside:" << m_name;
        f.close();
        // QFile::rename does not replace an existing file, so an older .bad has to go first; only
        // the latest damaged file is kept.
        QFile::remove(filePath() + QStringLiteral(".bad"));
        QFile::rename(filePath(), filePath() + QStringLiteral(".bad"));
    }
}

bool KvBox::save() {
    QDir().mkpath(directory());
    QFile::setPermissions(directory(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // QSaveFile writes to a temporary file and replaces the target in commit, so a failed save
    // leaves the previous box file whole.
    QSaveFile f(filePath());
    if (!f.open(QIODevice::WriteOnly)) {
        qWarning() << "kv box: cannot write" << m_name;
        return false;
    }
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(jsonBytes(m_data));
    if (!f.commit()) {
        qWarning() << "kv box: cannot save" << m_name;
        return false;
    }
    return true;
}

bool KvBox::contains(const QString& key) const { return m_data.contains(key.toStdString()); }

std::optional<Json> KvBox::get(const QString& key) const {
    auto it = m_data.find(key.toStdString());
    if (it == m_data.end()) return std::nullopt;
    return *it;
}

Json KvBox::value(const QString& key, const Json& fallback) const {
    auto v = get(key);
    return v ? *v : fallback;
}

QString KvBox::text(const QString& key, const QString& fallback) const {
    auto v = get(key);
    if (!v || !v->is_string()) return fallback;
    return toQString(v->get<std::string>());
}

qint64 KvBox::integer(const QString& key, qint64 fallback) const {
    auto v = get(key);
    if (!v) return fallback;
    // A damaged file may hold any number; one no qint64 can hold reads as missing.
    if (v->is_number_unsigned()) {
        // The unsigned case comes first because is_number_integer is also true for unsigned
        // values: 9223372036854775808 gives the fallback here instead of wrapping to a negative
        // number.
        const auto u = v->get<quint64>();
        return u > static_cast<quint64>(std::numeric_limits<qint64>::max()) ? fallback : static_cast<qint64>(u);
    }
    if (v->is_number_integer()) return v->get<qint64>();
    if (v->is_number_float()) {
        const double d = std::trunc(v->get<double>());
        // The negated test also turns NaN away, and the upper bound is exclusive because 2^63 is
        // exact as a double but one too large for qint64. 2.9 reads as 2 and -2.9 as -2.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return fallback;
        return static_cast<qint64>(d);
    }
    return fallback;
}

QStringList KvBox::keys() const {
    QStringList out;
    for (auto it = m_data.begin(); it != m_data.end(); ++it) out << toQString(it.key());
    return out;
}

bool KvBox::put(const QString& key, const Json& value) {
    m_data[key.toStdString()] = value;
    const bool ok = save();
    Q_EMIT changed(key);
    return ok;
}

bool KvBox::remove(const QString& key) {
    // Removing a missing key counts as success: nothing is written and no signal goes out.
    if (m_data.erase(key.toStdString()) == 0) return true;
    const bool ok = save();
    Q_EMIT changed(key);
    return ok;
}

bool KvBox::clear() {
    m_data = Json::object();
    const bool ok = save();
    Q_EMIT changed(QString());
    return ok;
}

}  // namespace zk
