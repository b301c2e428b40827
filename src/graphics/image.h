#pragma once
// The picture handle drawing code holds: a name, a size and a surface owned by the
// resource manager.
#include <cstdint>
#include <string>

class Surface;

class Image {
 public:
  Image() = default;
  virtual ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // Shares the surface of that name from the resource manager, or has it created.
  virtual bool Load(const std::string& name);
  // Takes the surface (not owned); the size is left as it is.
  virtual void SetSurface(Surface* surface);
  // True for a plain picture; videos and dynamic images override it.
  virtual bool Update();
  virtual Surface* GetSurface();

  // Binds the surface's texture to the stage when there is a surface; true either way.
  bool Bind(uint32_t stage);

  const std::string& GetName() const { return m_name; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }

 protected:
  // The picture's own part of Load for those that keep their own texture (videos, dynamic
  // images): the name is kept and the result is false, as no resource of that kind exists.
  bool LoadWithoutSurface(const std::string& name) {
    m_name = name;
    m_pSurface = nullptr;
    return false;
  }

  std::string m_name;
  int32_t m_width = 256;
  int32_t m_height = 256;
  Surface* m_pSurface = nullptr;
};
