/*
 * Builds the sound bank from the bank file and plays its events. Load groups each listed sample
 * under its event name, creating the subset the first time that name appears and keeping file
 * order. Play picks one sample of an event at random and starts it through the back end.
 */
#include "audio/audio_set.h"

#include "audio/audio_data_files.h"
#include "audio/base_audio.h"
#include "foundation/crt_rand.h"
#include "foundation/log.h"
#include "foundation/vfs.h"
#include "ui/ui_manager.h"

namespace audio {
namespace {

// The loading bar advances once per sample while the application loads its data.
void NotifyLoadingProgress() {
  ui::UIManager& ui = ui::GetUIMan();
  if (ui.m_pLoadCallback) ui.m_pLoadCallback(ui.m_pLoadCallbackData);
}

}  // namespace

bool AudioSet::Load(const std::string& file) {
  std::vector<SoundBankItem> items;
  if (!ReadSoundBankFile(file, items)) {
    LOG_ERROR << "Unable to load audio-set " << file << "!";
    return false;
  }
  for (const SoundBankItem& item : items) {
    AudioSubset* subset = Find(item.name);
    if (!subset) {
      subset = new AudioSubset;
      subset->name = item.name;
      Add(item.name, subset);
    }
    AudioSampleEntry entry;
    entry.fileName = item.fileName;
    entry.baseName = vfs::GetBaseName(item.fileName);
    // A sample that fails to load is still kept, with id 0, and counted. Play can pick it and then
    // returns kNoEvent.
    entry.sampleId = m_pAudio->LoadSample(item.fileName, false);
    entry.size = m_pAudio->GetSampleInfo(entry.sampleId);
    // Example: a bias of 0.05 becomes 0.1, and 1.4 becomes 1.0.
    entry.bias = item.bias < 0.1f ? 0.1f : (item.bias > 1.0f ? 1.0f : item.bias);
    subset->samples.push_back(entry);
    ++m_sampleCount;
    m_totalSize += entry.size;
    NotifyLoadingProgress();
  }
  LOG_WARNING << "Audio files " << m_sampleCount << "(" << m_totalSize / 1024 << "kb)";
  return true;
}

int64_t AudioSet::Play(const std::string& name) {
  AudioSubset* subset = Find(name);
  if (!subset || subset->samples.empty()) return kNoEvent;
  size_t index = static_cast<size_t>(CrtRand()) % subset->samples.size();
  const AudioSampleEntry& entry = subset->samples[index];
  if (entry.sampleId == 0) return kNoEvent;
  uint32_t channel = m_pAudio->PlaySample(entry.sampleId, entry.bias);
  subset->lastChannel = channel;
  return channel;
}

}  // namespace audio
