#pragma once
// Makes resources by file extension through registered creators and keeps them by name.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/named_set.h"
#include "foundation/resource_file.h"

namespace res {

struct ResourceCreator {
  std::function<ResourceFile*()> create;
};

class ResMan : public num::NamedSet<ResourceCreator*> {
 public:
  using ResourceCreator = res::ResourceCreator;
  using CreateFunction = std::function<ResourceFile*()>;

  static ResMan& GetInstance();
  ResMan() = default;
  ~ResMan() override;

  // Keyed by the text after the last "." of the extension; a second registration replaces the first.
  void RegisterExtension(CreateFunction create, const std::string& extension);
  // A new loaded resource (also filed under its name), or null.
  ResourceFile* CreateResource(const std::string& fileName);
  // Unload of the loaded resource of that name, when there is one; it stays in the set.
  void UnloadResource(const std::string& fileName);

  // The loaded resources by name (case-insensitive); callers that want sharing look here first.
  num::NamedSet<ResourceFile*>& GetResources() { return m_resources; }

 private:
  num::NamedSet<ResourceFile*> m_resources;
  std::vector<std::unique_ptr<ResourceFile>> m_unfiled;
};

}  // namespace res
