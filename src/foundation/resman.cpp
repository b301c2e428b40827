/*
 * Holds the process-wide resource manager. Extensions map to creator functions in the manager's
 * own named set. CreateResource chooses a creator by the file name's extension, has the new
 * resource load itself, and then files it by name in m_resources. A resource whose name is already
 * filed goes into m_unfiled instead.
 */
#include "foundation/resman.h"

#include "foundation/log.h"

namespace res {

ResMan& ResMan::GetInstance() {
  static ResMan instance;
  return instance;
}

ResMan::~ResMan() {
  // Empties the filed resources, then the unfiled ones, and last the creator set the manager
  // derives from.
  m_resources.Clear();
  m_unfiled.clear();
  Clear();
}

void ResMan::RegisterExtension(CreateFunction create, const std::string& extension) {
  size_t dot = extension.rfind('.');
  // Only the text after the last dot is the key, so ".png" and "png" register under the same key.
  std::string key = dot == std::string::npos ? extension : extension.substr(dot + 1);
  if (ResourceCreator* existing = Find(key)) {
    LOG_WARNING << "Double register extension " << extension << " in resource manager";
    existing->create = std::move(create);
    return;
  }
  Add(key, new ResourceCreator{std::move(create)});
  LOG_INIT << "Register extension " << extension << " in resource manager";
}

ResourceFile* ResMan::CreateResource(const std::string& fileName) {
  size_t dot = fileName.rfind('.');
  // A name with no dot uses the whole name as its extension key.
  std::string ext = dot == std::string::npos ? fileName : fileName.substr(dot + 1);
  ResourceCreator* creator = Find(ext);
  if (!creator || !creator->create) {
    LOG_ERROR << "Unable to find loader function for resource " << fileName;
    return nullptr;
  }
  ResourceFile* resource = creator->create();
  if (!resource) {
    LOG_ERROR << "Unable to find create resource " << fileName;
    return nullptr;
  }
  if (!resource->LoadFromFile(fileName)) {
    // A resource that fails to load is deleted here and is never filed.
    delete resource;
    LOG_ERROR << "Error loading resource " << fileName;
    return nullptr;
  }
  // A second resource of a name already held is not filed; the manager still owns it.
  if (!m_resources.Add(fileName, resource)) m_unfiled.emplace_back(resource);
  return resource;
}

void ResMan::UnloadResource(const std::string& fileName) {
  if (ResourceFile* r = m_resources.Find(fileName)) r->Unload();
}

}  // namespace res
