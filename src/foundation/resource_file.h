#pragma once
// Resources: loaded through the file system by file name and built by a subclass.
#include <cstdint>
#include <string>

#include "foundation/vfs.h"

namespace res {

class Tracked {
 public:
  virtual ~Tracked() = default;
  virtual void OnTracked() {}
};

class ResourceFile : public Tracked {
 public:
  enum State : int32_t {
    STATE_NEW = 0,
    STATE_LOADING = 1,
    STATE_LOADED = 2,
    STATE_BUILT = 3,
    STATE_UNLOADED = 4,
    STATE_FAILED = 5,
  };

  ResourceFile() = default;
  ~ResourceFile() override;

  // Unload, then Load.
  virtual bool Reload();
  // The subclass builds itself from m_data; its result is Load's.
  virtual bool OnDataLoaded() = 0;
  // The subclass releases what it built.
  virtual void Unload() = 0;
  // Loads m_path whole through vfs::FileSystem, then OnDataLoaded.
  virtual bool Load();

  // Fills the name fields and loads; true unless the state ends as failed.
  bool LoadFromFile(const std::string& fileName);
  // A copy of the block becomes the data (state loaded); OnDataLoaded is not called.
  void LoadFromMemory(const void* bytes, uint32_t count);

  const std::string& GetName() const { return m_name; }
  const std::string& GetPath() const { return m_path; }
  const std::string& GetExtension() const { return m_extension; }
  uint32_t GetNameHash() const { return m_nameHash; }
  int32_t GetState() const { return m_state; }
  void SetState(int32_t s) { m_state = s; }
  vfs::MemoryFile& GetData() { return m_data; }

 protected:
  std::string m_name;       // lower-cased
  std::string m_path;       // as given
  std::string m_extension;  // lower-cased, after the last "."
  uint32_t m_nameHash = 0;
  int32_t m_state = STATE_NEW;
  vfs::MemoryFile m_data;
};

}  // namespace res
