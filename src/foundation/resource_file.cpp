/*
 * Implements the loading shared by all resources. LoadFromFile sets the name fields and calls
 * Load. Load reads the whole file through the file system into m_data and hands it to the subclass
 * through OnDataLoaded.
 */
#include "foundation/resource_file.h"

#include "foundation/log.h"
#include "foundation/named_set.h"
#include "foundation/strman.h"

namespace res {

ResourceFile::~ResourceFile() = default;

bool ResourceFile::Reload() {
  Unload();
  return Load();
}

bool ResourceFile::Load() {
  m_state = STATE_LOADING;
  if (vfs::FileSystem::GetInstance().Load(m_path, m_data)) {
    m_state = STATE_LOADED;
    return OnDataLoaded();
  }
  LOG_ERROR << "Unable to load surface " << m_name;
  m_state = STATE_FAILED;
  return false;
}

bool ResourceFile::LoadFromFile(const std::string& fileName) {
  m_name = lang::ToLowerAscii(fileName);
  m_path = fileName;
  size_t dot = m_name.rfind('.');
  m_extension = dot == std::string::npos ? std::string() : m_name.substr(dot + 1);
  if (m_path.empty()) {
    LOG_WARNING << "Unable to find resource " << fileName;
    return false;
  }
  m_nameHash = HashName(fileName, true);
  Load();
  // Load's result is ignored here. A false OnDataLoaded still leaves the state loaded unless the
  // subclass changes it.
  return m_state != STATE_FAILED;
}

void ResourceFile::LoadFromMemory(const void* bytes, uint32_t count) {
  m_name = "FROM_MEMORY";
  m_path = "MEMORY";
  m_extension.clear();
  m_nameHash = 0;
  m_data.Assign(bytes, count);
  m_data.SetName("FROM_MEMORY");
  m_state = STATE_LOADED;
}

}  // namespace res
