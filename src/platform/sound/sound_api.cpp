// The sound library over SDL2_mixer. Samples are decoded whole into mixer chunks; a sample
// channel is a handle that borrows one mixer channel while it plays. Musics (tracker
// modules) stream through the mixer's single music slot.
#include "platform/sound/sound_api.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <unordered_map>
#include <vector>

#include "foundation/little_endian.h"

namespace sound {
namespace {

// One decoded sample. channels holds at most maxPlaybacks handles, one per playback slot. A slot's
// handle is replaced whenever SampleGetChannel reuses that slot.
struct SampleRec {
  Mix_Chunk* chunk = nullptr;
  uint32_t maxPlaybacks = 1;
  uint32_t flags = 0;
  std::vector<Handle> channels;  // current handle of each playback slot
};

// A sample channel handle. mix stays -1 until the first play. volume and pan are stored here so
// they can be applied when a play starts, even if the channel is not playing when they are set.
struct ChannelRec {
  Handle sample = 0;
  int mix = -1;  // mixer channel while it plays
  int32_t volume = 100;
  int32_t pan = 0;
};

// volume is stored per music. It reaches the mixer's shared music volume only when this music is
// the current one.
struct MusicRec {
  Mix_Music* music = nullptr;
  std::vector<uint8_t> data;  // the mixer streams from it
  uint32_t flags = 0;
  int32_t volume = 100;
};

// Samples, channels and musics all draw their handles from the one counter next. ChannelPlay,
// ChannelStop and the attribute calls rely on this: they look a handle up in musics first, then in
// channels.
struct State {
  bool initialized = false;
  bool paused = false;
  Handle next = 1;
  int32_t error = kOk;
  std::unordered_map<Handle, SampleRec> samples;
  std::unordered_map<Handle, ChannelRec> channels;
  std::unordered_map<Handle, MusicRec> musics;
  std::vector<Handle> owner;  // per mixer channel: the sample channel that last played on it
  // The music that holds the mixer's single music slot, or 0. Stopping or freeing any other music
  // leaves the playing one alone.
  Handle currentMusic = 0;
  // Pending SampleCreate.
  std::vector<uint8_t> created;
  // Parameters of the pending SampleCreate. SampleCreateDone reads them back, and creating tells
  // it that a buffer is outstanding.
  uint32_t createdFreq = 0;
  uint32_t createdChannels = 0;
  uint32_t createdMax = 0;
  uint32_t createdFlags = 0;
  bool creating = false;
};

// Never destroyed: the back end may still free its sounds during static destruction.
State& S() {
  static State* s = new State;
  return *s;
}

// Records the code for ErrorGetCode and returns false. Callers that return a handle or pointer
// write "return Fail(code), 0" with the comma operator.
bool Fail(int32_t code) {
  S().error = code;
  return false;
}

// Every successful call ends here, so ErrorGetCode always reflects only the most recent call.
bool Ok() {
  S().error = kOk;
  return true;
}

// Skips 0 on wraparound, because 0 means no handle. After 0xFFFFFFFF is handed out, next wraps to
// 0 and is set to 1.
Handle NewHandle() {
  State& s = S();
  Handle h = s.next++;
  if (s.next == 0) s.next = 1;
  return h;
}

// Clamps the value to 0..100, then scales it to the mixer's range. With MIX_MAX_VOLUME at 128, a
// volume of 50 gives 64.
int ToMixVolume(int32_t volume) {
  if (volume < 0) volume = 0;
  if (volume > 100) volume = 100;
  return volume * MIX_MAX_VOLUME / 100;
}

// Only the side opposite the pan is attenuated. For example, pan 40 gives left 255*60/100 = 153
// and right 255, and pan -100 gives right 0.
void ApplyPan(int mix, int32_t pan) {
  if (pan < -100) pan = -100;
  if (pan > 100) pan = 100;
  Uint8 left = 255, right = 255;
  if (pan > 0) left = static_cast<Uint8>(255 * (100 - pan) / 100);
  if (pan < 0) right = static_cast<Uint8>(255 * (100 + pan) / 100);
  Mix_SetPanning(mix, left, right);
}

// The recorded mixer channel must be in range, and owner must still name this handle. A later play
// on that mixer channel by another handle takes ownership away.
bool OwnsMix(Handle h, const ChannelRec& c) {
  const State& s = S();
  return c.mix >= 0 && static_cast<size_t>(c.mix) < s.owner.size() && s.owner[c.mix] == h;
}

// Ownership alone is not enough. A finished play leaves owner unchanged, so the mixer must also
// report the channel as playing.
bool ChannelRunning(Handle h, const ChannelRec& c) { return OwnsMix(h, c) && Mix_Playing(c.mix) != 0; }

// Mix_AllocateChannels(-1) only queries the pool size. owner grows to match, with 0 in the new
// entries, and it never shrinks.
void SyncOwners() {
  State& s = S();
  int n = Mix_AllocateChannels(-1);
  if (n > 0 && static_cast<size_t>(n) > s.owner.size()) s.owner.resize(n, 0);
}

// Plays the chunk on the given mixer channel (or any free one, growing the pool).
int PlayChunk(int mix, Mix_Chunk* chunk, bool loop) {
  // The loop count -1 repeats forever and 0 plays once. Only a request for any free channel (mix
  // -1) is retried, after the pool grows by 16. A specific mixer channel gets one attempt.
  int got = Mix_PlayChannel(mix, chunk, loop ? -1 : 0);
  if (got < 0 && mix < 0) {
    int n = Mix_AllocateChannels(-1);
    Mix_AllocateChannels(n + 16);
    SyncOwners();
    got = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  }
  return got;
}

// Halts only the handles that still own a playing mixer channel. A mixer channel now used by
// another handle keeps playing.
void HaltSampleChannels(const SampleRec& rec) {
  State& s = S();
  for (Handle h : rec.channels) {
    auto it = s.channels.find(h);
    if (it != s.channels.end() && ChannelRunning(h, it->second)) Mix_HaltChannel(it->second.mix);
  }
}

// The size must fit in an int for SDL_RWFromConstMem. Passing 1 makes the mixer close the RWops
// itself. The returned chunk holds its own converted copy of the audio.
Mix_Chunk* DecodeChunk(const void* bytes, size_t size) {
  if (!bytes || size == 0 || size > 0x7fffffff) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  if (!rw) return nullptr;
  return Mix_LoadWAV_RW(rw, 1);
}

}  // namespace

// A second Init fails with kErrorAlready. device 0 or freq 0 is rejected before SDL is touched. A
// failed open undoes Mix_Init and the audio subsystem, so Init can be tried again.
bool Init(int32_t device, uint32_t freq) {
  State& s = S();
  if (s.initialized) return Fail(kErrorAlready);
  if (device == 0 || freq == 0) return Fail(kErrorDevice);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail(kErrorDevice);
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_MOD);
  if (Mix_OpenAudioDevice(static_cast<int>(freq), AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Fail(kErrorDevice);
  }
  // The pool starts at 32 mixer channels. SyncOwners then covers the case where the mixer reports
  // more than that.
  Mix_AllocateChannels(32);
  s.owner.assign(32, 0);
  SyncOwners();
  s.initialized = true;
  s.paused = false;
  return Ok();
}

// Channels and music are halted before their chunks and musics are freed. next is not reset, so
// handles issued after a later Init differ from the old ones.
bool Free() {
  State& s = S();
  if (!s.initialized) return Fail(kErrorNotInit);
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& kv : s.samples) Mix_FreeChunk(kv.second.chunk);
  for (auto& kv : s.musics) Mix_FreeMusic(kv.second.music);
  s.samples.clear();
  s.channels.clear();
  s.musics.clear();
  s.owner.clear();
  s.currentMusic = 0;
  s.created.clear();
  s.creating = false;
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.initialized = false;
  s.paused = false;
  return Ok();
}

bool IsInitialized() { return S().initialized; }

// Start and Pause act only on a change of the paused flag, so repeated calls do nothing.
// ChannelPlay also reads that flag and pauses any play started while output is paused.
bool Start() {
  State& s = S();
  if (!s.initialized) return Fail(kErrorNotInit);
  if (s.paused) {
    Mix_Resume(-1);
    Mix_ResumeMusic();
    s.paused = false;
  }
  return Ok();
}

bool Pause() {
  State& s = S();
  if (!s.initialized) return Fail(kErrorNotInit);
  if (!s.paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
    s.paused = true;
  }
  return Ok();
}

// The data is decoded at once. A handle is taken only after decoding succeeds, so a failed load
// uses no handle.
Handle SampleLoad(const void* data, size_t offset, size_t length, uint32_t maxPlaybacks, uint32_t flags) {
  State& s = S();
  if (!s.initialized) return Fail(kErrorNotInit), 0;
  if (!data || length == 0 || maxPlaybacks == 0) return Fail(kErrorParameter), 0;
  Mix_Chunk* chunk = DecodeChunk(static_cast<const uint8_t*>(data) + offset, length);
  if (!chunk) return Fail(kErrorFormat), 0;
  Handle h = NewHandle();
  SampleRec& rec = s.samples[h];
  rec.chunk = chunk;
  rec.maxPlaybacks = maxPlaybacks;
  rec.flags = flags;
  Ok();
  return h;
}

// length counts PCM bytes. 44 bytes in front are kept for the header that SampleCreateDone writes,
// and the caller fills from the returned pointer. The length limit keeps 44 + length within an int
// for DecodeChunk. Calling again before SampleCreateDone replaces the pending buffer.
void* SampleCreate(uint32_t length, uint32_t freq, uint32_t channels, uint32_t maxPlaybacks, uint32_t flags) {
  State& s = S();
  if (!s.initialized) return Fail(kErrorNotInit), nullptr;
  if (length == 0 || length > 0x7fffff00u || freq == 0 || channels == 0 || channels > 2 ||
      maxPlaybacks == 0)
    return Fail(kErrorParameter), nullptr;
  s.created.assign(44 + static_cast<size_t>(length), 0);
  s.createdFreq = freq;
  s.createdChannels = channels;
  s.createdMax = maxPlaybacks;
  s.createdFlags = flags;
  s.creating = true;
  Ok();
  return s.created.data() + 44;
}

Handle SampleCreateDone() {
  State& s = S();
  if (!s.initialized) return Fail(kErrorNotInit), 0;
  if (!s.creating) return Fail(kErrorParameter), 0;
  s.creating = false;
  // A RIFF header in front of the 16-bit PCM lets the mixer convert it to its own format.
  uint8_t* p = s.created.data();
  // For stereo at 22050 Hz, blockAlign is 4 and the byte rate at offset 28 is 88200.
  uint32_t dataBytes = static_cast<uint32_t>(s.created.size() - 44);
  uint16_t blockAlign = static_cast<uint16_t>(s.createdChannels * 2);
  std::memcpy(p, "RIFF", 4);
  // The RIFF size counts everything after its first 8 bytes: the 36 header bytes that follow, plus
  // the data.
  util::PutLE32(p + 4, 36 + dataBytes);
  std::memcpy(p + 8, "WAVEfmt ", 8);
  util::PutLE32(p + 16, 16);
  // Format tag 1 marks plain PCM. The 16 written at offset 16 is the fmt chunk's size, and the 16
  // at offset 34 is bits per sample.
  util::PutLE16(p + 20, 1);
  util::PutLE16(p + 22, static_cast<uint16_t>(s.createdChannels));
  util::PutLE32(p + 24, s.createdFreq);
  util::PutLE32(p + 28, s.createdFreq * blockAlign);
  util::PutLE16(p + 32, blockAlign);
  util::PutLE16(p + 34, 16);
  std::memcpy(p + 36, "data", 4);
  util::PutLE32(p + 40, dataBytes);
  Mix_Chunk* chunk = DecodeChunk(p, s.created.size());
  // Swapping with an empty vector returns the memory, which clear would keep. The chunk no longer
  // needs these bytes.
  std::vector<uint8_t>().swap(s.created);
  if (!chunk) return Fail(kErrorFormat), 0;
  Handle h = NewHandle();
  SampleRec& rec = s.samples[h];
  rec.chunk = chunk;
  rec.maxPlaybacks = s.createdMax;
  rec.flags = s.createdFlags;
  Ok();
  return h;
}

// The sample's channel handles are halted and erased too, so later calls with them fail with
// kErrorHandle.
bool SampleFree(Handle sample) {
  State& s = S();
  if (!s.initialized) return Fail(kErrorNotInit);
  auto it = s.samples.find(sample);
  if (it == s.samples.end()) return Fail(kErrorHandle);
  HaltSampleChannels(it->second);
  for (Handle h : it->second.channels) s.channels.erase(h);
  Mix_FreeChunk(it->second.chunk);
  s.samples.erase(it);
  return Ok();
}

// frequency and channels describe the mixer's output format, because chunks are converted when
// decoded. length is the converted byte count. A null info also reports kErrorHandle.
bool SampleGetInfo(Handle sample, SampleInfo* info) {
  State& s = S();
  if (!s.initialized) return Fail(kErrorNotInit);
  auto it = s.samples.find(sample);
  if (it == s.samples.end() || !info) return Fail(kErrorHandle);
  int freq = 0, chans = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &chans);
  info->frequency = static_cast<uint32_t>(freq);
  info->channels = static_cast<uint32_t>(chans);
  info->length = it->second.chunk->alen;
  info->maxPlaybacks = it->second.maxPlaybacks;
  info->flags = it->second.flags;
  return Ok();
}

// Slots are tried first, and any slot whose channel is not running is recycled. A new slot is
// added only when every slot is running. For example, with maxPlaybacks 2 and both slots playing,
// the result is kErrorNoChannel.
Handle SampleGetChannel(Handle sample, bool onlyNew) {
  State& s = S();
  if (!s.initialized) return Fail(kErrorNotInit), 0;
  auto it = s.samples.find(sample);
  if (it == s.samples.end()) return Fail(kErrorHandle), 0;
  SampleRec& rec = it->second;
  // Every play gets a fresh handle, so an old handle never reports a later play.
  for (Handle& slot : rec.channels) {
    auto c = s.channels.find(slot);
    if (c != s.channels.end() && ChannelRunning(slot, c->second)) continue;
    // Dropping the old handle makes later calls with it fail with kErrorHandle.
    s.channels.erase(slot);
    slot = NewHandle();
    s.channels[slot].sample = sample;
    Ok();
    return slot;
  }
  if (rec.channels.size() >= rec.maxPlaybacks) return Fail(kErrorNoChannel), 0;
  Handle h = NewHandle();
  rec.channels.push_back(h);
  s.channels[h].sample = sample;
  Ok();
  return h;
}

bool SampleStop(Handle sample) {
  State& s = S();
  if (!s.initialized) return Fail(kErrorNotInit);
  auto it = s.samples.find(sample);
  if (it == s.samples.end()) return Fail(kErrorHandle);
  HaltSampleChannels(it->second);
  return Ok();
}

// The image is copied into rec.data before the RWops is opened over it. Of flags, only kSampleLoop
// is read later, by ChannelPlay.
Handle MusicLoad(const void* data, size_t offset, size_t length, uint32_t flags, uint32_t freq) {
  State& s = S();
  if (!s.initialized) return Fail(kErrorNotInit), 0;
  if (!data || length == 0 || length > 0x7fffffff) return Fail(kErrorParameter), 0;
  MusicRec rec;
  const uint8_t* p = static_cast<const uint8_t*>(data) + offset;
  rec.data.assign(p, p + length);
  SDL_RWops* rw = SDL_RWFromConstMem(rec.data.data(), static_cast<int>(rec.data.size()));
  if (!rw) return Fail(kErrorMemory), 0;
  rec.music = Mix_LoadMUS_RW(rw, 1);
  if (!rec.music) return Fail(kErrorFormat), 0;
  rec.flags = flags;
  Handle h = NewHandle();
  s.musics.emplace(h, std::move(rec));  // the vector's buffer moves with it
  Ok();
  return h;
}

// The music slot is halted only if this music is the one in it.
bool MusicFree(Handle music) {
  State& s = S();
  if (!s.initialized) return Fail(kErrorNotInit);
  auto it = s.musics.find(music);
  if (it == s.musics.end()) return Fail(kErrorHandle);
  if (s.currentMusic == music) {
    Mix_HaltMusic();
    s.currentMusic = 0;
  }
  Mix_FreeMusic(it->second.music);
  s.musics.erase(it);
  return Ok();
}

// Musics are matched first. A current music that is still playing is left alone unless restart is
// set. The loop count -1 repeats forever and 1 plays once. The stored volume is applied after the
// play, because the music volume is shared.
bool ChannelPlay(Handle channel, bool restart) {
  State& s = S();
  if (!s.initialized) return Fail(kErrorNotInit);
  auto m = s.musics.find(channel);
  if (m != s.musics.end()) {
    if (!restart && s.currentMusic == channel && Mix_PlayingMusic()) return Ok();
    bool loop = (m->second.flags & kSampleLoop) != 0;
    if (Mix_PlayMusic(m->second.music, loop ? -1 : 1) != 0) return Fail(kErrorUnknown);
    s.currentMusic = channel;
    Mix_VolumeMusic(ToMixVolume(m->second.volume));
    if (s.paused) Mix_PauseMusic();
    return Ok();
  }
  auto c = s.channels.find(channel);
  if (c == s.channels.end()) return Fail(kErrorHandle);
  ChannelRec& rec = c->second;
  auto smp = s.samples.find(rec.sample);
  if (smp == s.samples.end()) return Fail(kErrorHandle);
  int mix = -1;
  // A running channel is left alone without restart. With restart, it is halted and played again
  // on the same mixer channel.
  if (ChannelRunning(channel, rec)) {
    if (!restart) return Ok();
    mix = rec.mix;
    Mix_HaltChannel(mix);
  }
  bool loop = (smp->second.flags & kSampleLoop) != 0;
  int got = PlayChunk(mix, smp->second.chunk, loop);
  if (got < 0) return Fail(kErrorNoChannel);
  // PlayChunk may have grown the pool, so owner is resized before it is indexed.
  SyncOwners();
  rec.mix = got;
  // Claiming the mixer channel makes OwnsMix false for the handle that played there before.
  s.owner[got] = channel;
  Mix_Volume(got, ToMixVolume(rec.volume));
  ApplyPan(got, rec.pan);
  if (s.paused) Mix_Pause(got);
  return Ok();
}

// Stopping a music that is not current succeeds and does nothing. A stopped sample channel keeps
// its handle and attributes, ready for ChannelPlay.
bool ChannelStop(Handle channel) {
  State& s = S();
  if (!s.initialized) return Fail(kErrorNotInit);
  if (s.musics.count(channel)) {
    if (s.currentMusic == channel) {
      Mix_HaltMusic();
      s.currentMusic = 0;
    }
    return Ok();
  }
  auto c = s.channels.find(channel);
  if (c == s.channels.end()) return Fail(kErrorHandle);
  if (ChannelRunning(channel, c->second)) Mix_HaltChannel(c->second.mix);
  return Ok();
}

// kPaused means playing while all output is paused. A stopped sound reports kStopped even when
// output is paused.
Activity ChannelIsActive(Handle channel) {
  State& s = S();
  if (!s.initialized) return Fail(kErrorNotInit), kStopped;
  bool running = false;
  if (s.musics.count(channel)) {
    running = s.currentMusic == channel && Mix_PlayingMusic();
  } else {
    auto c = s.channels.find(channel);
    if (c == s.channels.end()) return Fail(kErrorHandle), kStopped;
    running = ChannelRunning(channel, c->second);
  }
  Ok();
  if (!running) return kStopped;
  return s.paused ? kPaused : kPlaying;
}

bool ChannelSetAttributes(Handle channel, int32_t freq, int32_t volume, int32_t pan) {
  State& s = S();
  if (!s.initialized) return Fail(kErrorNotInit);
  // volume -1 and pan -101 pass this check and mean "keep the current value". Musics store only a
  // volume.
  if (volume > 100 || volume < -1 || pan > 100 || pan < -101) return Fail(kErrorParameter);
  auto m = s.musics.find(channel);
  if (m != s.musics.end()) {
    if (volume >= 0) {
      m->second.volume = volume;
      if (s.currentMusic == channel) Mix_VolumeMusic(ToMixVolume(volume));
    }
    return Ok();
  }
  auto c = s.channels.find(channel);
  if (c == s.channels.end()) return Fail(kErrorHandle);
  ChannelRec& rec = c->second;
  if (volume >= 0) rec.volume = volume;
  if (pan >= -100) rec.pan = pan;
  // The stored values reach the mixer now only while this handle owns its mixer channel. Pan is
  // sent only while it is playing. Otherwise ChannelPlay applies both at the next play.
  if (OwnsMix(channel, rec)) {
    Mix_Volume(rec.mix, ToMixVolume(rec.volume));
    if (pan >= -100 && Mix_Playing(rec.mix)) ApplyPan(rec.mix, rec.pan);
  }
  return Ok();
}

// Musics report pan 0. A null out-pointer is skipped.
bool ChannelGetAttributes(Handle channel, int32_t* volume, int32_t* pan) {
  State& s = S();
  if (!s.initialized) return Fail(kErrorNotInit);
  auto m = s.musics.find(channel);
  if (m != s.musics.end()) {
    if (volume) *volume = m->second.volume;
    if (pan) *pan = 0;
    return Ok();
  }
  auto c = s.channels.find(channel);
  if (c == s.channels.end()) return Fail(kErrorHandle);
  if (volume) *volume = c->second.volume;
  if (pan) *pan = c->second.pan;
  return Ok();
}

int32_t ErrorGetCode() { return S().error; }

}  // namespace sound
