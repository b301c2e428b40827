#pragma once
// The Flash player kit: callbacks and handlers the program registers, the player that loads
// movie files and the movie root that plays one. Main thread only.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/flash/swf_types.h"

namespace gameswf {

class MovieRoot;

// A file opened by the program's file opener; the kit reads it whole and deletes it.
class File {
 public:
  explicit File(FILE* fp) : m_fp(fp) {}
  ~File() {
    if (m_fp) std::fclose(m_fp);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  bool IsOpen() const { return m_fp != nullptr; }
  // Everything up to the end; false on a read error or when larger than limit.
  bool ReadAll(std::vector<uint8_t>& out, size_t limit);

 private:
  FILE* m_fp;
};

// One vertex handed to the render handler: viewport pixels, 0xAARRGGBB, texture coordinates.
struct Vertex {
  float x, y;
  uint32_t colour;
  float u, v;
};

// Drawing for the kit. Textures are power-of-two sized; id 0 means none.
class render_handler {
 public:
  virtual ~render_handler() = default;
  // Set-up hooks called once by whoever installs the handler.
  virtual void open() {}
  virtual void set_antialiased(bool enable) {}
  virtual uint32_t create_texture(int32_t width, int32_t height, const uint32_t* argb) = 0;
  virtual void delete_texture(uint32_t id) = 0;
  // One movie frame into the viewport (pixels); the background is drawn with its own alpha.
  virtual void begin_display(Rgba background, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  virtual void end_display() = 0;
  virtual void draw_triangles(const Vertex* vertices, int32_t count, uint32_t texture, bool wrap, bool smooth) = 0;
  // Shapes drawn between begin_submit_mask and end_submit_mask form a mask; later drawing
  // shows only inside it (and inside the masks it is nested in). The same shapes drawn again
  // between begin_remove_mask and end_remove_mask take the innermost mask away.
  virtual void begin_submit_mask() = 0;
  virtual void end_submit_mask() = 0;
  virtual void begin_remove_mask() = 0;
  virtual void end_remove_mask() = 0;
};

// Sounds for the kit; handles are small integers, -1 or an empty entry means no sound.
class sound_handler {
 public:
  enum format_type {
    FORMAT_RAW = 0,
    FORMAT_ADPCM = 1,
    FORMAT_MP3 = 2,
    FORMAT_UNCOMPRESSED = 3,
    FORMAT_NELLYMOSER = 6,
    FORMAT_NATIVE16 = 7,  // 16-bit samples in the machine's order, 44100 Hz
  };
  virtual int create_sound(void* data, int data_bytes, int sample_count, format_type format, int sample_rate,
                           bool stereo) {
    return -1;
  }
  virtual void append_sound(int handle, void* data, int data_bytes) {}
  // loop_count: how many times the sound plays (at least once).
  virtual void play_sound(int handle, int loop_count) {}
  virtual void stop_sound(int handle) {}
  virtual void stop_all_sounds() {}
  virtual void delete_sound(int handle) {}
  // Called as movies advance, for handlers that finish work over time.
  virtual void advance(float seconds) {}
  virtual ~sound_handler() = default;
};

using FileOpener = File* (*)(const char* path);
using FsCommandHandler = void (*)(MovieRoot* movie, const char* command, const char* argument);
using LogHandler = void (*)(bool error, const char* message);

void register_file_opener_callback(FileOpener opener);
void register_fscommand_callback(FsCommandHandler handler);
void register_log_callback(LogHandler handler);
void set_render_handler(render_handler* handler);
void set_sound_handler(sound_handler* handler);
render_handler* get_render_handler();
sound_handler* get_sound_handler();
// Through the registered log callback (nothing without one).
void log_msg(const char* format, ...) __attribute__((format(printf, 1, 2)));
void log_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Movie files larger than this are refused.
constexpr size_t kMaxFileBytes = 64u << 20;

class Player {
 public:
  // The movie read through the file opener, or null (with a log line).
  std::shared_ptr<MovieRoot> load_file(const char* path);
  // The same from bytes in memory.
  std::shared_ptr<MovieRoot> load_memory(const uint8_t* data, size_t size, const char* name);
};

// A placed character; movie clips (and the root) have a timeline and children.
struct Instance {
  Instance() = default;
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;
  ~Instance() {
    if (liveCount) --*liveCount;
  }

  int32_t* liveCount = nullptr;  // the root's count of live instances
  int32_t level = 0;             // clips above it
  uint16_t depth = 0;
  uint16_t character = 0;
  const Character* def = nullptr;
  Matrix matrix;
  CxForm cxform;
  uint16_t ratio = 0;
  uint16_t clipDepth = 0;
  std::string name;
  // Movie clips only.
  const TimelineDef* timeline = nullptr;
  uint32_t frame = 0;
  bool playing = true;
  uint64_t bornStep = 0;
  std::map<uint16_t, std::shared_ptr<Instance>> children;  // by depth

  uint32_t FrameCount() const { return timeline ? static_cast<uint32_t>(timeline->frames.size()) : 0; }
};

struct ShapeMesh;

class MovieRoot {
 public:
  explicit MovieRoot(std::shared_ptr<const MovieDef> def);
  ~MovieRoot();
  MovieRoot(const MovieRoot&) = delete;
  MovieRoot& operator=(const MovieRoot&) = delete;

  void notify_mouse_state(int32_t x, int32_t y, int32_t buttons);
  // Plays frames for the elapsed time at the movie's frame rate. The root holds on its last
  // frame; movie clips loop.
  void advance(float seconds);
  uint32_t get_frame_count() const { return m_root->FrameCount(); }
  uint32_t get_current_frame() const { return m_root->frame; }
  void goto_frame(uint32_t frame);
  bool goto_label(const std::string& label);
  void set_play_state(bool playing) { m_root->playing = playing; }
  bool is_playing() const { return m_root->playing; }
  void set_display_viewport(int32_t x, int32_t y, int32_t width, int32_t height);
  void set_background_alpha(float alpha) { m_backgroundAlpha = alpha; }
  void display();

  const MovieDef& get_definition() const { return *m_def; }
  const Instance& get_root_instance() const { return *m_root; }
  void get_mouse_state(int32_t& x, int32_t& y, int32_t& buttons) const {
    x = m_mouseX;
    y = m_mouseY;
    buttons = m_mouseButtons;
  }

 private:
  struct Queued {
    std::weak_ptr<Instance> target;
    const std::vector<Action>* actions;
  };

  void Step(Instance& clip);
  void ExecuteFrame(Instance& clip, uint32_t frame, bool withActions, std::map<uint16_t, std::shared_ptr<Instance>>* reuse);
  void Place(Instance& clip, const PlaceCmd& cmd, std::map<uint16_t, std::shared_ptr<Instance>>* reuse);
  void Goto(Instance& clip, uint32_t frame);
  void RunActions();
  void RunAction(Instance& clip, const Action& a);
  std::shared_ptr<Instance> FindShared(const Instance& clip);

  void RenderChildren(const Instance& clip, const Matrix& m, const CxForm& cx);
  void RenderMask(const Instance& mask, const Matrix& m, bool add);
  void RenderInstance(const Instance& inst, const Matrix& m, const CxForm& cx);
  void RenderShape(const ShapeDef& shape, const Matrix& m, const CxForm& cx);
  // The texture of a gradient or bitmap fill; baked textures carry the colour transform.
  uint32_t FillTexture(const FillStyle& fill, const BitmapDef* bitmap, const CxForm& cx, bool bake);
  void CreateSounds();

  std::shared_ptr<const MovieDef> m_def;
  int32_t m_liveInstances = 0;
  std::shared_ptr<Instance> m_root;
  std::vector<Queued> m_queue;
  float m_time = 0.0f;
  uint64_t m_step = 0;
  int32_t m_mouseX = 0, m_mouseY = 0, m_mouseButtons = 0;
  int32_t m_viewX = 0, m_viewY = 0, m_viewW = 0, m_viewH = 0;
  float m_backgroundAlpha = 1.0f;
  bool m_loggedUnknownAction = false;
  std::map<std::pair<const ShapeDef*, int>, std::unique_ptr<ShapeMesh>> m_meshes;
  render_handler* m_textureOwner = nullptr;
  struct Baked {
    CxForm cx;
    uint32_t texture;
  };
  std::map<const void*, uint32_t> m_textures;  // by gradient fill or bitmap
  std::map<const void*, Baked> m_baked;
  sound_handler* m_soundOwner = nullptr;
  std::map<uint16_t, int> m_sounds;
};

}  // namespace gameswf
