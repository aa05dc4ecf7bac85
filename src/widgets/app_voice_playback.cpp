#include "widgets/app_voice_playback.h"

#include <algorithm>

namespace zk {

namespace {

QCoro::Task<> quietly(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

}  // namespace

AppVoicePlayback::AppVoicePlayback(QObject* parent) : QObject(parent) {}

AppVoicePlayback::AppVoicePlayback(Factory factory, AppLifecycle* lifecycle, QObject* parent)
    : QObject(parent), m_factory(std::move(factory)), m_lifecycle(lifecycle) {}

AppVoicePlayback::~AppVoicePlayback() {
    if (m_lifecycleConn) disconnect(m_lifecycleConn);
    if (m_player) m_player->setListeners({});
}

void AppVoicePlayback::setLifecycle(AppLifecycle* lifecycle) {
    const bool was = bool(m_lifecycleConn);
    if (was) disconnect(m_lifecycleConn);
    m_lifecycleConn = {};
    m_lifecycle = lifecycle;
    if (was) ensureObserver();
}

void AppVoicePlayback::ensureObserver() {
    if (m_lifecycleConn || !m_lifecycle) return;
    m_lifecycleConn = connect(m_lifecycle, &AppLifecycle::stateChanged, this, &AppVoicePlayback::appStateChanged);
}

void AppVoicePlayback::appStateChanged(AppLifecycle::State state) {
    if (state == AppLifecycle::State::paused || state == AppLifecycle::State::hidden) {
        auto running = pause();  // runs on without waiting
    }
}

QCoro::Task<> AppVoicePlayback::pause() {
    const std::optional<AppVoiceNow> cur = m_now.get();
    if (!cur || !cur->playing || !m_player) co_return;
    AppVoiceNow paused = *cur;
    paused.playing = false;
    // Every clip shows "play" before the player confirms.
    m_now.set(paused);
    co_await quietly(m_player->pause());
}

QCoro::Task<bool> AppVoicePlayback::toggle(QString id, QString url) {
    co_return co_await toggleWith(std::move(id), std::move(url), {});
}

QCoro::Task<bool> AppVoicePlayback::toggleBytes(QString id, QByteArray bytes) {
    if (bytes.isEmpty()) co_return false;
    co_return co_await toggleWith(std::move(id), {}, std::move(bytes));
}

void AppVoicePlayback::seek(const QString& id, qint64 positionMs) {
    const auto n = m_now.get();
    if (!n || n->id != id || !m_player) return;
    m_now.set(AppVoiceNow{id, positionMs, n->durationMs, n->playing});
    m_player->seek(positionMs);
}

QCoro::Task<bool> AppVoicePlayback::toggleWith(QString id, QString url, QByteArray bytes) {
    QPointer<AppVoicePlayback> self(this);
    const std::optional<AppVoiceNow> cur = m_now.get();
    if (cur && cur->id == id && m_player) {
        if (cur->playing) {
            co_await quietly(m_player->pause());
            if (!self) co_return true;
            if (const auto again = m_now.get(); again && again->id == id) {
                AppVoiceNow next = *again;
                next.playing = false;
                m_now.set(next);
            }
        } else {
            m_player->start();
            AppVoiceNow next = *cur;
            next.playing = true;
            m_now.set(next);
        }
        co_return true;
    }
    if (url.isEmpty() && bytes.isEmpty()) co_return false;
    const int g = ++m_generation;
    if (!m_player) {
        if (!m_factory) co_return false;
        m_player = m_factory();
        if (!m_player) co_return false;
    }
    ensureObserver();
    m_player->setListeners({});
    co_await quietly(m_player->stop());
    if (!self || m_generation != g || !m_player) co_return true;
    m_now.set(AppVoiceNow{id, 0, 0, true});
    std::optional<qint64> loaded;
    try {
        if (bytes.isEmpty()) {
            loaded = co_await m_player->load(url);
        } else {
            loaded = co_await m_player->loadBytes(bytes);
        }
    } catch (...) {
        if (!self) co_return true;
        if (m_generation != g) co_return true;
        m_now.set(std::nullopt);
        co_return false;
    }
    if (!self || m_generation != g || !m_player) co_return true;
    const qint64 duration = loaded.value_or(0);
    VoiceClipPlayer::Listeners listeners;
    listeners.position = [this, g, id, duration](qint64 pos) {
        const auto n = m_now.get();
        if (m_generation != g || !n || n->id != id) return;
        m_now.set(AppVoiceNow{id, pos, duration, n->playing});
    };
    listeners.ended = [this, g] {
        if (m_generation != g || !m_player) return;
        m_now.set(std::nullopt);
        auto stopping = quietly(m_player->stop());  // runs on without waiting
    };
    m_player->setListeners(std::move(listeners));
    m_now.set(AppVoiceNow{id, 0, duration, true});
    m_player->start();
    co_return true;
}

QCoro::Task<> AppVoicePlayback::release() {
    ++m_generation;
    std::unique_ptr<VoiceClipPlayer> player = std::move(m_player);
    if (m_lifecycleConn) disconnect(m_lifecycleConn);
    m_lifecycleConn = {};
    m_now.set(std::nullopt);
    if (!player) co_return;
    player->setListeners({});
    co_await quietly(player->stop());
    co_await quietly(player->dispose());
}

void AppVoicePlayback::detach() {
    m_attached = std::max(0, m_attached - 1);
    if (m_attached <= 0) {
        auto running = release();  // runs on without waiting
    }
}

}  // namespace zk
