// The kit's globals, the player and the timelines of a movie root.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>

#include "platform/flash/gameswf.h"
#include "platform/flash/swf_mesh.h"
#include "platform/flash/swf_reader.h"

namespace gameswf {

namespace {

// These globals are shared by every MovieRoot and are set only through the setters below.
FileOpener g_opener = nullptr;
FsCommandHandler g_fscommand = nullptr;
LogHandler g_log = nullptr;
render_handler* g_render = nullptr;
sound_handler* g_sound = nullptr;

// Frames played by one advance at most; the rest of a long pause is dropped.
constexpr int kMaxStepsPerAdvance = 8;
// Action lists run per step at most (frame actions that jump back and forth end here).
constexpr size_t kMaxActionRuns = 256;
// Clips inside clips, and characters alive at once: movies that place themselves stop here.
constexpr int32_t kMaxNesting = 16;
constexpr int32_t kMaxInstances = 20000;

// The message is cut to 1023 characters and dropped when no log handler is set.
void LogV(bool error, const char* format, va_list args) {
  if (!g_log) return;
  char buffer[1024];
  std::vsnprintf(buffer, sizeof(buffer), format, args);
  g_log(error, buffer);
}

}  // namespace

// The handlers are stored as plain pointers and are never deleted here.
void register_file_opener_callback(FileOpener opener) { g_opener = opener; }
void register_fscommand_callback(FsCommandHandler handler) { g_fscommand = handler; }
void register_log_callback(LogHandler handler) { g_log = handler; }
void set_render_handler(render_handler* handler) { g_render = handler; }
void set_sound_handler(sound_handler* handler) { g_sound = handler; }
render_handler* get_render_handler() { return g_render; }
sound_handler* get_sound_handler() { return g_sound; }

void log_msg(const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogV(false, format, args);
  va_end(args);
}

void log_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogV(true, format, args);
  va_end(args);
}

// Reads in 64 KiB chunks until a short read. If the total would pass limit, it returns false with
// the earlier chunks left in out. For example, 100,000 bytes arrive as one full chunk plus 34,464.
bool File::ReadAll(std::vector<uint8_t>& out, size_t limit) {
  out.clear();
  if (!m_fp) return false;
  uint8_t chunk[65536];
  for (;;) {
    size_t n = std::fread(chunk, 1, sizeof(chunk), m_fp);
    if (out.size() + n > limit) return false;
    out.insert(out.end(), chunk, chunk + n);
    // A short read means end of file or an error; ferror tells the two apart. A file that ends
    // exactly on a chunk boundary ends on the next read, which returns 0.
    if (n < sizeof(chunk)) return !std::ferror(m_fp);
  }
}

// ---------------------------------------------------------------- player

std::shared_ptr<MovieRoot> Player::load_file(const char* path) {
  // Without a path or a registered opener there is no way to open the file.
  if (!path || !g_opener) {
    log_error("No file opener for movie files\n");
    return nullptr;
  }
  std::unique_ptr<File> file(g_opener(path));
  if (!file || !file->IsOpen()) {
    log_error("Unable to open movie file %s\n", path);
    return nullptr;
  }
  std::vector<uint8_t> bytes;
  if (!file->ReadAll(bytes, kMaxFileBytes)) {
    log_error("Unable to read movie file %s\n", path);
    return nullptr;
  }
  // The path doubles as the movie name in log messages.
  return load_memory(bytes.data(), bytes.size(), path);
}

std::shared_ptr<MovieRoot> Player::load_memory(const uint8_t* data, size_t size, const char* name) {
  std::string why;
  // On failure ReadMovie fills why with the reason.
  std::shared_ptr<MovieDef> def = ReadMovie(data, size, &why);
  if (!def) {
    log_error("Unable to read movie %s: %s\n", name ? name : "", why.c_str());
    return nullptr;
  }
  return std::make_shared<MovieRoot>(std::move(def));
}

// ---------------------------------------------------------------- movie root

MovieRoot::MovieRoot(std::shared_ptr<const MovieDef> def) : m_def(std::move(def)), m_root(std::make_shared<Instance>()) {
  // The root instance points into m_def, which this MovieRoot keeps alive through its shared
  // pointer.
  m_root->timeline = &m_def->root;
  m_root->playing = true;
  // Sounds are created before frame 0 runs, so that frame's sound starts can find their handles.
  CreateSounds();
  // Frame 0 is placed and its actions are queued and run at once, so a stop on the first frame
  // holds before the first advance.
  ExecuteFrame(*m_root, 0, true, nullptr);
  RunActions();
}

MovieRoot::~MovieRoot() {
  // Textures are freed only through the same render handler that created them; if the handler was
  // replaced, those handles are left alone. Sounds follow the same rule.
  if (m_textureOwner && m_textureOwner == g_render) {
    for (auto& [key, tex] : m_textures) g_render->delete_texture(tex);
    for (auto& [key, baked] : m_baked) g_render->delete_texture(baked.texture);
  }
  if (m_soundOwner && m_soundOwner == g_sound)
    for (auto& [id, handle] : m_sounds) g_sound->delete_sound(handle);
}

void MovieRoot::CreateSounds() {
  if (!g_sound) return;
  // Records which handler owns the handles, for the destructor's check.
  m_soundOwner = g_sound;
  for (const auto& [id, c] : m_def->characters) {
    if (c.kind != Character::kSound) continue;
    const SoundDef& s = *c.sound;
    const int channels = s.stereo ? 2 : 1;
    int handle = -1;
    if (s.format == 0 || s.format == 3) {
      // Raw samples become 16-bit samples at 44100 Hz.
      const size_t bytesPerFrame = size_t(channels) * (s.sixteenBit ? 2 : 1);
      // Nearest-sample resampling: 22050 Hz mono 8-bit with 1000 bytes gives 1000 frames and 2000
      // output frames, and output frame f reads source frame f/2. Empty data gives zero frames and
      // the loop does not run.
      const size_t frames = s.data.size() / bytesPerFrame;
      const size_t outFrames = frames * 44100 / s.rate;
      std::vector<int16_t> pcm(outFrames * channels);
      for (size_t f = 0; f < outFrames; ++f) {
        size_t src = std::min(frames - 1, f * s.rate / 44100);
        for (int ch = 0; ch < channels; ++ch) {
          const uint8_t* p = s.data.data() + src * bytesPerFrame + ch * (s.sixteenBit ? 2 : 1);
          // 16-bit samples are read little-endian; 8-bit samples are unsigned around 128 and are
          // shifted up to 16-bit.
          pcm[f * channels + ch] = s.sixteenBit ? static_cast<int16_t>(p[0] | (p[1] << 8))
                                                : static_cast<int16_t>((int(p[0]) - 128) << 8);
        }
      }
      // The size is given in bytes, so the sample count is doubled.
      handle = g_sound->create_sound(pcm.data(), static_cast<int>(pcm.size() * 2), static_cast<int>(outFrames),
                                     sound_handler::FORMAT_NATIVE16, 44100, s.stereo);
    } else if (s.format == 2 && s.data.size() > 2) {
      // The first two bytes are skipped before the MP3 frames are passed on.
      std::vector<uint8_t> mp3(s.data.begin() + 2, s.data.end());  // after the seek samples
      handle = g_sound->create_sound(mp3.data(), static_cast<int>(mp3.size()), static_cast<int>(s.sampleCount),
                                     sound_handler::FORMAT_MP3, static_cast<int>(s.rate), s.stereo);
    } else {
      std::vector<uint8_t> copy = s.data;
      // Any other format is passed through with its stored format number, rate and sample count.
      handle = g_sound->create_sound(copy.data(), static_cast<int>(copy.size()), static_cast<int>(s.sampleCount),
                                     static_cast<sound_handler::format_type>(s.format), static_cast<int>(s.rate), s.stereo);
    }
    m_sounds[id] = handle;
  }
}

// Only stored here; nothing in this file reads these values.
void MovieRoot::notify_mouse_state(int32_t x, int32_t y, int32_t buttons) {
  m_mouseX = x;
  m_mouseY = y;
  m_mouseButtons = buttons;
}

void MovieRoot::advance(float seconds) {
  // The negated comparison also rejects NaN as well as zero and negative times.
  if (!(seconds > 0.0f)) return;
  if (g_sound) g_sound->advance(seconds);
  // frameRate is never zero, because the reader replaces a non-positive rate with 12.
  const float period = 1.0f / m_def->frameRate;
  m_time += seconds;
  int steps = 0;
  // Fixed steps: at 12 fps (period ≈ 0.0833 s), advancing 0.2 s runs 2 steps and keeps ≈ 0.0333 s
  // for the next call.
  while (m_time >= period && steps < kMaxStepsPerAdvance) {
    m_time -= period;
    // m_step is raised before stepping, so clips placed during this step get bornStep equal to
    // m_step and Step skips them.
    ++m_step;
    Step(*m_root);
    RunActions();
    ++steps;
  }
  // After a long pause the backlog is cut: at 30 fps, a 2 s advance runs 8 frames and keeps at
  // most one period.
  if (steps == kMaxStepsPerAdvance) m_time = std::min(m_time, period);
}

void MovieRoot::goto_frame(uint32_t frame) {
  // Goto clamps the frame to the timeline.
  Goto(*m_root, frame);
  RunActions();
}

bool MovieRoot::goto_label(const std::string& label) {
  // Only labels of the root timeline are searched.
  auto it = m_def->root.labels.find(label);
  if (it == m_def->root.labels.end()) return false;
  goto_frame(it->second);
  return true;
}

void MovieRoot::set_display_viewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  m_viewX = x;
  m_viewY = y;
  m_viewW = width;
  m_viewH = height;
}

void MovieRoot::Step(Instance& clip) {
  if (clip.timeline && clip.playing) {
    const uint32_t count = clip.FrameCount();
    // Non-root clips loop to frame 0 through Goto, which rebuilds their children. The root stays
    // on its last frame, and single-frame clips are not rebuilt.
    if (clip.frame + 1 < count) {
      ++clip.frame;
      ExecuteFrame(clip, clip.frame, true, nullptr);
    } else if (&clip != m_root.get() && count > 1) {
      Goto(clip, 0);
    }
  }
  // Children step after their parent; clips placed during this step show their first frame.
  std::vector<std::shared_ptr<Instance>> children;
  for (auto& [depth, child] : clip.children)
    if (child->timeline && child->bornStep != m_step) children.push_back(child);
  for (auto& child : children) Step(*child);
}

void MovieRoot::ExecuteFrame(Instance& clip, uint32_t frame, bool withActions,
                             std::map<uint16_t, std::shared_ptr<Instance>>* reuse) {
  // A clip without a timeline, or a frame past its end, does nothing.
  if (!clip.timeline || frame >= clip.timeline->frames.size()) return;
  const FrameDef& f = clip.timeline->frames[frame];
  for (const ControlTag& t : f.tags) {
    if (t.kind == ControlTag::kRemove)
      clip.children.erase(t.place.depth);
    else
      Place(clip, t.place, reuse);
  }
  // Frames passed over by a forward jump are placed without their sounds or actions.
  if (!withActions) return;
  if (g_sound) {
    for (const SoundStart& s : f.sounds) {
      auto it = m_sounds.find(s.sound);
      if (it == m_sounds.end()) continue;
      if (s.stop)
        g_sound->stop_sound(it->second);
      else
        g_sound->play_sound(it->second, std::max<int>(1, s.loops));
    }
  }
  // Actions are only queued and hold a weak target. If the clip cannot be found, the target is
  // empty and RunActions skips the list.
  std::shared_ptr<Instance> self = FindShared(clip);
  for (const auto& list : f.actions) m_queue.push_back({self, &list});
}

std::shared_ptr<Instance> MovieRoot::FindShared(const Instance& clip) {
  if (&clip == m_root.get()) return m_root;
  // Depth-first search from the root; movies are small.
  std::vector<const Instance*> stack{m_root.get()};
  while (!stack.empty()) {
    const Instance* p = stack.back();
    stack.pop_back();
    for (auto& [depth, child] : p->children) {
      if (child.get() == &clip) return child;
      if (child->timeline) stack.push_back(child.get());
    }
  }
  return nullptr;
}

void MovieRoot::Place(Instance& clip, const PlaceCmd& cmd, std::map<uint16_t, std::shared_ptr<Instance>>* reuse) {
  auto existing = clip.children.find(cmd.depth);
  std::shared_ptr<Instance> inst;
  // A move onto an existing depth keeps that instance when no character is given or the character
  // is the same. A move naming a different character creates a new one. A move onto an empty depth
  // creates an instance only when it names a character.
  if (cmd.move) {
    if (existing == clip.children.end()) {
      if (!cmd.hasCharacter) return;
    } else if (!cmd.hasCharacter || existing->second->character == cmd.character) {
      inst = existing->second;
    }
  }
  if (!inst) {
    const Character* def = m_def->Find(cmd.character);
    // Sound characters are never placed.
    if (!def || def->kind == Character::kSound) return;
    // Going back in time keeps the clips that stay at their depth.
    if (reuse) {
      auto old = reuse->find(cmd.depth);
      if (old != reuse->end() && old->second->character == cmd.character) inst = old->second;
    }
    const bool created = !inst;
    if (created) {
      // Past the instance cap, or when a sprite would nest deeper than kMaxNesting, the placement
      // is dropped.
      if (m_liveInstances >= kMaxInstances || (def->kind == Character::kSprite && clip.level >= kMaxNesting)) return;
      inst = std::make_shared<Instance>();
      // m_liveInstances counts the instances created here and is checked against kMaxInstances.
      inst->liveCount = &m_liveInstances;
      ++m_liveInstances;
      inst->character = cmd.character;
      inst->def = def;
      // bornStep makes Step skip this clip during the step that created it.
      inst->bornStep = m_step;
      inst->level = clip.level + 1;
      if (def->kind == Character::kSprite) inst->timeline = def->sprite.get();
      if (cmd.move && existing != clip.children.end()) {  // a new character takes over the old placement
        inst->matrix = existing->second->matrix;
        inst->cxform = existing->second->cxform;
        inst->name = existing->second->name;
        inst->clipDepth = existing->second->clipDepth;
      }
    }
    inst->depth = cmd.depth;
    clip.children[cmd.depth] = inst;
    // A new sprite runs its first frame at once, nested inside this placement; its actions join
    // the queue.
    if (created && inst->timeline) ExecuteFrame(*inst, 0, true, nullptr);
  }
  // Fields given by the command override those inherited or kept.
  if (cmd.hasMatrix) inst->matrix = cmd.matrix;
  if (cmd.hasCxForm) inst->cxform = cmd.cxform;
  if (cmd.hasRatio) inst->ratio = cmd.ratio;
  if (cmd.hasName) inst->name = cmd.name;
  if (cmd.hasClipDepth) inst->clipDepth = cmd.clipDepth;
}

void MovieRoot::Goto(Instance& clip, uint32_t frame) {
  const uint32_t count = clip.FrameCount();
  if (count == 0) return;
  frame = std::min(frame, count - 1);
  if (frame == clip.frame) return;
  // Forward: each frame after the current one is replayed, and only the target frame runs sounds
  // and actions.
  if (frame > clip.frame) {
    for (uint32_t f = clip.frame + 1; f <= frame; ++f) ExecuteFrame(clip, f, f == frame, nullptr);
  } else {
    // Backward, frames 0 through the target are replayed onto an empty child map, using the old
    // children as the reuse pool; going from frame 5 to 2 replays 0, 1 and 2. Old children not
    // placed again are released when old goes out of scope.
    std::map<uint16_t, std::shared_ptr<Instance>> old;
    old.swap(clip.children);
    for (uint32_t f = 0; f <= frame; ++f) ExecuteFrame(clip, f, f == frame, &old);
  }
  clip.frame = frame;
}

void MovieRoot::RunActions() {
  size_t runs = 0;
  // Actions run in queue order and may queue more lists through jumps. After kMaxActionRuns lists,
  // whatever is left is discarded.
  while (!m_queue.empty() && runs < kMaxActionRuns) {
    Queued q = m_queue.front();
    m_queue.erase(m_queue.begin());
    ++runs;
    // Clips removed since their actions were queued are skipped.
    std::shared_ptr<Instance> target = q.target.lock();
    if (!target) continue;
    for (const Action& a : *q.actions) RunAction(*target, a);
  }
  m_queue.clear();
}

void MovieRoot::RunAction(Instance& clip, const Action& a) {
  switch (a.kind) {
    case Action::kStop: clip.playing = false; break;
    case Action::kPlay: clip.playing = true; break;
    case Action::kNextFrame:
      // Goto clamps the frame, so going past the last frame stays on the last one and only stops.
      Goto(clip, clip.frame + 1);
      clip.playing = false;
      break;
    case Action::kPrevFrame:
      // On frame 0 this only stops the clip.
      if (clip.frame > 0) Goto(clip, clip.frame - 1);
      clip.playing = false;
      break;
    case Action::kGotoFrame:
      Goto(clip, a.frame);
      clip.playing = false;
      break;
    case Action::kGotoLabel: {
      if (!clip.timeline) break;
      auto it = clip.timeline->labels.find(a.text);
      if (it != clip.timeline->labels.end()) {
        Goto(clip, it->second);
        // An unknown label leaves the clip playing.
        clip.playing = false;
      }
      break;
    }
    case Action::kGetUrl:
      // Only URLs starting with FSCommand:, in any case, are handled; "fscommand:quit" passes
      // "quit" as the command and the target as its argument.
      if (a.text.size() >= 10 && strncasecmp(a.text.c_str(), "FSCommand:", 10) == 0) {
        if (g_fscommand) g_fscommand(this, a.text.c_str() + 10, a.target.c_str());
      }
      break;
    case Action::kUnknown:
      // Reported once for each MovieRoot, with the first unknown action code seen.
      if (!m_loggedUnknownAction) {
        m_loggedUnknownAction = true;
        log_msg("Movie uses actions this player ignores (first: 0x%02X)\n", a.code);
      }
      break;
  }
}

}  // namespace gameswf
