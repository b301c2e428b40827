#pragma once
// The sound library the engine talks to: samples, sample channels, one music stream
// (tracker modules) and channel attributes, mixed by SDL2_mixer on its own thread.
// Handles are 32-bit values, 0 means none. Without a working device every call is safe
// and does nothing (results 0 / false). Main thread only; nothing calls back: the end of
// a sound is found by polling ChannelIsActive.
#include <cstddef>
#include <cstdint>

namespace sound {

using Handle = uint32_t;

// Sample and music flags.
enum Flags : uint32_t {
  kSampleLoop = 0x4,      // channels of the sample loop until stopped
  kSampleMono = 0x2,      // hint only: data is decoded as it is
  kMusicRamps = 0x200,    // accepted, the mixer ramps on its own
  kMusicPrescan = 0x20000,  // accepted
};

// Results of ChannelIsActive.
enum Activity : int32_t {
  kStopped = 0,
  kPlaying = 1,
  kPaused = 3,  // playing, but the output is paused
};

// Error codes kept for ErrorGetCode.
enum Error : int32_t {
  kOk = 0,
  kErrorMemory = 1,
  kErrorHandle = 5,
  kErrorFormat = 6,  // data that no decoder accepts
  kErrorNotInit = 8,
  kErrorAlready = 14,
  kErrorNoChannel = 18,
  kErrorParameter = 20,
  kErrorDevice = 23,  // no audio device or it failed to open
  kErrorUnknown = -1,
};

struct SampleInfo {
  uint32_t frequency = 0;  // of the mixed data
  uint32_t channels = 0;
  uint32_t length = 0;     // bytes of mixed data
  uint32_t maxPlaybacks = 0;
  uint32_t flags = 0;
};

// Opens the default output device at freq Hz (16-bit stereo). device is kept for the
// interface's sake; any value above 0 opens the default device.
bool Init(int32_t device, uint32_t freq);
// Stops everything, frees every sample and music, closes the device.
bool Free();
bool IsInitialized();
// Resumes / pauses all output.
bool Start();
bool Pause();

// Sample from a file image in memory (ogg, mp3, wav; offset into the data, then length bytes).
Handle SampleLoad(const void* data, size_t offset, size_t length, uint32_t maxPlaybacks, uint32_t flags);
// A sample made by the program: returns a buffer of length bytes of 16-bit PCM to fill,
// then SampleCreateDone turns it into a sample (null / 0 on failure).
void* SampleCreate(uint32_t length, uint32_t freq, uint32_t channels, uint32_t maxPlaybacks, uint32_t flags);
Handle SampleCreateDone();
bool SampleFree(Handle sample);
bool SampleGetInfo(Handle sample, SampleInfo* info);
// A channel of the sample: a stopped one of its own is reused (under a new handle), else a
// new one up to the sample's maximum. onlyNew refuses the reuse. 0 when none is left.
Handle SampleGetChannel(Handle sample, bool onlyNew);
// Stops every channel of the sample.
bool SampleStop(Handle sample);

// Tracker module (mod, xm, s3m, it...) from memory.
Handle MusicLoad(const void* data, size_t offset, size_t length, uint32_t flags, uint32_t freq);
bool MusicFree(Handle music);

// Sample channels and musics.
bool ChannelPlay(Handle channel, bool restart);
bool ChannelStop(Handle channel);
Activity ChannelIsActive(Handle channel);
// freq -1 keeps the frequency (other values are ignored), volume 0..100 (-1 keeps it),
// pan -100..100 (-101 keeps it).
bool ChannelSetAttributes(Handle channel, int32_t freq, int32_t volume, int32_t pan);
bool ChannelGetAttributes(Handle channel, int32_t* volume, int32_t* pan);

// The error of the last call.
int32_t ErrorGetCode();

}  // namespace sound
