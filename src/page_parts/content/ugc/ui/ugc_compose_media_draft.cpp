/*
 * Adapts a UgcMediaDraft to the media interface that the compose page and the input bar work with.
 * State and items are read from the draft on each call, and tiles and picker act on that same
 * draft. The host's change callback sits in a shared holder, so setOnChanged can swap it without
 * rebuilding the draft.
 */
#include "page_parts/content/ugc/ui/ugc_compose_media_draft.h"

#include "page_parts/content/ugc/ui/ugc_media_picker.h"

namespace zk {

UgcComposeMediaDraft::UgcComposeMediaDraft(const UgcCaps& caps, std::function<void()> changed, UgcMediaDraftDeps deps)
    : m_changed(std::make_shared<std::function<void()>>(std::move(changed))) {
    // The draft's callback holds the holder only weakly, so a notification that arrives after this
    // object is gone finds nothing to call.
    std::weak_ptr<std::function<void()>> weak = m_changed;
    m_draft = std::make_unique<UgcMediaDraft>([caps] { return caps; },
                                              [weak] {
                                                  if (auto fn = weak.lock(); fn && *fn) (*fn)();
                                              },
                                              std::move(deps));
}

// The callback is emptied before dispose, so a change reported during disposal no longer reaches
// the host.
UgcComposeMediaDraft::~UgcComposeMediaDraft() {
    *m_changed = {};
    m_draft->dispose();
}

UgcComposeMediaState UgcComposeMediaDraft::state() const {
    UgcComposeMediaState s;
    s.offered = m_draft->caps().hasMedia();
    s.uploading = m_draft->busy();
    s.failed = m_draft->failed();
    s.count = int(m_draft->items().get().size());
    return s;
}

QList<UgcMedia> UgcComposeMediaDraft::toMedia() const {
    return m_draft->toMedia();
}

QWidget* UgcComposeMediaDraft::tile(int index, bool enabled, QWidget* parent) {
    const auto& items = m_draft->items().get();
    // An index outside the list gives null; the composer's strip skips such a tile.
    if (index < 0 || index >= items.size()) return nullptr;
    return new UgcMediaTile(items.at(index), index, *m_draft, enabled, parent);
}

QWidget* UgcComposeMediaDraft::picker(bool enabled, const QString& keyPrefix, bool ownTiles, QWidget* parent) {
    UgcMediaPickerArgs args;
    args.enabled = enabled;
    args.keyPrefix = keyPrefix;
    args.showTiles = ownTiles;
    return new UgcMediaPicker(*m_draft, args, parent);
}

void UgcComposeMediaDraft::setOnChanged(std::function<void()> onChanged) {
    *m_changed = std::move(onChanged);
}

UgcComposeMediaFactory UgcComposeMediaDraft::factory(UgcMediaDraftDeps deps) {
    // deps is copied for each media object, so one factory can be called repeatedly.
    return [deps](const UgcCaps& caps, std::function<void()> changed) -> std::unique_ptr<UgcComposeMedia> {
        return std::make_unique<UgcComposeMediaDraft>(caps, std::move(changed), deps);
    };
}

}  // namespace zk
